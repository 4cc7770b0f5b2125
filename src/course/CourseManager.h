#pragma once
// The course of a race: the endless road ahead of the riders, the decisions
// of what comes next, gimmicks, gems, item sections, the background, the
// camera and the excitement meter. In "title" mode it is the self-scrolling
// demo road behind the title screen.
//
// Use: construct, createBG, createRoad(640, 0), start; the race then calls
// setCameraTarget and setPlayer before its first frame. Everything the
// course starts lives in its own registries, so pause/resume/dispose act on
// all of it. Riders handed to setPlayer/setCameraTarget must outlive the
// course or be replaced (nullptr) before they go.
#include <memory>
#include <optional>
#include <string>

#include "course/CourseRider.h"
#include "course/WorldGroup.h"
#include "engine/render/Display.h"

class Broadcast;
struct CourseState;

struct CourseOptions {
  engine::GroupPtr topLayer;       // overlay above the race (blackout, cave light)
  Broadcast* broadcast = nullptr;  // the commentator; none in title mode
};

struct DecideOptions {
  // Keeps the road within this band around y = 0 (the title course uses 20).
  std::optional<float> limit;
};

class CourseManager {
 public:
  // mode is "run" or "title"; anything else throws std::invalid_argument.
  CourseManager(const std::string& mode, WorldGroupPtr world, CourseOptions options = {});
  static std::unique_ptr<CourseManager> create(const std::string& mode, WorldGroupPtr world,
                                               CourseOptions options = {}) {
    return std::make_unique<CourseManager>(mode, std::move(world), std::move(options));
  }
  ~CourseManager();
  CourseManager(const CourseManager&) = delete;
  CourseManager& operator=(const CourseManager&) = delete;

  // Appends one road segment at the road cursor and returns it.
  engine::DisplayPtr createRoad(float dx, float dy);
  // Makes one decision and realises its piece list.
  void decideCourseType(const DecideOptions& options = {});

  void start();
  void pause();
  void resume();
  void dispose();

  void setPlayer(CourseRider* rider);
  void setFlatFlg(bool on);
  void setCameraTarget(CourseRider* rider);
  void setCameraFix(bool fixed);
  void changeScale(bool zooming);
  float getCameraLimitY() const;
  engine::Group* getTopLayer() const;
  void createBG(engine::Group* parent);
  int getExcite() const;
  void exciteUp(int delta);
  void blackoutOn();
  void setDBAppearFlg(bool on);
  void setDBTimer();
  void startBirdAttack();
  void stopBirdAttack();
  void startRockAttack();
  void stopRockAttack();
  // World x of the right end of the road built so far (the road cursor).
  float getRoadEndX() const;

  // The course's whole state, for the preview, tests and benchmarks.
  CourseState& state() { return *s_; }
  const CourseState& state() const { return *s_; }

 private:
  std::unique_ptr<CourseState> s_;
};
