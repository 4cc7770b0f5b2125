#include "race/GameScene.h"

#include <algorithm>
#include <cmath>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "core/SecretMode.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "course/Broadcast.h"
#include "course/CourseExternal.h"
#include "course/CourseState.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/ScreenFit.h"
#include "engine/runner/Replay.h"
#include "meta/MainMenu.h"
#include "progress/RaceRules.h"
#include "progress/SaveData.h"
#include "race/GameHud.h"
#include "race/PauseScreen.h"
#include "race/RaceReport.h"
#include "race/RaceState.h"
#include "services/Everyplay.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"
#include "ui/InputRouter.h"

namespace {

constexpr float START_ZOOM = 3;
constexpr float RIDER_SCREEN_Y = 650;

}  // namespace

GameScene* GameScene::current() {
  return raceState().current;
}

GameScene::GameScene() = default;

GameScene::~GameScene() {
  if (!destroyed_) destroy();
}

void GameScene::create() {
  raceState().current = this;
  // The driver taps as a key or a finger does: through the router to onTap.
  tapFn_ = [] { inputRouter().tap(); };
  // The day's race is the same for everyone: the random source starts from
  // its seed here, so nothing drawn in the menus, the title or an earlier
  // race changes it.
  if (runState().isDaily) engine::seedRandom(runState().raceSeed);
  riderName_ = commentatorPlayerName();
  RaceReport::install();
  reportRun_ = RaceReport::beginRun();
  RaceReport::run(reportRun_).gameMode = std::string(gameModeName(runState().gameMode));

  physics_ = std::make_unique<engine::physics::World>();
  physics_->setGravity(0, 50);
  physics_->start();
  // Looked up in the race's build, not in the frame that first needs them:
  // the pictures' sizes and the tips' font with its glyphs (each read once;
  // the title and its menu read them ahead, a piece a frame).
  engine::preloadImageSizes();
  engine::fonts::warm(GameHud::TIP_FONT_SIZE);

  buildLayers();
  endFlow_ = std::make_unique<RaceEndFlow>(
      *dialogLayer_,
      [this] {
        return RaceEndFlow::Totals{score_.score(), score_.lastDistance()};
      },
      reportRun_);
  // Under the menu the race is a picture: its score, commentary and skill
  // name would show through round the menu's panels.
  endFlow_->setMenuOpening([this] {
    if (hudLayer_) hudLayer_->setVisible(false);
  });
  endFlow_->setRaceReplaySource([this](const RaceEndFlow::Totals& t) { return raceReplay(t.score, t.distance); });
  buildCourse();

  hud_ = std::make_unique<GameHud>(*hudLayer_, timers_, tweens_);
  hud_->build(RaceRules::skillNo(), SecretMode::isSecretSound(), SecretMode::getSecretBGMode(),
              runState().superDropNum);
  if (runState().superDropNum >= GameConst::MAX_BIG_GEM) {
    course_->setDBAppearFlg(true);
    hud_->startPulse();
  }

  Broadcast::instance().init("greet");
  commentatorTimer_ = timers_.set(2000, [this](const engine::TimerEvent&) { commentatorStep(); });

  buildPlayer();

  speedUpTimer_ = timers_.set(
      SPEED_UP_MS, [this](const engine::TimerEvent&) { speedUp(); }, 0);

  world_->setY(RIDER_SCREEN_Y - player_->y() * world_->yScale());
  course_->setCameraTarget(player_.get());
  course_->setPlayer(player_.get());

  timers_.set(INPUT_READY_MS, [this](const engine::TimerEvent&) { inputReady_ = true; });

  buildInput();
  setInputOn(false);

  loops_.add([this] { raceLoop(); });
  // A driver looks at the race where the autopilot always has: after the
  // race's own loop, before the world steps.
  loops_.add([this] {
    afterLoopSlot_ = true;
    if (playback_)
      playTapsIn(RaceReplay::Slot::AfterLoop);
    else if (!(engine::options().autoplayMetres && score_.lastDistance() >= *engine::options().autoplayMetres))
      driverStep();
    afterLoopSlot_ = false;
  });

  static const char* const TRACKS[] = {"pazuno", "pazuno2", "pazuno3"};
  AudioManager::playBGM(TRACKS[engine::random(0, 2)]);
}

