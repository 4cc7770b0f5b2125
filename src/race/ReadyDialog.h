#pragma once
// The last step of a gold continue: "READY???" and one button. The button
// prepares the run state (one more continue, a fresh run in gold mode with
// that many big gems collected, at most three, keeping the free-life mark),
// spins and swells the gold heart and restarts the race through the retry
// bounce. It has no listener: it ends in the scene change. The back key
// does nothing while it shows.
#include <memory>

#include "ui/Dialog.h"

class ReadyDialog : public DialogBase {
 public:
  static constexpr double SPIN_MS = 500, SWELL_MS = 1000;
  static constexpr float HEART_SCALE = 0.4f;
  static constexpr float SWELL_SCALE = 10;

  explicit ReadyDialog(engine::Group& parent);
  static ReadyDialog& open(engine::Group& parent) { return DialogBase::open<ReadyDialog>(parent); }

  // The run state of the continue, as the ready button sets it.
  static void prepareContinue();

  DrawUtility::Button& readyButton() { return *ready_; }
  engine::ImageObject& heart() { return *heart_; }

 private:
  void onReady();
  std::shared_ptr<DrawUtility::Button> ready_;
  std::shared_ptr<engine::ImageObject> heart_;
};
