/*
 * Checks the daily login bonus: how the amount follows from the day count, when it is paid, and
 * how its dialog behaves. payIfDue pays, clears the due flag and writes the save before the player
 * can close anything, so a restart during the dialog neither loses the gems nor pays them twice.
 * The dialog itself only shows the amount and reports back on closing. Tests that count children
 * use a group of their own on the stage, where an open dialog adds exactly two.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "meta/LoginBonusDialog.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"
#include "support/UiFixture.h"
#include "ui/DrawUtility.h"

namespace {

class LoginBonusDialogTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SaveData::init();
    layer = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    // The bridge is global, so it is taken out here; otherwise the next test would start with this
    // one's fake.
    services::setBridge(nullptr);
    UiFixture::TearDown();
  }
  engine::GroupPtr layer;
};

// The amount is (days - 1) * 10, held between 0 and 100: day 5 gives 40 and day 11 reaches the
// cap. The INT_MAX and INT_MIN cases need the day count limited before the arithmetic, which would
// otherwise overflow.
TEST(LoginBonusAmount, GrowsByTenADayUpToAHundred) {
  struct Case {
    int days, gems;
  };
  for (const Case& c : {Case{2, 10}, Case{3, 20}, Case{5, 40}, Case{11, 100}, Case{30, 100}, Case{1, 0}, Case{0, 0},
                        Case{INT_MAX, 100}, Case{INT_MIN, 0}, Case{INT_MIN + 1, 0}})
    EXPECT_EQ(LoginBonusDialog::amountFor(c.days), c.gems) << c.days;
}

TEST_F(LoginBonusDialogTest, PaymentIsCommittedBeforeTheDialogAndAsksForAchievements) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  SaveData::setFQLoginBonus(true);
  // Day 4 pays 30, which takes the running total from 80 to 110 and so past 100.
  SaveData::setFQPlayingDayCount(4);
  SaveData::setAllLotGemNum(80);
  bridge->calls.clear();
  int closed = 0;
  ASSERT_TRUE(LoginBonusDialog::payIfDue(*layer, [&] { ++closed; }));

  // Already on disk while the dialog is still showing.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getLotGemNum(), 130);
  EXPECT_EQ(SaveData::getAllLotGemNum(), 110);
  EXPECT_EQ(bridge->calls,
            (std::vector<std::string>{"unlockAchievement(" + GameService::identifier("ridiz_gem_100") + ")",
                                      "unlockAchievement(" + GameService::identifier("login_bonus_30") + ")"}));
  // The flag is already cleared in the loaded save, so the second call pays nothing and drops its
  // callback. The first dialog is still open, so its callback has not run either.
  EXPECT_FALSE(LoginBonusDialog::payIfDue(*layer, [&] { ++closed; }));
  EXPECT_EQ(closed, 0);
}

TEST_F(LoginBonusDialogTest, GemCountsAtTheirEndStayThere) {
  SaveData::setFQPlayingDayCount(INT_MAX);
  SaveData::setFQLoginBonus(true);
  // The bonus here is 100 and only 5 fit, so the count has to stop at INT_MAX instead of wrapping
  // to a negative number. The total is already full.
  SaveData::setLotGemNum(INT_MAX - 5);
  SaveData::setAllLotGemNum(INT_MAX);
  ASSERT_TRUE(LoginBonusDialog::payIfDue(*layer, {}));
  EXPECT_EQ(SaveData::getLotGemNum(), INT_MAX);
  EXPECT_EQ(SaveData::getAllLotGemNum(), INT_MAX);
}

TEST_F(LoginBonusDialogTest, ShowsTheAmountLineByLineAndClosesOnItsButton) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  std::vector<std::string> events;
  LoginBonusDialog::open(*layer, 20, [&](const DialogEvent& e) { events.push_back(e.name); });
  ASSERT_EQ(layer->numChildren(), 2);
  auto* panel = dynamic_cast<engine::Group*>(layer->child(1).get());
  ASSERT_NE(panel, nullptr);
  DrawUtility::TextBlock* block = nullptr;
  DrawUtility::Button* button = nullptr;
  // Takes the first text block and the first button by type, so the test does not depend on their
  // positions in the panel.
  for (int i = 0; i < panel->numChildren(); ++i) {
    if (!block) block = dynamic_cast<DrawUtility::TextBlock*>(panel->child(i).get());
    if (!button) button = dynamic_cast<DrawUtility::Button*>(panel->child(i).get());
  }
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->texts.size(), 4u);
  auto* first = dynamic_cast<DrawUtility::ShadowText*>(block->texts[0].get());
  auto* plain = dynamic_cast<engine::TextObject*>(block->texts[0].get());
  // A line can be drawn as a shadowed text or a plain one. If it is neither, the string stays
  // empty and the comparison fails without touching a null pointer.
  const std::string line = first ? first->front()->text() : plain ? plain->text() : std::string();
  EXPECT_EQ(line, MultiLanguage::get("label_login_bonus_1") + "20 Ridiz Gems");
  EXPECT_FLOAT_EQ(block->texts[1]->y() - block->texts[0]->y(), 30);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->text, nullptr);
  EXPECT_EQ(button->text->text(), MultiLanguage::get("button_cool"));
  runMs(600);
  button->press();
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_FALSE(LoginBonusDialog::isShowing());
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(LoginBonusDialogTest, OpeningAgainReplacesItAndTellsEveryListenerNewestFirst) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  std::vector<std::string> heard;
  LoginBonusDialog::open(*layer, 10, [&](const DialogEvent& e) { heard.push_back("title:" + e.name); });
  runMs(200);
  LoginBonusDialog::open(*layer, 10, [&](const DialogEvent& e) { heard.push_back("resume:" + e.name); });
  EXPECT_EQ(layer->numChildren(), 2);  // the first one went at once
  EXPECT_TRUE(heard.empty());
  runMs(600);
  ModalStack::back();
  runMs(600);
  // The replaced dialog's listener is not called at the moment of replacement but is carried over,
  // so whoever opened the first one still learns that it ended.
  EXPECT_EQ(heard, (std::vector<std::string>{"resume:closed", "title:closed"}));
  EXPECT_EQ(layer->numChildren(), 0);
}

}  // namespace
