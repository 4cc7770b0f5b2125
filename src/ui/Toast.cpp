/*
 * Builds each toast as a group of its own in the toast layer, pops it up from a tenth of its size
 * and, three seconds later, slides it off the top and removes it. The layer and the tweens live in
 * UiState, and until createLayer has run show does nothing.
 */
#include "ui/Toast.h"

#include <memory>

#include "core/Registries.h"
#include "core/SystemUtility.h"
#include "engine/Time.h"
#include "ui/DrawUtility.h"
#include "ui/UiState.h"

namespace {
UiState::ToastLayer& st() {
  return uiState().toast;
}
}  // namespace

namespace Toast {

void createLayer() {
  if (st().layer && !st().layer->isRemoved()) st().layer->removeSelf();
  st().transitions = std::make_unique<TransitionManager>();
  st().layer = engine::newGroup(&engine::stage());
  st().layer->name = "toastLayer";
}

engine::Group* layer() {
  return st().layer.get();
}

void show(const std::string& text, float y) {
  if (!st().layer) return;
  auto g = engine::newGroup(st().layer.get());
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
  st().transitions->to(g, grow);

  // A plain one-shot timer on purpose: no registry pauses it. The weak hold
  // lets a replaced layer take its toasts with it.
  std::weak_ptr<engine::Group> weak = g;
  engine::startTimer(3000, [weak](const engine::TimerEvent&) {
    engine::GroupPtr toast = weak.lock();
    // In three seconds the toast, its layer or the tween manager may have gone; then there is
    // nothing to slide out.
    if (!toast || toast->isRemoved() || !st().transitions) return;
    engine::TweenParams leave;
    leave.y = -50;
    leave.time = 500;
    leave.easing = engine::Easing::OutExpo;
    leave.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
    st().transitions->to(toast, leave);
  });
}

}  // namespace Toast
