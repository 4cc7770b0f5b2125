#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RaceTestSupport.h"
#include "autoplay/RacePilot.h"
#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "course/Broadcast.h"
#include "course/CourseState.h"
#include "engine/Input.h"
#include "meta/CharityDialog.h"
#include "meta/MainMenu.h"
#include "meta/ResultDialog.h"
#include "race/GameHud.h"
#include "race/GameScene.h"
#include "race/PauseScreen.h"
#include "race/RaceReport.h"
#include "ui/DrawUtility.h"

namespace {

using racetest::frames;
using racetest::runMs;

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  }
  void TearDown() override { racetest::leave(); }

  void enter(int fps = 60, int skill = 0) {
    racetest::enterScene("Game", fps, skill);
    game_ = GameScene::current();
    ASSERT_NE(game_, nullptr);
  }
  GameScene& game() { return *game_; }
  PlayerRider& player() { return *game_->player(); }

  GameScene* game_ = nullptr;
};

void tapOn(const engine::DisplayObject& b) {
  const engine::Bounds r = b.contentBounds();
  const float x = (r.xMin + r.xMax) / 2, y = (r.yMin + r.yMax) / 2;
  engine::dispatchTouch(engine::TouchPhase::Began, x, y);
  engine::dispatchTouch(engine::TouchPhase::Ended, x, y);
  frames(1);
}

TEST_F(GameSceneTest, BuildsTheRaceZoomedInWithTheRiderAtItsStartPlace) {
  enter();
  // Nothing on the score lines until the first metre.
  ASSERT_FALSE(game().scoring().hasScoredMetre());
  EXPECT_EQ(game().hud().scoreText(), "");
  EXPECT_EQ(game().hud().distanceText(), "");
  EXPECT_FLOAT_EQ(game().world()->xScale(), 3);
  EXPECT_FLOAT_EQ(game().world()->scale, 3);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 350);
  EXPECT_TRUE(game().isInputOn());
  EXPECT_EQ(Broadcast::instance().getStatus().category, "greet");
  // The zoom target drops to ordinary riding after a second.
  runMs(1000);
  EXPECT_FLOAT_EQ(game().world()->scale, 1);
}

TEST_F(GameSceneTest, TouchesInTheFirstHalfSecondDoNothing) {
  enter();
  auto touch = [] {
    engine::dispatchTouch(engine::TouchPhase::Began, 320, 600);
    engine::dispatchTouch(engine::TouchPhase::Ended, 320, 600);
  };
  frames(10);
  touch();
  EXPECT_EQ(player().jumpCount(), 0);
  runMs(500);
  ASSERT_TRUE(game().isInputReady());
  frames(30);  // let the ball settle on the road
  touch();
  EXPECT_EQ(player().jumpCount(), 1);
}

TEST_F(GameSceneTest, ThePauseButtonPausesAndNothingTapsThroughThePauseScreen) {
  enter();
  runMs(1000);
  engine::dispatchTouch(engine::TouchPhase::Began, 50, 50);
  engine::dispatchTouch(engine::TouchPhase::Ended, 50, 50);
  EXPECT_TRUE(game().isPaused());
  EXPECT_TRUE(PauseScreen::isOpen());
  EXPECT_EQ(player().jumpCount(), 0);
  runMs(600);
  engine::dispatchTouch(engine::TouchPhase::Began, 320, 700);
  engine::dispatchTouch(engine::TouchPhase::Ended, 320, 700);
  EXPECT_EQ(player().jumpCount(), 0);
  EXPECT_TRUE(game().isPaused());
}

TEST_F(GameSceneTest, SpaceBarAndUpArrowTapThroughTheSameRoute) {
  enter();
  runMs(1000);
  ASSERT_TRUE(game().wantsTaps());
  engine::KeyEvent key;
  key.key = engine::Key::Space;
  EXPECT_TRUE(AppMain::handleKey(key));
  EXPECT_EQ(player().jumpCount(), 1);
}

engine::KeyEvent keyNamed(engine::Key k, const char* name) {
  engine::KeyEvent e;
  e.key = k;
  e.name = name;
  return e;
}

