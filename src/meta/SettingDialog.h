#pragma once
// Settings: music and sounds on or off, the player name (through the rename
// dialog), where the frame rate may change, high or low frame rate
// (through the frame-rate dialog, which ends the app so the next launch
// uses the new rate) and, where the device can vibrate, the jump's buzz.
// Events: "willClose", then "closed".
#include <memory>

#include "ui/Dialog.h"

class SettingDialog : public DialogBase {
 public:
  static constexpr float ROW_SPACING = 120;

  SettingDialog(engine::Group& parent, DialogListener listener);
  static SettingDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<SettingDialog>(parent, std::move(listener));
  }

  DrawUtility::Button& musicButton() { return *music_; }
  DrawUtility::Button& soundButton() { return *sound_; }
  DrawUtility::Button& renameButton() { return *rename_; }
  // Null where the frame rate cannot change.
  DrawUtility::Button* fpsButton() { return fps_.get(); }
  // Null where the device cannot vibrate.
  DrawUtility::Button* vibrationButton() { return vibration_.get(); }
  // The buzz a turned-on setting gives at once, as a jump will.
  static constexpr int SAMPLE_BUZZ_MS = 15;
  DrawUtility::Button& closeButton() { return *close_; }

 private:
  void refreshCaptions();

  engine::Group* parent_;
  std::shared_ptr<DrawUtility::Button> music_, sound_, rename_, fps_, vibration_, close_;
};
