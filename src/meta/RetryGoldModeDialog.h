#pragma once
// The gold retry offer, after a gold run in which the pot was never ridden:
// the pot as it stands with "missed" over it, and a video for another go
// with a head start of big gems (one, two, then all three along a chain of
// retries). Reports once, after closing: "retry" (the video was watched, or
// could not be shown) or "canceled". The opener then opens the race's
// retry-ready dialog on "retry"; nothing of the missed run is recorded.
#include <memory>

#include "meta/GoldPotView.h"
#include "meta/RewardedVideo.h"
#include "ui/Dialog.h"

class RetryGoldModeDialog : public DialogBase {
 public:
  static const RewardedVideo::Offer& offer();
  // The red line's text key for a continue count: 0, 1, then 2 or more.
  static std::string retryLineKey(int continueCount);

  RetryGoldModeDialog(engine::Group& parent, DialogListener listener);
  static RetryGoldModeDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<RetryGoldModeDialog>(parent, std::move(listener));
  }

  DrawUtility::Button& retryButton() { return *retry_; }
  DrawUtility::Button& noRetryButton() { return *noRetry_; }
  GoldPotView& pot() { return *view_; }
  // Where the layout is checked: the frame and the red line.
  engine::DisplayObject& frame() { return *frame_; }
  engine::DisplayObject& askLine() { return *ask_; }
  engine::DisplayObject& giftLine() { return *gift_; }

 private:
  void onRetry();

  std::string outcome_ = "canceled";
  std::unique_ptr<GoldPotView> view_;
  std::shared_ptr<DrawUtility::Button> retry_, noRetry_;
  std::shared_ptr<engine::DisplayObject> frame_;
  std::shared_ptr<DrawUtility::ShadowText> ask_, gift_;
};