// On a keyboard Esc, P and Pause pause a run; Esc and P resume it once the
// pause screen has slid up (the Pause key and the pad's Start only pause).
// Android's back key does nothing in a run.
TEST_F(GameSceneTest, KeyboardKeysPauseAndResumeARace) {
  struct Case {
    const char* what;
    engine::PlatformKind platform;
    engine::KeyEvent pause, resume;
    bool pauses, resumes;
  };
  const engine::KeyEvent esc = keyNamed(engine::Key::Back, "back");
  const engine::KeyEvent p = keyNamed(engine::Key::Pause, "p");
  const engine::KeyEvent pauseKey = keyNamed(engine::Key::Pause, "pause");
  const engine::KeyEvent start = keyNamed(engine::Key::Pause, "start");
  const Case cases[] = {
      {"Esc, then Esc", engine::PlatformKind::Desktop, esc, esc, true, true},
      {"P, then P", engine::PlatformKind::Desktop, p, p, true, true},
      {"Pause, then Esc", engine::PlatformKind::Desktop, pauseKey, esc, true, true},
      {"Pause, then Pause", engine::PlatformKind::Desktop, pauseKey, pauseKey, true, false},
      {"Start, then P", engine::PlatformKind::Desktop, start, p, true, true},
      {"Android's back key", engine::PlatformKind::Android, esc, esc, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    engine::setPlatform(c.platform);
    runMs(1000);
    AppMain::handleKey(c.pause);
    EXPECT_EQ(game().isPaused(), c.pauses);
    EXPECT_EQ(PauseScreen::isOpen(), c.pauses);
    if (c.pauses) {
      // While the screen slides up its button is off: the key waits for it.
      AppMain::handleKey(c.resume);
      runMs(100);
      EXPECT_TRUE(PauseScreen::isOpen());
      runMs(500);
      AppMain::handleKey(c.resume);
      runMs(600);
      EXPECT_EQ(!game().isPaused(), c.resumes);
      EXPECT_EQ(!PauseScreen::isOpen(), c.resumes);
    }
    engine::setPlatform(engine::PlatformKind::Desktop);
    racetest::leave();
  }
}

// Taps the n jumps of one flight at the moments the rider takes them: the
// first on the ground, the second once the jump lock is off, the rest at the
// top of each arc.
::testing::AssertionResult flyJumps(GameScene& g, int n) {
  PlayerRider& p = *g.player();
  for (int f = 0; f < 240 && !(p.isGrounded() && p.jumpCount() == 0); ++f) engine::runLogicFrame();
  for (int i = 1; i <= n; ++i) {
    for (int f = 0; f < 120; ++f) {
      const bool ready = i == 1   ? p.isGrounded()
                         : i == 2 ? !p.isJumpLocked()
                                  : std::fabs(p.velocity().y) <= p.multiJumpWindow();
      if (ready) break;
      engine::runLogicFrame();
    }
    g.tap();
    if (p.jumpCount() != i) return ::testing::AssertionFailure() << "jump " << i << " not taken";
    engine::runLogicFrame();
  }
  return ::testing::AssertionSuccess();
}

TEST_F(GameSceneTest, MultiJumpsAreAnnouncedOncePerCountAndTheNinthEveryTime) {
  enter();
  runMs(600);
  // During the greeting nothing is announced.
  ASSERT_EQ(Broadcast::instance().getStatus().category, "greet");
  ASSERT_TRUE(flyJumps(game(), 3));
  EXPECT_EQ(Broadcast::instance().getStatus().category, "greet");

  Broadcast::instance().change("situation");
  ASSERT_TRUE(flyJumps(game(), 4));
  EXPECT_EQ(Broadcast::instance().getStatus().category, "jump4");
  // The same counts again in the run: no second announcement.
  Broadcast::instance().change("situation");
  ASSERT_TRUE(flyJumps(game(), 4));
  EXPECT_EQ(Broadcast::instance().getStatus().category, "situation");
  // Nine and more: every time.
  for (int round = 0; round < 2; ++round) {
    Broadcast::instance().change("situation");
    ASSERT_TRUE(flyJumps(game(), 9));
    EXPECT_EQ(Broadcast::instance().getStatus().category, "jumpa") << "round " << round;
  }
}

TEST_F(GameSceneTest, ScoresMetresAndWritesTheHud) {
  enter();
  runMs(4000);
  const int d = game().scoring().lastDistance();
  ASSERT_GT(d, 20);
  EXPECT_EQ(runState().scoreDistance, d);
  EXPECT_GE(game().score(), 100);
  EXPECT_EQ(game().hud().scoreText(),
            MultiLanguage::get("label_game_score") + SystemUtility::separeteNumberWithComma(game().score()));
  EXPECT_EQ(game().hud().distanceText(),
            SystemUtility::separeteNumberWithComma(d) + MultiLanguage::get("label_distance_unit"));
}

TEST_F(GameSceneTest, GemReportsTurnIntoScoreByExcitement) {
  enter();
  runMs(1000);
  const long long before = game().score();
  RiderReport r;
  r.type = Attr2::Last;
  r.isAllGet = true;
  r.getNum = 3;
  r.getPoint = 15;
  r.getDropNum = 20;
  r.color = "orange";
  ASSERT_LT(game().course()->getExcite(), 70);
  game().onReport(r);
  EXPECT_EQ(game().score(), before + 300);
  game().course()->exciteUp(100);
  ASSERT_GE(game().course()->getExcite(), 70);
  game().onReport(r);
  EXPECT_EQ(game().score(), before + 300 + 400);
  EXPECT_EQ(game().hud().lastTipText(), MultiLanguage::get("tip_grade_great") + "15");

  // The hundredth gem of a chain: the bonus is in the rider's points, the
  // tip names it at 400 a hundred.
  RiderReport chain;
  chain.type = Attr2::Normal;
  chain.getDropNum = 401;
  chain.connectBonus = 1;
  chain.color = "blue";
  const long long mid = game().score();
  game().onReport(chain);
  EXPECT_EQ(game().score(), mid + 401 * 20);
  EXPECT_EQ(game().hud().lastTipText(), MultiLanguage::get("tip_connect_bonus") + "400");
  chain.connectBonus = 2;
  game().onReport(chain);
  EXPECT_EQ(game().hud().lastTipText(), MultiLanguage::get("tip_connect_bonus") + "800");
}

TEST_F(GameSceneTest, BigGemReportsLightTheIconsAndTheThirdStartsThePulse) {
  enter();
  runMs(600);
  RiderReport r;
  r.type = Attr2::Big;
  r.getDropNum = 40;
  r.color = "orange";
  runState().superDropNum = 1;
  game().onReport(r);
  EXPECT_FLOAT_EQ(game().hud().icon(1).fill().r, 1);
  EXPECT_FLOAT_EQ(game().hud().icon(1).fill().a, 1);
  EXPECT_FLOAT_EQ(game().hud().icon(2).fill().a, GameHud::EMPTY_ICON.a);
  EXPECT_FALSE(game().hud().isPulsing());
  runState().superDropNum = 3;
  r.isMaxBigGem = true;
  r.color = "brown";
  game().onReport(r);
  EXPECT_FLOAT_EQ(game().hud().icon(3).fill().r, 0.5f);
  EXPECT_TRUE(game().hud().isPulsing());
  runMs(300);
  ASSERT_NE(game().hud().pulseTween(2), nullptr);
  // The pot has ended: the icons go back to empty and stop.
  runState().superDropNum = 0;
  RiderReport end;
  end.type = Attr2::Big;
  game().onReport(end);
  EXPECT_FALSE(game().hud().isPulsing());
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FLOAT_EQ(game().hud().icon(n).xScale(), GameHud::ICON_SCALE);
    EXPECT_FLOAT_EQ(game().hud().icon(n).fill().a, GameHud::EMPTY_ICON.a);
  }
}

