#include "race/PauseScreen.h"

#include "core/Registries.h"
#include "core/SystemUtility.h"
#include "ui/DrawUtility.h"

namespace PauseScreen {
namespace {

struct Instance {
  DialogListener listener;
  TransitionManager tweens;
  std::shared_ptr<engine::RectObject> blocker;
  engine::GroupPtr group;
  std::shared_ptr<DrawUtility::Button> button;
  bool closing = false;
};

std::unique_ptr<Instance> g_open;
// The last closed screen is kept until the next one closes: its registry may
// be the one whose tween is finishing right now.
std::unique_ptr<Instance> g_closed;

void finish() {
  if (!g_open) return;
  // Take everything out of module state first: the listener may open the
  // screen again or tear the race down.
  g_closed = std::move(g_open);
  Instance& done = *g_closed;
  if (done.group) done.group->removeSelf();
  if (done.blocker) done.blocker->removeSelf();
  DialogListener listener = std::move(done.listener);
  if (listener) listener(DialogEvent("closed"));
}

}  // namespace

void open(engine::Group& parent, DialogListener listener) {
  dismiss();
  g_open = std::make_unique<Instance>();
  Instance& s = *g_open;
  s.listener = std::move(listener);
  s.blocker = DrawUtility::createBlocker(&parent, BLOCKER_OPACITY);
  s.group = engine::newGroup(&parent);
  s.button = DrawUtility::newCircleButton(s.group.get(), "next", 320, 480, 1, 1, [](DrawUtility::Button&) { close(); });
  s.button->isEnabled = false;
  s.group->setY(SLIDE_DISTANCE);
  engine::TweenParams up;
  up.y = 0;
  up.time = SLIDE_MS;
  up.easing = engine::Easing::OutExpo;
  up.onComplete = [](engine::DisplayObject&) {
    if (g_open && !g_open->closing) g_open->button->isEnabled = true;
  };
  s.tweens.to(s.group, up);
  // Left in place after closing: the back key stays inert for the rest of the run.
  SystemUtility::backKeyListener = [] {
    if (g_open && g_open->button->isEnabled) close();
  };
}

void close() {
  if (!g_open || g_open->closing) return;
  Instance& s = *g_open;
  s.closing = true;
  s.button->isEnabled = false;
  s.blocker->setAlpha(0);
  engine::TweenParams down;
  down.y = SLIDE_DISTANCE;
  down.alpha = 0;
  down.time = SLIDE_MS;
  down.easing = engine::Easing::OutExpo;
  down.onComplete = [](engine::DisplayObject&) { finish(); };
  s.tweens.to(s.group, down);
}

void dismiss() {
  if (!g_open) return;
  std::unique_ptr<Instance> gone = std::move(g_open);
  if (gone->group) gone->group->removeSelf();
  if (gone->blocker) gone->blocker->removeSelf();
  gone->tweens.cancelAll();
}

bool isOpen() {
  return g_open != nullptr;
}
DrawUtility::Button* button() {
  return g_open ? g_open->button.get() : nullptr;
}
engine::Group* panel() {
  return g_open ? g_open->group.get() : nullptr;
}

}  // namespace PauseScreen
