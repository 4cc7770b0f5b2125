#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "meta/EventDialogs.h"
#include "progress/Progress.h"
#include "progress/Session.h"
#include "support/DisplayQuery.h"
#include "support/FreshGame.h"

namespace {

// The party's announcements as the main menu opens them: 2026-12-20 is a
// Sunday, the 21st a Monday, the 22nd a Tuesday.
class EventDialogsTest : public metatest::MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    SaveData::setShownPreEventDialogFlg(false);
  }
  void TearDown() override { MetaTest::TearDown(); }
  // Opens the menu, closes what it announced with the back key, and says what that was.
  std::string menuAnnounces() {
    MainMenu& m = MainMenu::open(*layer);
    const std::string opened = m.openingDialog();
    runMs(600);
    if (!opened.empty()) {
      ModalStack::back();
      runMs(600);
    }
    EXPECT_TRUE(m.isIdle()) << opened;
    MainMenu::dismiss();
    return opened;
  }
};

TEST_F(EventDialogsTest, ASundayStartsThePartyOnceAndEndsItAfterSix) {
  setLocal(2026, 12, 20, 5, 30, 0);
  EXPECT_EQ(menuAnnounces(), "");  // never the pre-event dialog on a Sunday
  setLocal(2026, 12, 20, 9, 0, 0);
  EXPECT_EQ(menuAnnounces(), "startEvent");
  EXPECT_TRUE(SaveData::isStartedEvent());
  EXPECT_EQ(menuAnnounces(), "");  // only the first menu of the party
  setLocal(2026, 12, 20, 18, 5, 0);
  EXPECT_EQ(menuAnnounces(), "endEvent");
  EXPECT_FALSE(SaveData::isStartedEvent());
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
  EXPECT_EQ(menuAnnounces(), "");
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_FALSE(SaveData::isStartedEvent());
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
}

TEST_F(EventDialogsTest, MondayAnnouncesTheNextPartyOnceAndANewPlayDayOnTuesdayAgain) {
  setLocal(2026, 12, 21, 10, 0, 0);
  SaveData::init();  // first played on the Monday
  Session::start();
  EXPECT_EQ(menuAnnounces(), "preEvent");
  EXPECT_EQ(menuAnnounces(), "");
  setLocal(2026, 12, 22, 10, 0, 0);
  Session::start(true);  // coming back the next day is a new play day
  EXPECT_FALSE(SaveData::isShownPreEventDialog());
  EXPECT_EQ(menuAnnounces(), "preEvent");
}

TEST_F(EventDialogsTest, EachDialogShowsItsTextsAndReportsWillCloseThenClosed) {
  std::vector<std::string> events;
  auto rec = [&](const DialogEvent& e) { events.push_back(e.name); };
  EventStartDialog& s = EventStartDialog::open(*layer, rec);
  EXPECT_TRUE(testsupport::shows(*s.panel(), MultiLanguage::get("title_start_event")));
  EXPECT_TRUE(testsupport::shows(*s.panel(), MultiLanguage::get("label_start_event_1")));
  EXPECT_EQ(testsupport::countImages(*s.panel(), "button_heart_gold.png"), 1);
  ModalStack::back();  // opening: nothing
  runMs(600);
  EXPECT_TRUE(events.empty());
  tapOn(s.okButton());
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"willClose", "closed"}));
  EventEndDialog& e = EventEndDialog::open(*layer, nullptr);
  EXPECT_TRUE(testsupport::shows(*e.panel(), MultiLanguage::get("label_end_event")));
  EventPreDialog& p = EventPreDialog::open(*layer, nullptr);
  EXPECT_TRUE(testsupport::shows(*p.panel(), MultiLanguage::get("title_pre_event")));
}

}  // namespace
