/*
 * Takes real dialogs through opening, open, closing and closed by running logic frames, and checks
 * the buttons, touch blocking, events and back key at each stage. The waits matter: opening and
 * closing are both expected to be under way after 250 ms and finished after 550 ms. Most tests
 * hold the dialog in the fixture, while the slot tests open it through DialogBase::open() and look
 * it up with showing(). A dialog reports "closed" once it is gone, and "willClose" before that
 * only if asked to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "core/SystemUtility.h"
#include "support/ProbeScene.h"
#include "support/UiFixture.h"
#include "ui/Dialog.h"
#include "ui/ModalStack.h"

namespace {

// The smallest real dialog: a message and an OK button that closes it.
class OkDialog : public DialogBase {
 public:
  // The order counts: begin() comes first, the back button can be named only once it has been
  // made, and startOpening() comes last, when all parts are in place.
  OkDialog(engine::Group& parent, DialogListener l, bool willClose) {
    begin(parent, std::move(l));
    addFrame(0.85f, 0.5f);
    addMessage("Hello\nthere", -40);
    ok = addActionButton("OK", 0, 100, [this](DrawUtility::Button&) {
      ++okPresses;
      close();
    });
    // The back key now runs the same callback as a tap on OK, so okPresses counts both.
    setBackButton(ok);
    setReportsWillClose(willClose);
    startOpening();
  }
  std::shared_ptr<DrawUtility::Button> ok;
  int okPresses = 0;
};

// A dialog whose only way out is the round close button.
class ClosableDialog : public DialogBase {
 public:
  explicit ClosableDialog(engine::Group& parent) {
    // The last argument is the blocker's alpha. With 0 it is invisible, where OkDialog takes the
    // default of 0.58.
    begin(parent, nullptr, 0);
    frame = addFrame(0.85f, 0.9f);
    closeButton = addCloseButton([this](DrawUtility::Button&) { close(); });
    setBackButton(closeButton);
    startOpening();
  }
  std::shared_ptr<engine::ImageObject> frame;
  std::shared_ptr<DrawUtility::Button> closeButton;
};

// Holds one OkDialog and the names of the events it sent, in order.
class DialogTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Without the images this returns before parent is made. TearDown() still runs, so it must
    // cope with a dialog that was never opened.
    REQUIRE_IMAGES("dialog_back.png", "mydialog_button_black.png");
    parent = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    // The dialog goes while the engine and its display objects still exist; the base tear-down
    // resets the engine.
    dialog.reset();
    ModalStack::clear();
    UiFixture::TearDown();
  }
  void open(bool willClose = false) {
    dialog = std::make_unique<OkDialog>(
        *parent, [this](const DialogEvent& e) { events.push_back(e.name); }, willClose);
  }
  // Goes through the application's key handling, which decides whether a dialog or the scene gets
  // the key. ModalStack::back() would skip that decision.
  static void backKey() {
    engine::KeyEvent e;
    e.key = engine::Key::Back;
    e.phase = engine::KeyPhase::Down;
    AppMain::handleKey(e);
  }
  engine::GroupPtr parent;
  std::unique_ptr<OkDialog> dialog;
  std::vector<std::string> events;
};

// The panel starts at the screen's centre with scale 0.8 and alpha 0.5. The button is still off
// after 250 ms and on after 550, when scale and alpha have both reached 1.
TEST_F(DialogTest, OpensWithButtonsOffThenScalesInAndEnablesThem) {
  open();
  ASSERT_EQ(parent->numChildren(), 2);
  EXPECT_EQ(parent->child(0).get(), dialog->blocker());
  EXPECT_EQ(parent->child(1).get(), dialog->panel());
  EXPECT_FLOAT_EQ(dialog->blocker()->alpha(), 0.58f);
  EXPECT_FLOAT_EQ(dialog->panel()->x(), 320);
  EXPECT_FLOAT_EQ(dialog->panel()->y(), 480);
  EXPECT_FLOAT_EQ(dialog->panel()->xScale(), 0.8f);
  EXPECT_FLOAT_EQ(dialog->panel()->alpha(), 0.5f);
  EXPECT_FALSE(dialog->ok->isEnabled);
  EXPECT_TRUE(dialog->isOpening());
  runMs(250);
  EXPECT_FALSE(dialog->ok->isEnabled);
  runMs(300);
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_TRUE(dialog->ok->isEnabled);
  EXPECT_FLOAT_EQ(dialog->panel()->xScale(), 1);
  EXPECT_FLOAT_EQ(dialog->panel()->alpha(), 1);
}

// Keys at 0 and 100 ms are swallowed while the dialog opens, and the one at 550 ms presses OK. Two
// more during closing are swallowed as well. The dialog stays on the stack throughout, so the
// scene hears none of these five.
TEST_F(DialogTest, BackKeyIgnoredWhileOpeningActsOnceOpenIgnoredWhileClosing) {
  auto& probe = testsupport::showProbe();
  const int& beneath = probe.backs;  // the scene under the dialog
  open();
  EXPECT_FALSE(ModalStack::empty());
  backKey();
  runMs(100);
  backKey();
  EXPECT_EQ(dialog->okPresses, 0);
  EXPECT_TRUE(dialog->isOpening());
  runMs(450);
  ASSERT_TRUE(dialog->isOpen());
  backKey();
  EXPECT_EQ(dialog->okPresses, 1);
  EXPECT_TRUE(dialog->isClosing());
  EXPECT_FALSE(dialog->ok->isEnabled);
  backKey();
  runMs(200);
  backKey();
  EXPECT_EQ(dialog->okPresses, 1);
  EXPECT_TRUE(events.empty());
  runMs(350);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(beneath, 0);
  backKey();  // the dialog has left the stack: the handler beneath hears it
  EXPECT_EQ(dialog->okPresses, 1);
  EXPECT_EQ(beneath, 1);
}

// The order is "willClose" inside close(), then the shrinking panel, then removal, then "closed".
// The blocker turns invisible at once but goes on taking touches until it is removed, so a tap
// during the fade cannot reach what lies beneath.
TEST_F(DialogTest, ClosingDropsTheBlockerAtOnceAndRemovesEverythingBeforeClosed) {
  int beneath = 0;
  auto under = engine::newRect(parent.get(), 320, 480, 640, 960);
  under->setTouchListener([&](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) ++beneath;
    return true;
  });
  parent->toBack(under.get());
  open(true);
  runMs(550);
  dialog->close();
  EXPECT_EQ(events, (std::vector<std::string>{"willClose"}));
  EXPECT_FLOAT_EQ(dialog->blocker()->alpha(), 0);
  tap(50, 50);
  EXPECT_EQ(beneath, 0);  // still blocking while it fades
  dialog->close();        // a second close is ignored
  runMs(250);
  EXPECT_LT(dialog->panel()->xScale(), 1.0f);
  EXPECT_EQ(events.size(), 1u);
  runMs(300);
  EXPECT_EQ(events, (std::vector<std::string>{"willClose", "closed"}));
  EXPECT_TRUE(dialog->panel()->isRemoved());
  EXPECT_TRUE(dialog->blocker()->isRemoved());
  // The one child left is the rectangle under the dialog.
  EXPECT_EQ(parent->numChildren(), 1);
  EXPECT_EQ(dialog->runningTweens(), 0u);
  tap(50, 50);
  EXPECT_EQ(beneath, 1);
}

// The listener destroys the dialog from within the dialog's own event, so the code that sends
// "closed" must not touch the dialog once the listener returns.
TEST_F(DialogTest, ListenerMayDestroyTheDialogOnClosed) {
  dialog = std::make_unique<OkDialog>(
      *parent,
      [this](const DialogEvent& e) {
        events.push_back(e.name);
        if (e.name == "closed") dialog.reset();
      },
      false);
  runMs(550);
  // The panel's centre is 320, 480 and OK sits 100 below it, which gives 320, 580.
  tap(320, 580);  // the OK button
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_FALSE(dialog);
  EXPECT_EQ(parent->numChildren(), 0);
}

// Dismissed 100 ms into the opening. The long wait shows that nothing left over from the opening
// turns the button on later or sends an event.
TEST_F(DialogTest, DismissNowRemovesWithoutEvents) {
  open();
  runMs(100);
  dialog->dismissNow();
  EXPECT_EQ(parent->numChildren(), 0);
  runMs(1000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(dialog->ok->isEnabled);
}

// The bounds are taken after the opening, when the panel has its full size. The button's centre
// must lie in the right and the top quarter of the frame without leaving it; y grows downwards, so
// the top has the smaller values.
TEST_F(DialogTest, CloseButtonSitsHalfSizeInTheFramesTopRightCorner) {
  REQUIRE_IMAGES("button_true.png", "button_kind_close.png");
  ClosableDialog d(*parent);
  EXPECT_FLOAT_EQ(d.blocker()->alpha(), 0);
  EXPECT_FLOAT_EQ(d.closeButton->xScale(), 0.5f);
  EXPECT_FLOAT_EQ(d.closeButton->yScale(), 0.5f);
  EXPECT_FLOAT_EQ(d.frame->xScale(), 0.85f);
  runMs(550);
  const engine::Bounds f = d.frame->contentBounds();
  const engine::Bounds b = d.closeButton->contentBounds();
  const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  EXPECT_GT(cx, 320 + f.width() / 4);
  EXPECT_LT(cy, 480 - f.height() / 4);
  EXPECT_LE(cx, f.xMax);
  EXPECT_GE(cy, f.yMin);
  ModalStack::back();
  EXPECT_TRUE(d.isClosing());
}

// One kind opened through DialogBase::open: what the slot keeps, and when.
// UiFixture's tear-down empties the slots.
class SlotTest : public DialogTest {};

// The first dialog is replaced while it is still opening and goes without a word: only "2closed"
// arrives, from the second. Its blocker and panel must go too, or parent would have four children.
TEST_F(SlotTest, OpeningAgainReplacesTheShowingOneWithoutEvents) {
  DialogBase::open<OkDialog>(
      *parent, [this](const DialogEvent& e) { events.push_back("1" + e.name); }, false);
  runMs(100);
  OkDialog& second = DialogBase::open<OkDialog>(
      *parent, [this](const DialogEvent& e) { events.push_back("2" + e.name); }, false);
  EXPECT_EQ(DialogBase::showing<OkDialog>(), &second);
  EXPECT_EQ(parent->numChildren(), 2);  // only the second's blocker and panel
  runMs(600);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(events, std::vector<std::string>{"2closed"});
  EXPECT_EQ(DialogBase::showing<OkDialog>(), nullptr);
  EXPECT_TRUE(ModalStack::empty());
}

// The slot has to be free before "closed" is sent. Clearing it after the listener returns would
// throw away the dialog the listener has just opened.
TEST_F(SlotTest, AListenerMayOpenTheSameKindFromClosed) {
  // The function refers to itself, so it must outlive both dialogs. The size check opens a second
  // dialog after the first event only; without it each close would open another.
  std::function<void(const DialogEvent&)> again = [&](const DialogEvent& e) {
    events.push_back(e.name);
    if (events.size() == 1) DialogBase::open<OkDialog>(*parent, again, false);
  };
  DialogBase::open<OkDialog>(*parent, again, false);
  runMs(600);
  ModalStack::back();
  runMs(600);
  ASSERT_NE(DialogBase::showing<OkDialog>(), nullptr);  // the one opened from "closed"
  runMs(600);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "closed"}));
  EXPECT_EQ(DialogBase::showing<OkDialog>(), nullptr);
  EXPECT_EQ(parent->numChildren(), 0);
}

}  // namespace
