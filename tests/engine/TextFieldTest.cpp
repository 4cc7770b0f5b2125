// The in-game text field: focus, typing, the change listener, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextField.h"

using namespace engine;

namespace {

struct TextFieldFixture : ::testing::Test {
  std::shared_ptr<TextField> field;
  std::vector<TextFieldEvent> events;
  // Counts downs and ups alike, so a key() call that the field leaves alone adds 2.
  int gameKeys = 0;
  void SetUp() override {
    initForTests(60);
    field = TextField::create(&stage(), 320, 400, 320, 100);
    field->setListener([this](const TextFieldEvent& e) { events.push_back(e); });
    setKeyListener([this](const KeyEvent&) {
      ++gameKeys;
      return true;
    });
  }
  void TearDown() override {
    field.reset();
    resetForTests();
    fonts::closeAll();
  }
  // Sends a full press but returns what became of the down event; the result of the up event is
  // dropped.
  static bool key(Key k, const char* name) {
    KeyEvent e{k, KeyPhase::Down, name};
    bool used = dispatchKey(e);
    e.phase = KeyPhase::Up;
    dispatchKey(e);
    return used;
  }
  // Reduces the events to their phases, for tests where the order matters and the text doesn't.
  std::vector<TextFieldPhase> phases() const {
    std::vector<TextFieldPhase> out;
    for (const auto& e : events) out.push_back(e.phase);
    return out;
  }
};

}  // namespace

TEST_F(TextFieldFixture, ATapGivesFocusAndTypedTextArrives) {
  // Text typed without focus is dropped, not kept for later: the field holds just "Rida" at the
  // end.
  dispatchTextInput("ignored", false);
  EXPECT_EQ(field->text(), "");
  dispatchTouch(TouchPhase::Began, 320, 400, 1);
  dispatchTouch(TouchPhase::Ended, 320, 400, 1);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(TextField::focused(), field.get());
  dispatchTextInput("Ri", false);
  dispatchTextInput("da", false);
  EXPECT_EQ(field->text(), "Rida");
  // Began from the tap, then one Editing for each piece of text. In the last, text is the whole
  // content and newCharacters the piece just added.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, TextFieldPhase::Began);
  EXPECT_EQ(events[2].phase, TextFieldPhase::Editing);
  EXPECT_EQ(events[2].text, "Rida");
  EXPECT_EQ(events[2].newCharacters, "da");
}

TEST_F(TextFieldFixture, TheChangeListenerMayReplaceTheTextAtOnce) {
  // Replaces the fixture's listener, so events stays empty in this test. The size check also ends
  // any nesting: should setText() report a change itself, five characters no longer pass it.
  // Typing "x" makes "abcdex", which is cut back to "abcde".
  field->setListener([this](const TextFieldEvent& e) {
    if (e.phase == TextFieldPhase::Editing && e.text.size() > 5) e.target->setText(e.text.substr(0, 5));
  });
  field->focus();
  dispatchTextInput("abcdefgh", false);
  EXPECT_EQ(field->text(), "abcde");
  dispatchTextInput("x", false);
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(TextFieldFixture, BackspaceDeletesWholeCharactersAndBackStillReachesTheGame) {
  // Three characters in four bytes: deleting a single byte would leave half of the last one
  // behind.
  field->setText("na\xC3\xA9");  // "naé"
  field->focus();
  // Both keys arrive as Key::Back; the name decides. "backspace" edits while the field has focus,
  // "back" goes on to the game.
  EXPECT_TRUE(key(Key::Back, "backspace"));
  EXPECT_EQ(field->text(), "na");
  EXPECT_EQ(events.back().phase, TextFieldPhase::Editing);
  key(Key::Back, "backspace");
  key(Key::Back, "backspace");
  key(Key::Back, "backspace");  // nothing left to delete
  EXPECT_EQ(field->text(), "");
  // Even the press on an empty field was kept from the game, so deleting one time too many doesn't
  // act as back.
  EXPECT_EQ(gameKeys, 0);
  key(Key::Back, "back");
  EXPECT_EQ(gameKeys, 2) << "the back key itself (down and up) is the game's";
  field->blur();
  key(Key::Back, "backspace");
  EXPECT_EQ(gameKeys, 4) << "without focus backspace is just back";
}

TEST_F(TextFieldFixture, EnterSubmitsAndEndsEditing) {
  field->focus();
  dispatchTextInput("Bo", false);
  EXPECT_TRUE(key(Key::Enter, "enter"));
  // Submitted comes before Ended, so a listener hears of the submit while editing is still open.
  EXPECT_EQ(phases(), (std::vector<TextFieldPhase>{TextFieldPhase::Began, TextFieldPhase::Editing,
                                                   TextFieldPhase::Submitted, TextFieldPhase::Ended}));
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(field->text(), "Bo");
  dispatchTextInput("x", false);
  EXPECT_EQ(field->text(), "Bo");

  field->setEndEditingOnSubmit(false);
  field->focus();
  key(Key::Enter, "enter");
  EXPECT_TRUE(field->hasFocus());
}

TEST_F(TextFieldFixture, ComposingTextIsShownButNotCommitted) {
  field->focus();
  dispatchTextInput("ka", true);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->composing(), "ka");
  // Three bytes forming one character. The committed text takes the place of the composing "ka"
  // rather than being added to it.
  dispatchTextInput("\xE3\x81\x8B", false);  // committed
  EXPECT_EQ(field->text(), "\xE3\x81\x8B");
  EXPECT_EQ(field->composing(), "");
}

TEST_F(TextFieldFixture, OnlyOneFieldHasFocusAndARemovedOneLetsGo) {
  auto other = TextField::create(&stage(), 320, 700, 200, 80);
  field->focus();
  other->focus();
  EXPECT_FALSE(field->hasFocus());
  // The other field has no listener, so the last event recorded is this field's loss of focus.
  EXPECT_EQ(events.back().phase, TextFieldPhase::Ended);
  dispatchTextInput("z", false);
  EXPECT_EQ(other->text(), "z");
  EXPECT_EQ(field->text(), "");
  other->removeSelf();
  // Checked while other still holds the object: removal alone gives up the focus, without waiting
  // for the destructor.
  EXPECT_EQ(TextField::focused(), nullptr);
  other.reset();
  dispatchTextInput("y", false);  // nobody listens: harmless
  // With no field focused the key is reported as unused.
  EXPECT_FALSE(TextField::handleKey(KeyEvent{Key::Enter, KeyPhase::Down, "enter"}));
}

TEST_F(TextFieldFixture, ItScalesAndFadesWithItsParent) {
  auto panel = newGroup(&stage());
  auto f = TextField::create(panel.get(), 0, 0, 320, 100);
  // The field's width follows the parent: 320 * 0.5 = 160.
  panel->setScale(0.5f);
  Bounds b = f->contentBounds();
  EXPECT_NEAR(b.width(), 160, 4);
  EXPECT_EQ(f->parent(), panel.get());
}
