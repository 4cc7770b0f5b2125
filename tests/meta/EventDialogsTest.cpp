#include <gtest/gtest.h>

#include "core/MultiLanguage.h"
#include "meta/EventDialogs.h"
#include "progress/Session.h"
#include "support/MetaFixture.h"

namespace {

using EventRules::Announcement;

class EventDialogsTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    Session::resetForTests();
  }
  void TearDown() override {
    Session::resetForTests();
    MetaFixture::TearDown();
  }
  // 2026-01-04 is a Sunday, the 5th a Monday, the 6th a Tuesday.
  void at(int day, int hour, int minute = 0) {
    clock = std::make_shared<engine::FakeClock>(engine::makeLocalTime(2026, 1, day, hour, minute, 0) * 1000);
    engine::setClock(clock);
  }
  // Opens what the menu would and closes it; returns what was opened.
  Announcement menuOpens() {
    bool closed = false;
    const Announcement a = EventRules::openForMenu(*layer, [&] { closed = true; });
    if (a == Announcement::None) return a;
    runMs(600);
    ModalStack::back();
    runMs(600);
    EXPECT_TRUE(closed);
    return a;
  }
  std::shared_ptr<engine::FakeClock> clock;
};

TEST(EventRulesTime, SundayFromSixUpToSix) {
  struct Case {
    int day, hour, minute;
    bool on;
  };
  for (const Case c : {Case{4, 5, 59, false}, Case{4, 6, 0, true}, Case{4, 17, 59, true}, Case{4, 18, 0, false},
                       Case{5, 12, 0, false}, Case{3, 12, 0, false}}) {
    const engine::LocalTime t = engine::localTime(engine::makeLocalTime(2026, 1, c.day, c.hour, c.minute, 0));
    EXPECT_EQ(EventRules::isEventTime(t), c.on) << c.day << " " << c.hour << ":" << c.minute;
  }
}

TEST_F(EventDialogsTest, ASundayStartsTheEventOnceAndEndsItAfterSix) {
  const auto* any = "dialog_back.png";
  if (!haveImages({any, "button_heart_gold.png", "mydialog_button_black.png"})) GTEST_SKIP();
  at(4, 5, 30);
  SaveData::setShownPreEventDialogFlg(false);
  EXPECT_EQ(menuOpens(), Announcement::None);  // never the pre-event dialog on a Sunday
  at(4, 9);
  EXPECT_EQ(menuOpens(), Announcement::Start);
  EXPECT_TRUE(SaveData::isStartedEvent());
  EXPECT_EQ(menuOpens(), Announcement::None);  // only the first menu of the event
  at(4, 18, 5);
  EXPECT_EQ(menuOpens(), Announcement::End);
  EXPECT_FALSE(SaveData::isStartedEvent());
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
  EXPECT_EQ(menuOpens(), Announcement::None);
  SaveData::resetForTests();
  ASSERT_TRUE(SaveData::load());
  EXPECT_FALSE(SaveData::isStartedEvent());
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
}

TEST_F(EventDialogsTest, MondayAnnouncesTheNextEventOnceAndANewPlayDayOnTuesdayAgain) {
  if (!haveImages({"dialog_back.png", "button_heart_gold.png", "mydialog_button_black.png"})) GTEST_SKIP();
  at(5, 10);
  Session::start();
  EXPECT_EQ(menuOpens(), Announcement::Pre);
  EXPECT_EQ(menuOpens(), Announcement::None);
  at(6, 10);
  Session::start(true);  // coming back the next day is a new play day
  EXPECT_FALSE(SaveData::isShownPreEventDialog());
  EXPECT_EQ(menuOpens(), Announcement::Pre);
}

TEST_F(EventDialogsTest, EachDialogShowsItsTextsAndReportsWillCloseThenClosed) {
  if (!haveImages({"dialog_back.png", "button_heart_gold.png", "mydialog_button_black.png"})) GTEST_SKIP();
  std::vector<std::string> events;
  auto rec = [&](const DialogEvent& e) { events.push_back(e.name); };
  EventStartDialog& s = EventStartDialog::open(*layer, rec);
  EXPECT_TRUE(shows(*s.panel(), MultiLanguage::get("title_start_event")));
  EXPECT_TRUE(shows(*s.panel(), MultiLanguage::get("label_start_event_1")));
  EXPECT_EQ(countImages(*s.panel(), "button_heart_gold.png"), 1);
  ModalStack::back();  // opening: nothing
  runMs(600);
  tapOn(s.okButton());
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"willClose", "closed"}));
  EventEndDialog& e = EventEndDialog::open(*layer, nullptr);
  EXPECT_TRUE(shows(*e.panel(), MultiLanguage::get("label_end_event")));
}

}  // namespace
