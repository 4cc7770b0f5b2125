#pragma once
// The frame-rate warning: changing it restarts the game (in place where
// engine::restartsInPlace(), else the player starts it again), and the new
// launch uses the other rate. OK reports "reboot" and nothing else (the
// dialog stays; the settings dialog stores the rate and exits). Not now,
// or the back key, closes it and reports "closed".
#include <memory>

#include "ui/Dialog.h"

class FPSDialog : public DialogBase {
 public:
  FPSDialog(engine::Group& parent, DialogListener listener);
  static FPSDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<FPSDialog>(parent, std::move(listener));
  }

  DrawUtility::Button& okButton() { return *ok_; }
  DrawUtility::Button& notNowButton() { return *notNow_; }

 private:
  std::shared_ptr<DrawUtility::Button> ok_, notNow_;
};
