#include "ui/Toast.h"

#include <memory>

#include "core/Registries.h"
#include "core/SystemUtility.h"
#include "engine/Time.h"
#include "ui/DrawUtility.h"

namespace {
engine::GroupPtr toastLayer;
std::unique_ptr<TransitionManager> transitions;
}  // namespace

namespace Toast {

void createLayer() {
  if (toastLayer && !toastLayer->isRemoved()) toastLayer->removeSelf();
  transitions = std::make_unique<TransitionManager>();
  toastLayer = engine::newGroup(&engine::stage());
  toastLayer->name = "toastLayer";
}

engine::Group* layer() {
  return toastLayer.get();
}

void show(const std::string& text, float y) {
  if (!toastLayer) return;
  auto g = engine::newGroup(toastLayer.get());
  g->setPosition(320, y);
  g->setScale(0.1f);
  const int lines = SystemUtility::lineNum(text, '\n');
  DrawUtility::newRoudRectDouble(g.get(), 0, 0, 500, 63 + static_cast<float>(lines - 1) * 30, 15);
  auto block = DrawUtility::newTextLine(g.get(), text, 0, 0, 30, 30, {.isShadow = true});
  block->setFillColor(1, 0, 0);

  engine::TweenParams grow;
  grow.xScale = 1;
  grow.yScale = 1;
  grow.time = 1000;
  grow.easing = engine::Easing::OutElastic;
  transitions->to(g, grow);

  // A plain one-shot timer on purpose: no registry pauses it. The weak hold
  // lets a replaced layer take its toasts with it.
  std::weak_ptr<engine::Group> weak = g;
  engine::startTimer(3000, [weak](const engine::TimerEvent&) {
    engine::GroupPtr toast = weak.lock();
    if (!toast || toast->isRemoved() || !transitions) return;
    engine::TweenParams leave;
    leave.y = -50;
    leave.time = 500;
    leave.easing = engine::Easing::OutExpo;
    leave.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
    transitions->to(toast, leave);
  });
}

}  // namespace Toast
