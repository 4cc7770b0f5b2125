// What the eye catches, checked on the screens' rectangles: buttons and
// texts inside their frame's stitched line, and no text over a button, a
// picture or another text; the life timer box clear of the heart slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaTestKit.h"
#include "meta/DialogLayout.h"
#include "meta/LotResultDialog.h"
#include "meta/NextChallengeDialog.h"
#include "meta/QuitDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "progress/SaveData.h"

namespace {

using engine::Bounds;

struct Box {
  std::string name;
  Bounds b;
};

::testing::AssertionResult inside(const Box& in, const Bounds& area) {
  const Bounds& b = in.b;
  if (b.xMin >= area.xMin && b.xMax <= area.xMax && b.yMin >= area.yMin && b.yMax <= area.yMax)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << in.name << " (" << b.xMin << ", " << b.yMin << " to " << b.xMax << ", "
                                       << b.yMax << ") leaves (" << area.xMin << ", " << area.yMin << " to "
                                       << area.xMax << ", " << area.yMax << ")";
}

::testing::AssertionResult apart(const Box& a, const Box& b) {
  const bool overlap = a.b.xMin < b.b.xMax && b.b.xMin < a.b.xMax && a.b.yMin < b.b.yMax && b.b.yMin < a.b.yMax;
  if (!overlap) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.name << " (y " << a.b.yMin << " to " << a.b.yMax << ") overlaps " << b.name
                                       << " (y " << b.b.yMin << " to " << b.b.yMax << ")";
}

Box box(const std::string& name, const engine::DisplayObject& o) {
  return {name, o.contentBounds()};
}

// Every box inside the area, and no two of them over each other.
void expectLaidOut(const std::vector<Box>& boxes, const Bounds& area) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(inside(boxes[i], area));
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_TRUE(apart(boxes[i], boxes[j]));
  }
}

class DialogLayoutTest : public metatest::MetaTest {};

// "Retry!!" and "Nah" hung over the frame and covered the red line.
TEST_F(DialogLayoutTest, TheGoldRetryOfferKeepsItsButtonsInsideTheFrameAndOffTheRedLine) {
  for (int chain : {0, 1, 2}) {
    SCOPED_TRACE(chain);
    runState().continueCount = chain;
    RetryGoldModeDialog& d = RetryGoldModeDialog::open(*layer, {});
    runMs(600);
    expectLaidOut({box("the question", d.askLine()), box("the red line", d.giftLine()), box("Retry!!", d.retryButton()),
                   box("Nah", d.noRetryButton())},
                  DialogLayout::stitchedArea(d.frame()));
    d.dismissNow();
  }
}

// "Bring it on!!" sat on the dashed border and "You beat" touched the top.
TEST_F(DialogLayoutTest, TheNextChallengeKeepsItsTitleAndButtonInsideTheStitchedLine) {
  NextChallengeDialog& d = NextChallengeDialog::open(*layer, 1, 2, {});
  runMs(600);
  expectLaidOut({box("You beat", d.title()), box("Bring it on!!", d.button())}, DialogLayout::stitchedArea(d.frame()));
}

// The descender of "You got..." overlapped the skill's picture.
TEST_F(DialogLayoutTest, TheLotteryResultsTitleClearsEverySkillPicture) {
  for (int draw = 0; draw < 8; ++draw) {
    SCOPED_TRACE(draw);
    engine::seedRandom(static_cast<uint64_t>(draw));
    SaveData::setLotGemNum(100);
    LotResultDialog& d = LotResultDialog::open(*layer, {});
    runMs(3000);  // spun, grown and settled
    ASSERT_TRUE(d.isOpen());
    EXPECT_TRUE(apart(box("You got...", d.title()), box("skill " + std::to_string(d.skill()), d.picture())));
    d.dismissNow();
  }
}

TEST_F(DialogLayoutTest, TheQuitQuestionIsLaidOutInsideItsFrame) {
  QuitDialog& d = QuitDialog::open(*layer, {});
  runMs(600);
  expectLaidOut({box("the question", d.title()), box("the saved line", d.message()), box("Quit", d.quitButton()),
                 box("Keep playing", d.stayButton())},
                DialogLayout::stitchedArea(d.frame()));
}

// The life timer box "+1 5:13" covered the empty heart slots: it hangs
// under the row now, right of the last heart, whatever the lives.
TEST_F(DialogLayoutTest, TheLifeTimerBoxCoversNoHeartSlot) {
  constexpr float SLOT_RADIUS = 16;  // the heart frame's slot circles
  for (int lives = 0; lives < 7; ++lives) {
    SCOPED_TRACE(lives);
    SaveData::setLife(lives);
    SaveData::setLifeTime(engine::now() - 100);
    MainMenu& m = MainMenu::open(*layer);
    runMs(600);
    ASSERT_NE(m.timerBox(), nullptr);
    const Box timer = box("the timer box", *m.timerBox());
    for (int slot = 0; slot < 7; ++slot) {
      const float x = MainMenu::FIRST_HEART_X + MainMenu::HEART_SPACING * static_cast<float>(slot);
      // The row slides in from above: its slots are where its group is.
      const float y = MainMenu::HEART_ROW_Y + m.timerBox()->parent()->y();
      EXPECT_TRUE(apart(timer, {"slot " + std::to_string(slot),
                                {x - SLOT_RADIUS, y - SLOT_RADIUS, x + SLOT_RADIUS, y + SLOT_RADIUS}}));
    }
    if (lives > 0) {
      const float lastHeart = MainMenu::FIRST_HEART_X + MainMenu::HEART_SPACING * static_cast<float>(lives - 1);
      EXPECT_GT(timer.b.xMin, lastHeart + SLOT_RADIUS) << "right of the last heart";
    }
    MainMenu::dismiss();
    while (DialogBase* top = DialogBase::onTop()) top->dismissNow();  // an offer the menu opened
  }
}

// The Daily Race button touched the screen's right edge.
TEST_F(DialogLayoutTest, TheMenusTopBarKeepsItsButtonsOnScreenAndApart) {
  MainMenu& m = MainMenu::open(*layer);
  runMs(600);
  const Box settings = box("the settings button", m.settingsButton());
  const Box daily = box("the Daily Race button", m.dailyButton());
  const Box hearts = box("the heart frame", m.heartFrameButton());
  constexpr float MARGIN = 8;
  expectLaidOut({settings, hearts, daily}, {MARGIN, -1000, 640 - MARGIN, 1000});
  // As far from the right edge as the settings button is from the left.
  EXPECT_NEAR(640 - daily.b.xMax, settings.b.xMin, 1);
  MainMenu::dismiss();
}

}  // namespace
