#include <gtest/gtest.h>

#include <algorithm>

#include "core/FPSManager.h"
#include "core/MultiLanguage.h"
#include "engine/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextField.h"
#include "meta/FPSDialog.h"
#include "meta/GarageDialog.h"
#include "meta/RenameDialog.h"
#include "meta/SettingDialog.h"
#include "progress/Progress.h"
#include "support/DisplayQuery.h"
#include "support/FreshGame.h"
#include "support/MetaFixture.h"

namespace {

const auto kImages = {"dialog_back.png", "dialog_back1.png",  "mydialog_button_black.png",
                      "player1.png",     "player_locked.png", "costume_cursor.png",
                      "button_true.png"};
#define REQUIRE_PANEL_IMAGES()                                                  \
  do {                                                                          \
    if (!haveImages(kImages)) GTEST_SKIP() << "generated images not built yet"; \
  } while (0)

class GarageAndSettingsTest : public MetaFixture {
 protected:
  std::vector<std::string> events;
  DialogListener record() {
    return [this](const DialogEvent& e) { events.push_back(e.name); };
  }
};

TEST_F(GarageAndSettingsTest, ANewPlayerSeesCostumeOneAndThreeLockedSlots) {
  REQUIRE_PANEL_IMAGES();
  SaveData::setCostumeID(1);
  GarageDialog& g = GarageDialog::open(*layer, record());
  EXPECT_EQ(g.selected(), 1);
  ASSERT_NE(g.costumeButton(1), nullptr);
  for (int n : {2, 3, 4}) EXPECT_EQ(g.costumeButton(n), nullptr) << n;
  EXPECT_EQ(countImages(*g.panel(), "player_locked.png"), 3);
  EXPECT_FLOAT_EQ(g.cursor().x(), GarageDialog::slotX(1));
  runMs(600);
  EXPECT_FALSE(g.costumeButton(1)->isEnabled);  // the selected one cannot be tapped again
  tapOn(g.okButton());
  EXPECT_EQ(events, (std::vector<std::string>{"willClose"}));
  runMs(600);
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(SaveData::getCostumeID(), 1);
}

TEST_F(GarageAndSettingsTest, AfterTheFirstBreakCostumeTwoCanBeChosenAndIsSavedBeforeWillClose) {
  REQUIRE_PANEL_IMAGES();
  SaveData::setEnabledCostume(2, true);
  GarageDialog& g = GarageDialog::open(*layer, [&](const DialogEvent& e) {
    // The menu redraws its rider on "willClose": the choice is saved by then.
    if (e.name == "willClose") events.push_back("willClose:" + std::to_string(SaveData::getCostumeID()));
  });
  ASSERT_NE(g.costumeButton(2), nullptr);
  tapOn(*g.costumeButton(2));  // still opening: nothing
  EXPECT_EQ(g.selected(), 1);
  runMs(600);
  EXPECT_TRUE(g.costumeButton(2)->isEnabled);
  tapOn(*g.costumeButton(2));
  EXPECT_EQ(g.selected(), 2);
  EXPECT_FLOAT_EQ(g.cursor().x(), GarageDialog::slotX(2));
  EXPECT_FALSE(g.costumeButton(2)->isEnabled);
  EXPECT_TRUE(g.costumeButton(1)->isEnabled);
  ModalStack::back();  // the back key is OK
  EXPECT_EQ(events, (std::vector<std::string>{"willClose:2"}));
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getCostumeID(), 2);
}

TEST_F(GarageAndSettingsTest, MusicAndSoundSwitchSaveAndRenewTheirCaptions) {
  REQUIRE_PANEL_IMAGES();
  SettingDialog& s = SettingDialog::open(*layer, record());
  const std::string on = MultiLanguage::get("label_setting_on"), off = MultiLanguage::get("label_setting_off");
  EXPECT_EQ(s.musicButton().text->text(), MultiLanguage::get("button_bgm") + on);
  EXPECT_EQ(s.soundButton().text->text(), MultiLanguage::get("button_se") + on);
  runMs(600);
  tapOn(s.musicButton());
  tapOn(s.soundButton());
  EXPECT_EQ(s.musicButton().text->text(), MultiLanguage::get("button_bgm") + off);
  EXPECT_EQ(s.soundButton().text->text(), MultiLanguage::get("button_se") + off);
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_FALSE(SaveData::isBGMOn());
  EXPECT_FALSE(SaveData::isSEOn());
  tapOn(s.musicButton());
  EXPECT_TRUE(SaveData::isBGMOn());
  tapOn(s.closeButton());
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"willClose", "closed"}));
}

