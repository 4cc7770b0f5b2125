#pragma once
// The modal dialog protocol, written once. A dialog is one small class: its
// constructor builds it, its buttons say what each reports, and
// DialogBase::open<D> keeps the one showing instance of each kind:
//
//   class LoginBonus : public DialogBase {
//    public:
//     LoginBonus(engine::Group& parent, int gems, DialogListener l) {
//       begin(parent, std::move(l));                 // blocker 0.58 + panel at the centre
//       addFrame(1.0f, 0.85f);                       // "dialog_back.png"
//       addMessage("...", 0);                        // shadowed block, size 30, line 30
//       auto ok = addActionButton(MultiLanguage::get("button_cool"), 0, 200,
//                                 [this](DrawUtility::Button&) { close(); });
//       setBackButton(ok);                           // the back key acts as this button
//       startOpening();                              // buttons off until the 500 ms scale-in ends
//     }
//   };
//   ...
//   DialogBase::open<LoginBonus>(parent, gems, listener);
//
// Opening disables every added button and puts the dialog on the modal stack
// (ui/ModalStack.h), so it hears the back key while it is on top; closing
// disables them, drops the blocker's opacity to 0 (it still blocks), reports
// "willClose" when asked to, animates the panel out over 500 ms, removes panel
// and blocker, leaves the modal stack, cancels the dialog's tweens and reports
// "closed" last. Whatever was beneath hears the back key again by itself: no
// opener restores a handler.
//
// Ownership: open<D> owns the dialog until it has reported "closed" and then
// destroys it; a listener may open the same kind again from "closed". A dialog
// made directly (tests, a screen that embeds one) belongs to its maker, who
// may destroy it from its "closed" event.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/Registries.h"
#include "engine/render/Display.h"
#include "ui/DrawUtility.h"
#include "ui/ModalStack.h"

struct DialogEvent {
  DialogEvent(std::string n = {}, int v = 0, std::string t = {}) : name(std::move(n)), value(v), text(std::move(t)) {}
  std::string name;  // "closed", "willClose" or a dialog's own event
  int value = 0;     // a dialog's number (gems added, say), where it has one
  std::string text;
};
using DialogListener = std::function<void(const DialogEvent&)>;

class DialogBase {
 public:
  DialogBase();
  virtual ~DialogBase();
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  // Opens one D built from args (its constructor calls begin and
  // startOpening). A D still showing is replaced at once, without events.
  template <class D, class... A>
  static D& open(A&&... args);
  // The showing D (opening, open or closing), or null.
  template <class D>
  static D* showing();
  // The dialog opened through open<D> that hears the back key now, or null.
  static DialogBase* onTop();

  // Starts the closing animation; ignored while already closing or closed.
  void close();
  // Removes everything at once, without animation and without events (a
  // dialog opened again while it is showing replaces itself this way).
  void dismissNow();
  // The back key's action: presses the back button when it is enabled.
  void backKey();

  bool isOpening() const { return state_ == State::Opening; }
  bool isOpen() const { return state_ == State::Open; }
  bool isClosing() const { return state_ == State::Closing; }
  engine::Group* panel() const { return panel_.get(); }
  engine::RectObject* blocker() const { return blocker_.get(); }
  const std::vector<std::shared_ptr<DrawUtility::Button>>& buttons() const { return buttons_; }
  // The button a player leaves the dialog with: the one the back key presses.
  DrawUtility::Button* mainButton() const { return backButton_.get(); }
  size_t runningTweens() { return transitions_.transitions().size(); }

 protected:
  // Blocker into parent, then the panel group at the content centre above it.
  void begin(engine::Group& parent, DialogListener listener, float blockerOpacity = 0.58f);
  std::shared_ptr<engine::ImageObject> addFrame(float xScale, float yScale,
                                                const std::string& file = "dialog_back.png");
  std::shared_ptr<DrawUtility::ShadowText> addTitle(const std::string& text, float y, float size = 50);
  std::shared_ptr<DrawUtility::TextBlock> addMessage(const std::string& text, float y, float size = 30,
                                                     float lineHeight = 30);
  // A text button on "mydialog_button_black.png".
  std::shared_ptr<DrawUtility::Button> addActionButton(const std::string& label, float x, float y,
                                                       DrawUtility::Button::Callback cb, float xScale = 1.0f,
                                                       float labelSize = 45);
  // The half-scale "close" circle button in the frame's top-right corner.
  std::shared_ptr<DrawUtility::Button> addCloseButton(DrawUtility::Button::Callback cb);
  // Registers a button made elsewhere so opening and closing switch it.
  void addButton(std::shared_ptr<DrawUtility::Button> b);
  void setBackButton(std::shared_ptr<DrawUtility::Button> b) { backButton_ = std::move(b); }
  // Whether close() reports "willClose" before its animation.
  void setReportsWillClose(bool on) { reportsWillClose_ = on; }
  // Runs the opening animation and takes the back key.
  void startOpening();
  // Sends an event to the listener (dialog-specific names).
  void emit(const DialogEvent& e);
  TransitionManager& transitions() { return transitions_; }
  const engine::GroupPtr& panelPtr() const { return panel_; }
  // Expires when the dialog is destroyed: a caller that emitted an event
  // checks it before touching the dialog again.
  std::weak_ptr<int> aliveToken() const { return alive_; }
  // Hooks for contents that animate alongside the panel (a text field).
  virtual void onOpened() {}
  virtual void onCloseStarted() {}
  // The panel's way in and out: by default it scales from 0.8 and half
  // opacity to 1, and out to 0.5 and transparent, exponential-out over
  // 500 ms. prepareOpening sets the panel's starting state. A closing tween
  // of no time closes at once, without an animation.
  virtual void prepareOpening();
  virtual engine::TweenParams openingTween();
  virtual engine::TweenParams closingTween();

 private:
  enum class State { Building, Opening, Open, Closing, Closed };
  void setButtonsEnabled(bool on);
  void finishClose();
  State state_ = State::Building;
  DialogListener listener_;
  TransitionManager transitions_;
  std::shared_ptr<engine::RectObject> blocker_;
  engine::GroupPtr panel_;
  std::shared_ptr<engine::ImageObject> frame_;
  std::vector<std::shared_ptr<DrawUtility::Button>> buttons_;
  std::shared_ptr<DrawUtility::Button> backButton_;
  bool reportsWillClose_ = false;
  ModalStack::Id modal_ = 0;
  std::function<void()> release_;  // set by open<D>: runs after "closed"
  std::shared_ptr<int> alive_;     // the back handler outlives the dialog; it checks this

  using Slot = std::unique_ptr<DialogBase>;
  template <class D>
  static Slot& slot() {
    return slotOf(std::type_index(typeid(D)));
  }
  static Slot& slotOf(std::type_index kind);
  static void retire(Slot& s);
};

template <class D, class... A>
D& DialogBase::open(A&&... args) {
  Slot& s = slot<D>();
  retire(s);
  auto d = std::make_unique<D>(std::forward<A>(args)...);
  D& ref = *d;
  DialogBase* raw = d.get();
  // Out of the slot before anyone hears "closed", destroyed after.
  ref.release_ = [&s, raw] {
    if (s.get() == raw) s.reset();
  };
  s = std::move(d);
  return ref;
}

template <class D>
D* DialogBase::showing() {
  Slot& s = slot<D>();
  if (!s || s->state_ == State::Closed) return nullptr;
  return static_cast<D*>(s.get());
}
