/*
 * Carries a modal dialog through its states, from Building to Closed. begin has to run first,
 * since the add functions and both animations work on the panel it creates, and startOpening comes
 * after the buttons are in place. close starts a tween that ends in finishClose, where the
 * listener hears "closed" and the release set by open<D> frees the slot. Slots live in uiState(),
 * one per kind; a replaced dialog moves from its slot to the graveyard, which a timer empties.
 */
#include "ui/Dialog.h"

#include <algorithm>
#include <vector>

#include "engine/Time.h"
#include "ui/UiState.h"

namespace {
constexpr double ANIMATION_MS = 500;

std::vector<std::unique_ptr<DialogBase>>& graveyard() {
  return uiState().dialogs.graveyard;
}
}  // namespace

// Only the lifetime of this pointer matters, not the 0 in it: weak copies expire when the dialog
// is destroyed.
DialogBase::DialogBase() : alive_(std::make_shared<int>(0)) {}

// Asking for a kind never opened adds an empty slot. The release function of open<D> keeps a
// reference to the slot, so its address must not change.
DialogBase::Slot& DialogBase::slotOf(std::type_index kind) {
  // Node-based: a slot stays where it is while others are added.
  return uiState().dialogs.slots[kind];
}

// The replaced dialog may still be on the call stack, for instance when its own button opens the
// same kind again. It is therefore taken down now but destroyed only when the timer fires.
void DialogBase::retire(Slot& s) {
  if (!s) return;
  s->dismissNow();
  s->release_ = nullptr;
  graveyard().push_back(std::move(s));
  engine::startTimer(0, [](const engine::TimerEvent&) { graveyard().clear(); });
}

DialogBase* DialogBase::onTop() {
  for (auto& [kind, s] : uiState().dialogs.slots)
    if (s && s->modal_ != 0 && ModalStack::isTop(s->modal_)) return s.get();
  return nullptr;
}

// The tweens' completion functions capture this, so they must be cancelled before the members go.
// Panel and blocker may already be off the screen after finishClose or dismissNow, hence the
// isRemoved checks.
DialogBase::~DialogBase() {
  ModalStack::remove(modal_);
  transitions_.cancelAll();
  if (panel_ && !panel_->isRemoved()) panel_->removeSelf();
  if (blocker_ && !blocker_->isRemoved()) blocker_->removeSelf();
}

void DialogBase::begin(engine::Group& parent, DialogListener listener, float blockerOpacity) {
  listener_ = std::move(listener);
  blocker_ = DrawUtility::createBlocker(&parent, blockerOpacity);
  panel_ = engine::newGroup(&parent);
  // Converts the screen centre to the parent's coordinates, so the dialog is centred even in a
  // shifted parent: one moved right by 100 gives x = 220.
  const engine::Vec2 centre = parent.contentToLocal(320, 480);
  panel_->setPosition(centre.x, centre.y);
}

std::shared_ptr<engine::ImageObject> DialogBase::addFrame(float xScale, float yScale, const std::string& file) {
  frame_ = engine::newImage(panel_.get(), DrawUtility::imageFile(file));
  frame_->setScale(xScale, yScale);
  return frame_;
}

std::shared_ptr<DrawUtility::ShadowText> DialogBase::addTitle(const std::string& text, float y, float size) {
  auto t = DrawUtility::newTextWithShadow(panel_.get(), text, 0, y, size);
  t->setFillColor(0, 0, 0);
  return t;
}

std::shared_ptr<DrawUtility::TextBlock> DialogBase::addMessage(const std::string& text, float y, float size,
                                                               float lineHeight) {
  auto b = DrawUtility::newTextLine(panel_.get(), text, 0, y, size, lineHeight, {.isShadow = true});
  b->setFillColor(0, 0, 0);
  return b;
}

std::shared_ptr<DrawUtility::Button> DialogBase::addActionButton(const std::string& label, float x, float y,
                                                                 DrawUtility::Button::Callback cb, float xScale,
                                                                 float labelSize) {
  auto b = DrawUtility::newTextButton(panel_.get(), "mydialog_button_black.png", label, x, y, xScale, 1, 0, 0,
                                      labelSize, std::move(cb));
  addButton(b);
  return b;
}