TEST_F(GarageAndSettingsTest, TheVibrationRowIsOfferedWhereTheDeviceCanBuzzAndKeepsItsChoice) {
  REQUIRE_PANEL_IMAGES();
  // Desktop cannot buzz: no row.
  SettingDialog& plain = SettingDialog::open(*layer, nullptr);
  EXPECT_EQ(plain.vibrationButton(), nullptr);
  plain.dismissNow();

  engine::setCanVibrateForTests(true);
  SettingDialog& s = SettingDialog::open(*layer, nullptr);
  ASSERT_NE(s.vibrationButton(), nullptr);
  const std::string on = MultiLanguage::get("label_setting_on"), off = MultiLanguage::get("label_setting_off");
  EXPECT_EQ(s.vibrationButton()->text->text(), MultiLanguage::get("button_vibration") + on);  // on from the start
  runMs(600);
  const long before = engine::vibrationsAsked();
  tapOn(*s.vibrationButton());
  EXPECT_EQ(s.vibrationButton()->text->text(), MultiLanguage::get("button_vibration") + off);
  EXPECT_EQ(engine::vibrationsAsked(), before);  // turned off: no buzz
  testsupport::FreshPart<Progress> next;         // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_FALSE(SaveData::isVibrationOn());  // kept in the save
  tapOn(*s.vibrationButton());
  EXPECT_TRUE(SaveData::isVibrationOn());
  EXPECT_EQ(engine::vibrationsAsked(), before + 1);  // turned on: a sample of the buzz
  s.dismissNow();
}

TEST_F(GarageAndSettingsTest, TheFrameRateRowIsOfferedOnlyWhereTheRateMayChange) {
  REQUIRE_PANEL_IMAGES();
  struct Case {
    engine::PlatformKind platform;
    bool row;
  };
  for (const Case c : {Case{engine::PlatformKind::Desktop, true}, Case{engine::PlatformKind::Android, true},
                       Case{engine::PlatformKind::IOS, false}}) {
    engine::setPlatform(c.platform);
    FPSManager::init();
    SettingDialog& s = SettingDialog::open(*layer, nullptr);
    EXPECT_EQ(s.fpsButton() != nullptr, c.row);
    if (c.row) {
      EXPECT_EQ(s.fpsButton()->text->text(),
                MultiLanguage::get("button_fps") + MultiLanguage::get("label_setting_high"));
    }
    s.dismissNow();
  }
}

TEST_F(GarageAndSettingsTest, TheFrameRateDialogWritesTheOtherRateAndExitsOnOk) {
  REQUIRE_PANEL_IMAGES();
  FPSManager::init();
  ASSERT_EQ(FPSManager::getCurrentFPS(), 60);
  SettingDialog& s = SettingDialog::open(*layer, record());
  runMs(600);
  tapOn(*s.fpsButton());
  FPSDialog* f = DialogBase::showing<FPSDialog>();
  ASSERT_NE(f, nullptr);
  runMs(600);
  // Not now first: back to the settings, nothing written.
  tapOn(f->notNowButton());
  runMs(600);
  EXPECT_EQ(*engine::readFile(engine::documentsPath("fps.txt")), "60");
  EXPECT_FALSE(engine::exitRequested());
  tapOn(*s.fpsButton());
  f = DialogBase::showing<FPSDialog>();
  runMs(600);
  tapOn(f->okButton());
  EXPECT_EQ(*engine::readFile(engine::documentsPath("fps.txt")), "30");
  EXPECT_TRUE(engine::exitRequested());
  EXPECT_TRUE(f->isOpen());  // it stays on screen while the app goes
  EXPECT_TRUE(engine::restartRequested());
  engine::clearExitRequest();
}

// The warning says what OK will do here: come straight back, or close.
TEST_F(GarageAndSettingsTest, TheFrameRateWarningSaysWhetherTheGameComesStraightBack) {
  REQUIRE_PANEL_IMAGES();
  FPSManager::init();
  for (const bool inPlace : {true, false}) {
    engine::setRestartsInPlace(inPlace);
    FPSDialog& f = FPSDialog::open(*layer, nullptr);
    runMs(600);
    // The message is laid out in lines of its own: read it as words.
    std::string shown;
    for (const auto& t : testsupport::texts(*f.panel())) shown += t + " ";
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown.find("starts the game again right away") != std::string::npos, inPlace) << shown;
    EXPECT_EQ(shown.find("shut down") != std::string::npos, !inPlace) << shown;
    f.close();
    runMs(600);
  }
}