bool GameScene::prepareAhead() {
  if (!engine::preloadImageSizes(IMAGE_SIZES_A_FRAME)) return false;
  return engine::fonts::warm(GameHud::TIP_FONT_SIZE, GLYPHS_A_FRAME);
}

RaceView GameScene::raceView() const {
  RaceView v{*player_, course_->state(), *world_, *physics_};
  v.forceScale = chara_->forceScale();
  v.higherJumps = RaceRules::skillNo() == SkillList::HIGHER_JUMPS;
  v.fallLimitY = Rider::fallLine(course_->getCameraLimitY());
  v.running = !crashed_ && !paused_ && inputReady_;
  return v;
}

void GameScene::driverStep() {
  if (!driver_ || !player_) return;
  driver_->step(raceView(), tapFn_);
}

void GameScene::buildLayers() {
  backgroundLayer_ = engine::newGroup(&view());
  world_ = WorldGroup::create(&view(), physics_.get());
  world_->defaultScale = 1;
  world_->scale = START_ZOOM;
  world_->setScale(START_ZOOM);
  hudLayer_ = engine::newGroup(&view());
  topLayer_ = engine::newGroup(&view());
  dialogLayer_ = engine::newGroup(&view());
  // The camera eases the zoom from 3 down to ordinary riding once this is set.
  timers_.set(1000, [this](const engine::TimerEvent&) { world_->scale = world_->defaultScale; });
}

void GameScene::buildCourse() {
  CourseOptions opt;
  opt.topLayer = topLayer_;
  opt.broadcast = &Broadcast::instance();
  course_ = CourseManager::create("run", world_, opt);
  course_->createBG(backgroundLayer_.get());
  course_->createRoad(640, 0);
  course_->start();
  riderCourse_ = std::make_unique<CourseLink>(*course_);
}

void GameScene::buildPlayer() {
  chara_ = std::make_unique<CharaManager>();
  player_ = chara_->addPlayer(*world_, *riderCourse_, [this](const RiderReport& r) { onReport(r); });
  player_->setMaxSpeed(GameConst::PLAYER_BASIC_SPEED);
}

void GameScene::buildInput() {
  auto area = engine::newRect(hudLayer_.get(), 320, 480, 640, 960);
  // The whole screen is the race's, however tall or wide.
  engine::fitToScreen(area, engine::Fit::Stretch);
  area->setAlpha(0);
  area->setTouchListener([this](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) tap();
    return true;  // every touch on the area is the race's
  });
  area->name = "touchArea";
  touchArea_ = area;

  auto hint = engine::newImage(hudLayer_.get(), "jumpbutton.png", 320, 750);
  engine::TweenParams fade;
  fade.alpha = 0;
  fade.time = 8000;
  tweens_.to(hint, fade);
  engine::fitToScreen(hint, engine::Fit::Bottom);
  jumpHint_ = hint;

  pauseButton_ = DrawUtility::newCircleButton(hudLayer_.get(), "pause", 50, 50, 0.5f, 0.5f,
                                              [this](DrawUtility::Button&) { pauseRace(); });
  // The keys keep the jump: Start pauses, not a ring on this button.
  pauseButton_->keyFocusable = false;
  engine::fitToScreen(pauseButton_, engine::Fit::TopLeft);
}

void GameScene::setInputOn(bool on) {
  inputOn_ = on;
  touchArea_->setHitTestable(on);
  pauseButton_->isEnabled = on;
}

void GameScene::didShow() {
  if (crashed_) return;
  if (runState().gameMode == GameMode::Gold)
    hud_->showPopup(runState().superDropNum == GameConst::MAX_BIG_GEM ? "toast_gold_pot.png" : "toast_gold_mode.png");
  setInputOn(true);
  racing_ = true;
  Everyplay::startRecoding();
}

void GameScene::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (raceState().current == this) raceState().current = nullptr;
  if (!crashed_ && course_) trackRun();
  racing_ = false;
  PauseScreen::dismiss();
  if (endFlow_) endFlow_->dispose();
  MainMenu::dismiss();
  if (chara_) chara_->dispose();
  if (course_) course_->dispose();
  tweens_.cancelAll();
  timers_.cancelAll();
  loops_.clearAll();
}