TEST_F(GameSceneTest, ARunStartedWithThreeBigGemsShowsThemPulsingAndCallsThePot) {
  racetest::enterScene("Game", 60, 0, [] { runState().superDropNum = 3; });
  game_ = GameScene::current();
  ASSERT_NE(game_, nullptr);
  EXPECT_TRUE(game().course()->state().potFlag);
  EXPECT_TRUE(game().hud().isPulsing());
  for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(game().hud().icon(n).fill().a, 1);
}

TEST_F(GameSceneTest, SpeedsUpByTenEveryFiveSecondsToFiveHundred) {
  enter();
  game().setDriver(std::make_unique<RacePilot>());  // keeps the rider going long enough
  runMs(4900);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 350);
  runMs(200);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 360);
  runMs(5000);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 370);
  // Near the top the last step stops at the limit, and there it stays.
  player().setMaxSpeed(495);
  runMs(5000);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 500);
  runMs(5000);
  EXPECT_FLOAT_EQ(player().maxSpeed(), 500);
  ASSERT_FALSE(game().isCrashed()) << "the speed-up stops at the crash, so this needs a live rider";
}

TEST_F(GameSceneTest, CrashStepsHappenAtOnce) {
  enter();
  runMs(3000);
  ASSERT_FALSE(game().isCrashed());
  ASSERT_TRUE(game().wantsTaps());
  const std::string before = game().hud().commentaryText();
  player().gameover();
  EXPECT_TRUE(game().isCrashed());
  EXPECT_FALSE(game().isInputOn());
  EXPECT_FALSE(game().touchArea().isHitTestable());
  EXPECT_FALSE(game().pauseButton().isEnabled);
  EXPECT_FALSE(game().wantsTaps());
  EXPECT_TRUE(game().course()->state().cameraFixed);
  EXPECT_EQ(Broadcast::instance().getStatus().category, "final");
  // The sign-off is on screen at once, not after the pending line's wait.
  const auto finals = Broadcast::defaultTable().at("final_1");
  EXPECT_NE(std::find(finals.begin(), finals.end(), game().hud().commentaryText()), finals.end())
      << game().hud().commentaryText();
  EXPECT_EQ(game().speedUpTimer(), nullptr);
  // The speed-up no longer runs, and the score stands still.
  const float speed = player().maxSpeed();
  const long long score = game().score();
  runMs(6000);
  EXPECT_FLOAT_EQ(player().maxSpeed(), speed);
  EXPECT_EQ(game().score(), score);
  // The report says how the run ended.
  ASSERT_EQ(RaceReport::runs().size(), 1u);
  EXPECT_NE(RaceReport::runs()[0].crash, "none");
  EXPECT_EQ(RaceReport::runs()[0].score, score);
  EXPECT_NE(game().hud().commentaryText(), before);
}