TEST_F(GarageAndSettingsTest, ANameIsCutAtFifteenBytesNeverInsideACharacterAndAnEmptyOneIsStored) {
  REQUIRE_PANEL_IMAGES();
  SaveData::setPlayerName("Rider");
  RenameDialog& r = RenameDialog::open(*layer, record());
  EXPECT_EQ(r.field().text(), "Rider");
  runMs(600);
  r.field().focus();
  struct Case {
    std::string typed, kept;
  };
  for (const Case& c : {Case{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},        // fifteen stay whole
                        Case{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},       // a sixteenth goes at once
                        Case{"ABCDEFGHIJKLMN\xC3\xA9", "ABCDEFGHIJKLMN"},  // a two-byte letter that does not fit
                        // three-byte letters the font draws ("€"): five fit
                        Case{"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
                             "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"}}) {
    r.field().setText("");
    engine::dispatchTextInput(c.typed, false);
    EXPECT_EQ(r.field().text(), c.kept) << c.typed;
  }
  r.field().setText("");
  tapOn(r.okButton());
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(engine::TextField::focused(), nullptr);  // the keyboard went with it
  testsupport::FreshPart<Progress> next;             // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getPlayerName(), "");
}

// Opening the dialog focuses the field: typing goes in, Backspace edits
// (and is not the back key that would close the dialog), the caret shows.
TEST_F(GarageAndSettingsTest, TheNameFieldHasTheKeyboardFromTheStart) {
  REQUIRE_PANEL_IMAGES();
  SaveData::setPlayerName("Rider");
  RenameDialog& r = RenameDialog::open(*layer, record());
  runMs(600);
  EXPECT_TRUE(r.field().hasFocus());
  EXPECT_EQ(engine::TextField::focused(), &r.field());
  engine::dispatchTextInput("X", false);
  EXPECT_EQ(r.field().text(), "RiderX");
  const engine::KeyEvent backspace{engine::Key::Back, engine::KeyPhase::Down, "backspace"};
  EXPECT_TRUE(engine::TextField::handleKey(backspace));
  EXPECT_TRUE(engine::TextField::handleKey(backspace));
  EXPECT_EQ(r.field().text(), "Ride");
  EXPECT_TRUE(r.isOpen());
  EXPECT_TRUE(events.empty());
}

// The hint tells the truth about the limit (bytes), and a letter the font
// cannot draw is refused with a word, not shown as a box.
TEST_F(GarageAndSettingsTest, TheNameHintSaysBytesAndUndrawableLettersAreRefused) {
  REQUIRE_PANEL_IMAGES();
  SaveData::setPlayerName("");
  RenameDialog& r = RenameDialog::open(*layer, record());
  runMs(600);
  EXPECT_NE(r.hint().text().find("bytes"), std::string::npos) << r.hint().text();
  EXPECT_TRUE(engine::fonts::canDraw(r.hint().text()));
  engine::dispatchTextInput("Ann", false);
  engine::dispatchTextInput("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", false);  // "日本語"
  EXPECT_EQ(r.field().text(), "Ann");
  EXPECT_EQ(r.hint().text(), MultiLanguage::get("hint_rename_not_drawable"));
  engine::dispatchTextInput("\xC3\x84\xC3\x96", false);  // "ÄÖ": the font has these
  EXPECT_EQ(r.field().text(), "Ann\xC3\x84\xC3\x96");
  EXPECT_EQ(r.hint().text(), MultiLanguage::get("hint_rename"));
}

TEST_F(GarageAndSettingsTest, RenameFromTheSettingsStoresOnTheBackKeyAndGivesTheKeyBack) {
  REQUIRE_PANEL_IMAGES();
  SettingDialog& s = SettingDialog::open(*layer, record());
  runMs(600);
  tapOn(s.renameButton());
  RenameDialog* r = DialogBase::showing<RenameDialog>();
  ASSERT_NE(r, nullptr);
  runMs(600);
  r->field().setText("Zed");
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(SaveData::getPlayerName(), "Zed");
  EXPECT_TRUE(events.empty());
  ModalStack::back();  // now the settings dialog's
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"willClose", "closed"}));
}

}  // namespace
