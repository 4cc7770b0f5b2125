#pragma once
// The title scene: a self-scrolling demo course with computer riders behind
// the logo and the start button; plays the title music and keeps six demo
// riders going.
#include <memory>

#include "core/Registries.h"
#include "core/SceneNames.h"
#include "course/CourseManager.h"
#include "course/WorldGroup.h"
#include "engine/Scene.h"
#include "engine/physics/Physics.h"
#include "race/CharaManager.h"
#include "race/RiderCourse.h"

namespace DrawUtility {
class Button;
}

class Title : public engine::Scene {
 public:
  static constexpr const char* NAME = SceneNames::TITLE;
  static constexpr int DEMO_RIDERS = 6;
  static constexpr double FIRST_RIDER_MS = 1000;
  static constexpr double RIDER_EVERY_MS = 3000;
  static constexpr double RESPAWN_MS = 3000;
  // Play days after which the title shows a house advert before it starts.
  static constexpr int START_AD_AFTER_DAYS = 3;

  Title();
  ~Title() override;
  void create() override;
  void didShow() override;
  void destroy() override;
  // The back key with no dialog up: the exit, once the title is its own.
  void onBack() override;

  // The start button's action: the main menu over the title. In the browser
  // the menu's pictures come just after the title: a tap before them says
  // it is loading and opens the menu once they are in.
  void start();
  bool waitingForAssets() const { return waiting_ != nullptr; }

  CharaManager& charaManager() { return *chara_; }
  CourseManager& course() { return *course_; }
  WorldGroup& world() { return *world_; }
  DrawUtility::Button& startButton() { return *startButton_; }
  DrawUtility::Button& logo() { return *logo_; }
  int demoRidersMade() const { return demoRidersMade_; }

 private:
  void titleStart();
  bool backExits_ = false;
  void addDemoRider();

  TimerManager timers_;
  TransitionManager tweens_;
  LoopManager prepare_;   // reads ahead what the race will need, then leaves
  LoopManager waitLoop_;  // a start tapped before every picture came
  std::unique_ptr<engine::physics::World> physics_;
  engine::GroupPtr background_, interface_, menuLayer_;
  WorldGroupPtr world_;
  std::unique_ptr<CourseManager> course_;
  std::unique_ptr<CourseLink> riderCourse_;
  std::unique_ptr<CharaManager> chara_;
  std::shared_ptr<DrawUtility::Button> logo_, startButton_;
  std::shared_ptr<engine::TextObject> waiting_;
  int demoRidersMade_ = 0;
  bool started_ = false;
  bool destroyed_ = false;
};
