#pragma once
// The repair offer: with every bike broken (no lives), one life for
// watching a video. The video network alternates with the count of videos
// asked for; when none can play, an alert says so and the life is given
// anyway. Where there are no videos (desktop, the browser) the life is a
// gift. Reports "addedLife" (the life is saved first), then "closed".
#include "meta/RewardedVideo.h"
#include "ui/Dialog.h"

class RepairDialog : public DialogBase {
 public:
  RepairDialog(engine::Group& parent, DialogListener listener);
  static RepairDialog& open(engine::Group& parent, DialogListener listener);
  // "unityad" for an even count of videos so far, "vungle" for an odd one.
  static const char* networkFor(int videoCount);
  static const RewardedVideo::Offer& offer();

  DrawUtility::Button& yesButton() { return *yes_; }
  DrawUtility::Button& noButton() { return *no_; }

 private:
  void watch();
  void grant(const char* event);

  std::shared_ptr<DrawUtility::Button> yes_, no_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the video and alert answer later
};