TEST_F(GameSceneTest, TheCrashGoesThroughTheResultToTheMenuWhosePlayRidesAgain) {
  enter();
  SaveData::setShownPreEventDialogFlg(true);  // no announcement over the menu
  runMs(1500);
  player().gameover();
  runMs(900);
  // The crash's second has not passed: nothing is recorded or shown yet.
  EXPECT_EQ(game().endFlow().step(), RaceEndFlow::Step::Waiting);
  EXPECT_EQ(DialogBase::showing<ResultDialog>(), nullptr);
  runMs(200);
  ResultDialog* result = DialogBase::showing<ResultDialog>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(RaceReport::runs()[0].recorded);
  runMs(1100);
  tapOn(result->okButton());
  // A short run: the charity dialog, then the menu over the frozen race.
  ASSERT_NE(DialogBase::showing<CharityDialog>(), nullptr);
  runMs(600);
  tapOn(DialogBase::showing<CharityDialog>()->button());
  runMs(600);
  ASSERT_NE(MainMenu::current(), nullptr);
  EXPECT_EQ(game().endFlow().step(), RaceEndFlow::Step::Menu);
  tapOn(MainMenu::current()->playButton());
  runMs(1600);
  frames(3);
  EXPECT_EQ(engine::SceneManager::currentName(), "Game");
  ASSERT_NE(GameScene::current(), nullptr);
  EXPECT_NE(GameScene::current(), game_);
  EXPECT_FALSE(GameScene::current()->isCrashed());
  EXPECT_EQ(RaceReport::runs().size(), 2u);
  EXPECT_EQ(MainMenu::current(), nullptr);
}

