#pragma once
// The meta game's side of --autoplay: a patient player between runs. It
// taps start on the title, closes the title's house advert once its close
// button shows, leaves each dialog with its main button once that is
// enabled (the rating prompt answers "later" by itself, and no share is
// taken), answers an alert with its first button, and taps play in the main
// menu once there is a life to play; with none it waits for the life timer.
// Once a menu visit it draws the lottery when the gems pay for a draw, and
// it takes the gold retry offer for the first missed pot of a gold chain
// (declining it along the rest of the chain).
// It leaves a paused race paused.
// Every tap goes through the touch path, as a finger's would. With --runs N
// it quits once the main menu is open after the N-th recorded run.
#include <functional>

#include "engine/render/Display.h"

class DialogBase;
class MainMenu;
namespace DrawUtility {
class Button;
}

class MetaAutopilot {
 public:
  // Frames a ready button waits before it is tapped.
  static constexpr double PATIENCE_MS = 600;

  // `titleStart` finds the title's start button while the title shows (the
  // title is the app's, above this folder); null elsewhere.
  explicit MetaAutopilot(std::function<DrawUtility::Button*()> titleStart) : titleStart_(std::move(titleStart)) {}

  // Recorded runs to play before quitting; 0 for no limit.
  static int runsWanted();
  // One frame's look at the screen (after the frame's logic).
  void step();

 private:
  void tapWhenReady(const void* target, engine::Vec2 p);
  void tapButton(DrawUtility::Button* b);
  DrawUtility::Button* choose(DialogBase& d);

  std::function<DrawUtility::Button*()> titleStart_;
  const void* target_ = nullptr;  // what the player is about to tap
  double readyMs_ = 0;
  bool down_ = false;
  engine::Vec2 at_;
  const MainMenu* drewIn_ = nullptr;  // the menu the player last drew the lottery in
};