std::shared_ptr<DrawUtility::Button> DialogBase::addCloseButton(DrawUtility::Button::Callback cb) {
  float x = 0, y = 0;
  // Needs addFrame first; without a frame the button lands at the panel's centre. A frame 600 wide
  // at scale 1 gives x = 600 / 2 - 20 = 280.
  if (frame_) {
    x = frame_->width() * frame_->xScale() / 2 - 20;
    y = -frame_->height() * frame_->yScale() / 2 + 20;
  }
  auto b = DrawUtility::newCircleButton(panel_.get(), "close", x, y, 0.5f, 0.5f, std::move(cb));
  addButton(b);
  return b;
}

void DialogBase::addButton(std::shared_ptr<DrawUtility::Button> b) {
  // A button added during an animation must not be pressable before the dialog is. While Building
  // it may stay enabled, because startOpening switches it off.
  if (state_ != State::Building && state_ != State::Open) b->isEnabled = false;
  buttons_.push_back(std::move(b));
}

void DialogBase::setButtonsEnabled(bool on) {
  for (auto& b : buttons_) b->isEnabled = on;
}

void DialogBase::prepareOpening() {
  panel_->setScale(0.8f);
  panel_->setAlpha(0.5f);
}

engine::TweenParams DialogBase::openingTween() {
  engine::TweenParams p;
  p.xScale = 1;
  p.yScale = 1;
  p.alpha = 1;
  p.time = ANIMATION_MS;
  p.easing = engine::Easing::OutExpo;
  return p;
}

engine::TweenParams DialogBase::closingTween() {
  engine::TweenParams p;
  p.xScale = 0.5f;
  p.yScale = 0.5f;
  p.alpha = 0;
  p.time = ANIMATION_MS;
  p.easing = engine::Easing::OutExpo;
  return p;
}

void DialogBase::startOpening() {
  state_ = State::Opening;
  setButtonsEnabled(false);
  prepareOpening();
  engine::TweenParams p = openingTween();
  p.onComplete = [this](engine::DisplayObject&) {
    if (state_ != State::Opening) return;
    state_ = State::Open;
    setButtonsEnabled(true);
    onOpened();
  };
  transitions_.to(panel_, p);

  std::weak_ptr<int> alive = alive_;
  // Gives up the place of an earlier call, so one dialog never holds two entries on the stack.
  ModalStack::remove(modal_);
  modal_ = ModalStack::push(
      [this, alive] {
        if (alive.expired()) return;
        backKey();
      },
      blocker_);
}

void DialogBase::backKey() {
  // A back button registered through addButton is disabled while the panel animates, so the back
  // key does nothing then.
  if (backButton_ && backButton_->isEnabled) backButton_->press();
}

void DialogBase::emit(const DialogEvent& e) {
  if (!listener_) return;
  DialogListener l = listener_;  // the listener may replace or destroy us
  l(e);
}

void DialogBase::close() {
  if (state_ == State::Closing || state_ == State::Closed || !panel_) return;
  state_ = State::Closing;
  setButtonsEnabled(false);
  blocker_->setAlpha(0);
  std::weak_ptr<int> alive = alive_;
  if (reportsWillClose_) {
    emit(DialogEvent{"willClose"});
    // The listener may have destroyed this dialog on "willClose"; past this point members are used
    // again.
    if (alive.expired()) return;
  }
  onCloseStarted();
  transitions_.cancelAll();  // an unfinished opening must not enable the buttons
  engine::TweenParams p = closingTween();
  if (p.time <= 0) {  // a dialog without a way out goes at once
    finishClose();
    return;
  }
  p.onComplete = [this](engine::DisplayObject&) { finishClose(); };
  transitions_.to(panel_, p);
}

void DialogBase::finishClose() {
  state_ = State::Closed;
  panel_->removeSelf();
  blocker_->removeSelf();
  transitions_.cancelAll();
  ModalStack::remove(modal_);
  modal_ = 0;
  // Last: the listener may destroy this dialog, and then its owner does.
  DialogListener l = std::move(listener_);
  // Both functions are moved into locals because either call below may destroy this dialog. No
  // member may be touched after them.
  std::function<void()> release = std::move(release_);
  if (l) l(DialogEvent{"closed"});
  if (release) release();
}

void DialogBase::dismissNow() {
  ModalStack::remove(modal_);
  modal_ = 0;
  transitions_.cancelAll();
  setButtonsEnabled(false);
  if (panel_ && !panel_->isRemoved()) panel_->removeSelf();
  if (blocker_ && !blocker_->isRemoved()) blocker_->removeSelf();
  // Closed makes a later close() return at once and showing<D> answer null.
  state_ = State::Closed;
}