void GameScene::tap() {
  if (!inputReady_ || !inputOn_ || paused_ || crashed_ || !player_) return;
  // A replay's own taps are the only ones while it plays.
  if (playback_ && !playingTap_) return;
  taps_.push_back({raceFrame_, afterLoopSlot_ ? RaceReplay::Slot::AfterLoop : RaceReplay::Slot::Input});
  const PlayerRider::JumpResult j = player_->jump();
  if (!j.jumped || j.count < 3) return;
  if (Broadcast::instance().getStatus().category == "greet") return;
  if (j.count <= 8) {
    if (jumpAnnounced_[j.count]) return;
    jumpAnnounced_[j.count] = true;
    changeCommentary("jump" + std::to_string(j.count));
  } else {
    changeCommentary("jumpa");
  }
}

void GameScene::commentatorStep() {
  const Broadcast::Line line = Broadcast::instance().get();
  hud_->setCommentary(line.text);
  // An empty line still waits one byte's time, so the commentator never
  // spins on a frame-by-frame timer.
  commentatorTimer_ = timers_.set(static_cast<double>(std::max<size_t>(line.length, 1)) * COMMENTARY_MS_PER_BYTE,
                                  [this](const engine::TimerEvent&) { commentatorStep(); });
}

void GameScene::changeCommentary(const std::string& category) {
  Broadcast::instance().change(category);
}

void GameScene::speedUp() {
  const float s = player_->maxSpeed();
  if (s < GameConst::PLAYER_MAX_SPEED)
    player_->setMaxSpeed(std::min<float>(s + SPEED_UP_STEP, GameConst::PLAYER_MAX_SPEED));
}

void GameScene::playTaps(std::vector<RaceReplay::Tap> taps) {
  playback_ = std::move(taps);
  playbackAt_ = 0;
  refusedTaps_ = 0;
}

void GameScene::playInputTaps() {
  // A paused race runs no frame of its own: its taps wait with it.
  if (playback_ && !paused_) playTapsIn(RaceReplay::Slot::Input);
}

void GameScene::playTapsIn(RaceReplay::Slot slot) {
  const std::vector<RaceReplay::Tap>& taps = *playback_;
  while (playbackAt_ < taps.size() && taps[playbackAt_].frame == raceFrame_ && taps[playbackAt_].slot == slot) {
    ++playbackAt_;
    const size_t before = taps_.size();
    playingTap_ = true;
    tap();
    playingTap_ = false;
    if (taps_.size() == before) ++refusedTaps_;
  }
  // A tap the race never came to (its frame passed while refused) counts too.
  while (playbackAt_ < taps.size() && (taps[playbackAt_].frame < raceFrame_ ||
                                       (taps[playbackAt_].frame == raceFrame_ && taps[playbackAt_].slot < slot))) {
    ++playbackAt_;
    ++refusedTaps_;
  }
}

RaceReplay GameScene::raceReplay(long long score, int distance) const {
  RaceReplay r;
  r.game = engine::gameVersion();
  r.fps = engine::fps();
  r.seed = runState().raceSeed;
  r.date = runState().dailyDate;
  r.name = riderName_;
  r.frames = raceFrame_;
  r.taps = taps_;
  r.distance = distance;
  r.score = score;
  return r;
}

void GameScene::raceLoop() {
  ++raceFrame_;
  if (crashed_ || !player_) return;
  const int d = RaceScoring::metresAt(player_->x());
  runState().scoreDistance = d;
  const RaceScore::Step step = score_.advance(d, course_->getExcite());
  if (step.scored) hud_->setScore(score_.score(), d);
  if (step.milestone > 0)
    hud_->showDistance(std::to_string(step.milestone) + MultiLanguage::get("toast_achieved_distance"));
  if (step.rivalDue) rivalRule();
  trackRun();
}