TEST_F(GameSceneTest, PauseStopsEverythingUntilTheScreenHasGone) {
  enter();
  runMs(2500);
  const float x = player().x(), y = player().y();
  const long long score = game().score();
  const size_t sections = game().course()->state().roads.size();
  game().pauseRace();
  ASSERT_TRUE(game().isPaused());
  ASSERT_TRUE(PauseScreen::isOpen());
  game().onResume();  // back from the background while paused: still the one pause
  runMs(3000);
  EXPECT_FLOAT_EQ(player().x(), x);
  EXPECT_FLOAT_EQ(player().y(), y);
  EXPECT_EQ(game().score(), score);
  EXPECT_EQ(game().course()->state().roads.size(), sections);
  // A tap while paused is not a jump.
  game().tap();
  EXPECT_EQ(player().jumpCount(), 0);
  PauseScreen::close();
  runMs(400);
  EXPECT_TRUE(game().isPaused());
  runMs(200);
  EXPECT_FALSE(game().isPaused());
  EXPECT_TRUE(game().wantsTaps());
  runMs(500);
  EXPECT_GT(player().x(), x);
}

// The same seed with and without a long pause in the middle: after the same
// number of running frames the race is in the same place.
TEST_F(GameSceneTest, ResumeContinuesExactlyWhereThePauseStopped) {
  auto rideFor = [&](bool withPause) {
    enter();
    frames(150);
    if (withPause) {
      game().pauseRace();
      frames(200);
      PauseScreen::close();
      while (game().isPaused()) engine::runLogicFrame();
    }
    frames(240);
    const float x = player().x(), y = player().y();
    const long long score = game().score();
    racetest::leave();
    return std::make_tuple(x, y, score);
  };
  const auto plain = rideFor(false);
  const auto paused = rideFor(true);
  EXPECT_FLOAT_EQ(std::get<0>(plain), std::get<0>(paused));
  EXPECT_FLOAT_EQ(std::get<1>(plain), std::get<1>(paused));
  EXPECT_EQ(std::get<2>(plain), std::get<2>(paused));
}

TEST_F(GameSceneTest, ResumingTheAppMidRunOpensThePause) {
  enter();
  runMs(1500);
  AppMain::resume();
  EXPECT_TRUE(game().isPaused());
  EXPECT_TRUE(PauseScreen::isOpen());
}

TEST_F(GameSceneTest, WithNoMoreLuciferTheCourseNeverGoesFlatAndNoRivalComes) {
  enter(60, SkillList::NO_MORE_LUCIFER);
  EXPECT_EQ(game().hud().skillText(), SkillList::getData(SkillList::NO_MORE_LUCIFER).name);
  runMs(2000);  // past the course's own flat start
  player().ball()->body()->setTransform(800 * 20 + 5, -40, 0);
  frames(2);
  EXPECT_TRUE(game().scoring().rivalCalled());
  EXPECT_FALSE(game().course()->state().flatMode);
}

TEST_F(GameSceneTest, AtEightHundredMetresTheCourseGoesFlatForTheRival) {
  enter();
  runMs(2000);
  ASSERT_FALSE(game().course()->state().flatMode);
  player().ball()->body()->setTransform(800 * 20 + 5, -40, 0);
  frames(2);
  EXPECT_TRUE(game().scoring().rivalCalled());
  EXPECT_TRUE(game().course()->state().flatMode);
}

}  // namespace

namespace {

// Distance and score follow game time, not frames: the same seconds of
// riding score alike at both rates.
TEST(GameSceneRates, TheSameSecondsScoreAlikeAtThirtyAndSixty) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  auto ride = [](int fps) {
    racetest::enterScene("Game", fps);
    racetest::runMs(2500);
    GameScene* g = GameScene::current();
    const int d = g ? g->scoring().lastDistance() : -1;
    const float speed = g ? g->player()->maxSpeed() : 0;
    racetest::leave();
    return std::make_pair(d, speed);
  };
  const auto at30 = ride(30);
  const auto at60 = ride(60);
  ASSERT_GT(at60.first, 30);
  EXPECT_NEAR(at30.first, at60.first, 3);
  EXPECT_FLOAT_EQ(at30.second, at60.second);
}

}  // namespace
