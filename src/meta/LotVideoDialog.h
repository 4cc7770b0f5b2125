#pragma once
// Gems for a video: offered when the player cannot pay for a draw. Yes
// shows a rewarded video and grants 10 gems whether or not one could be
// shown ("addedGems", then the dialog closes); No closes. Reports "closed".
// Where there are no videos (desktop, the browser) the gems are a gift.
#include <memory>

#include "meta/RewardedVideo.h"
#include "ui/Dialog.h"

class LotVideoDialog : public DialogBase {
 public:
  static const RewardedVideo::Offer& offer();

  LotVideoDialog(engine::Group& parent, DialogListener listener);
  static LotVideoDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<LotVideoDialog>(parent, std::move(listener));
  }

  DrawUtility::Button& yesButton() { return *yes_; }
  DrawUtility::Button& noButton() { return *no_; }

 private:
  void onYes();
  std::shared_ptr<DrawUtility::Button> yes_, no_;
};