void GameScene::rivalRule() {
  if (RaceRules::skillNo() == SkillList::NO_MORE_LUCIFER) return;
  course_->setFlatFlg(true);
  timers_.set(3000, [this](const engine::TimerEvent&) {
    timers_.set(1000, [this](const engine::TimerEvent&) {
      if (crashed_) return;
      changeCommentary("rival");
      if (commentatorTimer_) timers_.cancel(commentatorTimer_);
      commentatorStep();
      spawnRival();
    });
    timers_.set(2000, [this](const engine::TimerEvent&) { course_->setFlatFlg(false); });
  });
}

void GameScene::spawnRival() {
  chara_->spawnRaceRival(*world_, *riderCourse_, player_, [this](const RiderReport& r) { onReport(r); });
  ++rivalsSpawned_;
}

void GameScene::onReport(const RiderReport& r) {
  if (r.action == RiderAction::GetDrop) {
    if (r.charaType == CharaType::Player) onGemReport(r);
    return;
  }
  if (r.charaType == CharaType::Player) {
    onPlayerCrash();
  } else if (r.charaType == CharaType::Enemy) {
    timers_.set(3000, [this](const engine::TimerEvent&) {
      if (!crashed_) spawnRival();
    });
  }
}

void GameScene::onGemReport(const RiderReport& r) {
  if (r.type == Attr2::Big) {
    const int held = runState().superDropNum;
    if (held == 0) {
      hud_->resetIcons();  // the magic pot has ended
    } else if (held < GameConst::MAX_BIG_GEM || r.isMaxBigGem) {
      const engine::Color c = GameHud::gemColor(r.color);
      hud_->setIconHeld(held, c);
      hud_->flashIcon(held, c);
    }
    if (r.isMaxBigGem) {
      hud_->showPopup(runState().gameMode == GameMode::Gold ? "toast_gold_pot.png" : "toast_magic_pot.png");
      hud_->startPulse();
    }
  }
  if (r.connectBonus)
    showTip(MultiLanguage::get("tip_connect_bonus") + std::to_string(*r.connectBonus * GameConst::GEM_CONNECT_BONUS));
  if (r.isAllGet && r.getNum && r.getPoint)
    showTip(MultiLanguage::get(RaceScoring::gradeKey(*r.getNum)) + std::to_string(*r.getPoint));
  if (r.getDropNum) score_.addGems(*r.getDropNum, course_->getExcite(), player_->landingCount());
}

void GameScene::showTip(const std::string& text) {
  // Just above the rider's head, wherever the camera has it on screen.
  const engine::Vec2 p = player_->ball()->localToContent(0, 0);
  hud_->showTip(text, p.x, p.y - player_->screenHeight() / 2 - 20);
}

void GameScene::onPlayerCrash() {
  if (crashed_) return;
  crashed_ = true;
  setInputOn(false);
  racing_ = false;
  course_->setCameraFix(true);
  changeCommentary("final");
  if (commentatorTimer_) timers_.cancel(commentatorTimer_);
  commentatorStep();
  if (speedUpTimer_) timers_.cancel(speedUpTimer_);
  speedUpTimer_ = nullptr;

  RaceReport::Run& run = RaceReport::run(reportRun_);
  trackRun();
  // Out below the camera's limit, or stopped by what it hit.
  run.crash = player_->isPinned()                                          ? "pinned"
              : player_->y() > Rider::fallLine(course_->getCameraLimitY()) ? "fell"
                                                                           : "blocked";

  endFlow_->onCrash();
}

void GameScene::trackRun() {
  RaceReport::Run& run = RaceReport::run(reportRun_);
  run.distance = score_.lastDistance();
  run.score = score_.score();
  run.bigGems = runState().superDropCnt;
  run.rivals = rivalsSpawned_;
  const auto& section = course_->state().section;
  const std::string kind = section ? section->kind : std::string();
  if (kind != lastSection_) {
    if (!kind.empty()) run.itemSections.push_back(kind);
    lastSection_ = kind;
  }
  // A section counts as entered once the rider has reached its box.
  const bool inSection = section && section->endDistance && !section->startDistance;
  const std::string stretch = inSection ? section->kind : std::string("road");
  if (run.stretches.empty() || run.stretches.back() != stretch) run.stretches.push_back(stretch);
}
