#include "race/PauseScreen.h"

#include "ui/DrawUtility.h"

namespace PauseScreen {
namespace {

// A dimmed screen with the continue button, sliding up from below and away
// again; the race pauses and resumes everything itself.
class Screen : public DialogBase {
 public:
  Screen(engine::Group& parent, DialogListener listener) {
    begin(parent, std::move(listener), BLOCKER_OPACITY);
    // The button sits at the screen's centre in the layer's own coordinates.
    panel()->setPosition(0, 0);
    button = DrawUtility::newCircleButton(panel(), "next", 320, 480, 1, 1, [this](DrawUtility::Button&) { close(); });
    addButton(button);
    setBackButton(button);
    startOpening();
  }
  std::shared_ptr<DrawUtility::Button> button;

 protected:
  void prepareOpening() override { panel()->setY(SLIDE_DISTANCE); }
  engine::TweenParams openingTween() override {
    engine::TweenParams up;
    up.y = 0;
    up.time = SLIDE_MS;
    up.easing = engine::Easing::OutExpo;
    return up;
  }
  engine::TweenParams closingTween() override {
    engine::TweenParams down;
    down.y = SLIDE_DISTANCE;
    down.alpha = 0;
    down.time = SLIDE_MS;
    down.easing = engine::Easing::OutExpo;
    return down;
  }
};

}  // namespace

void open(engine::Group& parent, DialogListener listener) {
  DialogBase::open<Screen>(parent, std::move(listener));
}

void close() {
  if (Screen* s = DialogBase::showing<Screen>()) s->close();
}

void dismiss() {
  if (Screen* s = DialogBase::showing<Screen>()) s->dismissNow();
}

bool isOpen() {
  return DialogBase::showing<Screen>() != nullptr;
}

DrawUtility::Button* button() {
  Screen* s = DialogBase::showing<Screen>();
  return s ? s->button.get() : nullptr;
}

engine::Group* panel() {
  Screen* s = DialogBase::showing<Screen>();
  return s ? s->panel() : nullptr;
}

}  // namespace PauseScreen
