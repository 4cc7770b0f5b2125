#pragma once
// The race scene "Game": builds the layers, the course and the player's
// rider, turns taps into jumps, scores distance and gems, runs the HUD and
// the commentator, speeds the rider up, calls the rival in at 800 metres,
// pauses and resumes the whole race, and at the player's crash freezes
// what must stop and hands the crash to its end-of-run flow.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "core/SceneNames.h"
#include "course/CourseManager.h"
#include "course/WorldGroup.h"
#include "engine/Scene.h"
#include "engine/physics/Physics.h"
#include "race/CharaManager.h"
#include "race/RaceEndFlow.h"
#include "race/RaceReplay.h"
#include "race/RaceScoring.h"
#include "race/RaceView.h"
#include "race/RiderCourse.h"

class GameHud;
namespace DrawUtility {
class Button;
}

class GameScene : public engine::Scene {
 public:
  static constexpr const char* NAME = SceneNames::GAME;
  static constexpr double INPUT_READY_MS = 500;
  static constexpr double SPEED_UP_MS = 5000;
  static constexpr int SPEED_UP_STEP = 10;
  static constexpr double COMMENTARY_MS_PER_BYTE = 70;

  GameScene();
  ~GameScene() override;

  void create() override;
  void didShow() override;
  void destroy() override;

  // What a race's build reads before its first frame (every picture's size,
  // the tips' glyphs), a little at a time: a scene before the race calls it
  // once a frame until it answers true, so the race's own first frame does
  // not read it all at once. A race built before that reads the rest then.
  static bool prepareAhead();
  static constexpr size_t IMAGE_SIZES_A_FRAME = 24;
  static constexpr size_t GLYPHS_A_FRAME = 8;

  // A tap on the touch area (or the space bar, the up arrow, a driver's):
  // the one path into the rider's jump. Refused before input is ready, while
  // paused, and after the crash.
  void tap();
  // The pause routine: the pause button, or coming back to the app mid-run.
  void pauseRace();

  // What the input router hands the race.
  bool wantsTaps() const override { return racing_; }
  void onTap() override { tap(); }
  void onPause() override;
  void onBack() override;
  void onResume() override;
  bool isPaused() const { return paused_; }
  // Something that plays the race in place of a finger (the app gives one
  // for --autoplay; tests give their own); null for none.
  void setDriver(std::unique_ptr<RaceDriver> driver) { driver_ = std::move(driver); }
  // What a driver sees of the race this frame (needs the player).
  RaceView raceView() const;
  // The report listener given to every rider of the race.
  void onReport(const RiderReport& r);

  // Rides these taps instead of listening (a race replay being verified):
  // each at its race frame and slot, through tap(). Taps the race refuses
  // are counted, since the ride is then not the one recorded.
  void playTaps(std::vector<RaceReplay::Tap> taps);
  // The replay's taps due with this frame's input (called before the
  // frame's timers by whoever plays the replay).
  void playInputTaps();
  int refusedTaps() const { return refusedTaps_; }
  // Race frames run so far (the race loop's turns; a paused frame is none).
  int64_t raceFrame() const { return raceFrame_; }
  // The race so far as a race replay, claiming the totals given.
  RaceReplay raceReplay(long long score, int distance) const;

  // The running race scene, if any (key routing, tests).
  static GameScene* current();

  // What the scene holds, for the end of the run, the autopilot and tests.
  long long score() const { return score_.score(); }
  const RaceScore& scoring() const { return score_; }
  bool isInputReady() const { return inputReady_; }
  bool isInputOn() const { return inputOn_; }
  bool isCrashed() const { return crashed_; }
  PlayerRider* player() const { return player_.get(); }
  CharaManager* charaManager() const { return chara_.get(); }
  CourseManager* course() const { return course_.get(); }
  WorldGroup* world() const { return world_.get(); }
  engine::physics::World& physicsWorld() { return *physics_; }
  GameHud& hud() { return *hud_; }
  engine::Group& dialogLayer() { return *dialogLayer_; }
  engine::DisplayObject& touchArea() { return *touchArea_; }
  DrawUtility::Button& pauseButton() { return *pauseButton_; }
  // The end of the run: it takes over at the player's crash.
  RaceEndFlow& endFlow() { return *endFlow_; }
  TimerManager& timers() { return timers_; }
  TransitionManager& tweens() { return tweens_; }
  LoopManager& loops() { return loops_; }
  const engine::TimerPtr& speedUpTimer() const { return speedUpTimer_; }

 private:
  void buildLayers();
  void buildCourse();
  void buildPlayer();
  void buildInput();
  void setInputOn(bool on);
  void raceLoop();
  void commentatorStep();
  void changeCommentary(const std::string& category);
  void speedUp();
  void rivalRule();
  void spawnRival();
  void onGemReport(const RiderReport& r);
  void onPlayerCrash();
  void showTip(const std::string& text);
  void resumeRace();
  void setPauseAll(bool paused);
  void trackRun();
  void driverStep();

  LoopManager loops_;
  TimerManager timers_;
  TransitionManager tweens_;
  std::unique_ptr<engine::physics::World> physics_;

  engine::GroupPtr backgroundLayer_, hudLayer_, topLayer_, dialogLayer_;
  WorldGroupPtr world_;
  std::unique_ptr<CourseManager> course_;
  std::unique_ptr<CourseLink> riderCourse_;
  std::unique_ptr<CharaManager> chara_;
  std::shared_ptr<PlayerRider> player_;
  std::unique_ptr<GameHud> hud_;
  std::unique_ptr<RaceEndFlow> endFlow_;
  engine::DisplayPtr touchArea_;
  engine::DisplayPtr jumpHint_;
  std::shared_ptr<DrawUtility::Button> pauseButton_;

  RaceScore score_;
  bool inputReady_ = false;
  bool inputOn_ = false;
  bool racing_ = false;  // between the race showing and the crash: taps and pause are the race's
  bool paused_ = false;
  bool crashed_ = false;
  bool destroyed_ = false;
  bool jumpAnnounced_[9] = {};
  int rivalsSpawned_ = 0;
  engine::TimerPtr commentatorTimer_;
  engine::TimerPtr speedUpTimer_;
  size_t reportRun_ = 0;
  std::string lastSection_;
  std::unique_ptr<RaceDriver> driver_;
  std::function<void()> tapFn_;  // what a driver taps with
  int64_t raceFrame_ = 0;
  bool afterLoopSlot_ = false;         // the driver's turn in the frame
  std::vector<RaceReplay::Tap> taps_;  // every tap that reached the jump
  std::optional<std::vector<RaceReplay::Tap>> playback_;
  size_t playbackAt_ = 0;
  int refusedTaps_ = 0;
  bool playingTap_ = false;
  std::string riderName_;  // as the commentator had it at the start
  void playTapsIn(RaceReplay::Slot slot);
};
