/*
 * Builds the settings window once, in the constructor, and from then on rewrites its captions from
 * the saved values. A tap on an on/off row flips the stored flag, saves it, refreshes the captions
 * and, when turned on, lets the player hear or feel the result. The rename and frame-rate rows
 * change nothing themselves: they open further dialogs on the same parent.
 */
#include "meta/SettingDialog.h"

#include "core/FPSManager.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "meta/FPSDialog.h"
#include "meta/RenameDialog.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

namespace {
std::string onOff(bool on) {
  return MultiLanguage::get(on ? "label_setting_on" : "label_setting_off");
}
}  // namespace

SettingDialog::SettingDialog(engine::Group& parent, DialogListener listener) : parent_(&parent) {
  begin(parent, std::move(listener));
  setReportsWillClose(true);
  const bool withFps = FPSManager::canChangeFPS();
  addFrame(1, withFps ? 1 : 0.85f);
  const float top = withFps ? -320 : -270;
  addTitle(MultiLanguage::get("title_setting"), top, 55);
  close_ = addCloseButton([this](DrawUtility::Button&) { close(); });
  setBackButton(close_);

  // Rows stack in the order row() is called, as y moves down by ROW_SPACING after each. With the
  // frame-rate row, top is -320 and the rows sit at -170, -50, 70, 190 and 310; without it they
  // start at -120.
  float y = top + 150;
  auto row = [&](auto onTap) {
    auto b = addActionButton("", 0, y, onTap, 1.2f, 45);
    y += ROW_SPACING;
    return b;
  };
  music_ = row([this](DrawUtility::Button&) {
    const bool on = !SaveData::isBGMOn();
    SaveData::setBGMFlg(on);
    SaveData::save();
    refreshCaptions();
    if (on)
      AudioManager::playBGM("title");
    else
      AudioManager::stopBGM();
  });
  sound_ = row([this](DrawUtility::Button&) {
    const bool on = !SaveData::isSEOn();
    SaveData::setSEFlg(on);
    SaveData::save();
    refreshCaptions();
    if (on) AudioManager::playSE("start");
  });
  rename_ = row([this](DrawUtility::Button&) { RenameDialog::open(*parent_, nullptr); });
  // Last, below the rows every platform has: only a phone can buzz.
  const bool withVibration = engine::canVibrate();
  if (withFps) {
    fps_ = row([this](DrawUtility::Button&) {
      FPSDialog::open(*parent_, [](const DialogEvent& e) {
        // Other events, such as a plain close, leave the frame rate alone. The rate is changed
        // before the restart is asked for.
        if (e.name != "reboot") return;
        FPSManager::changeFPS();
        // The browser's page loads again; natively the program starts
        // itself again, or closes where it cannot (a phone, a scripted run).
        engine::requestRestart();
      });
    });
  }
  if (withVibration) {
    vibration_ = row([this](DrawUtility::Button&) {
      const bool on = !SaveData::isVibrationOn();
      // setVibration() saves by itself, so no SaveData::save() follows here.
      progress().setVibration(on);
      refreshCaptions();
      if (on) engine::vibrate(SAMPLE_BUZZ_MS);
    });
  }
  // The rows were made with empty text. This reads music_, sound_ and rename_ unchecked, so it
  // must come after they are built.
  refreshCaptions();
  startOpening();
}

void SettingDialog::refreshCaptions() {
  music_->text->setText(MultiLanguage::get("button_bgm") + onOff(SaveData::isBGMOn()));
  sound_->text->setText(MultiLanguage::get("button_se") + onOff(SaveData::isSEOn()));
  rename_->text->setText(MultiLanguage::get("button_rename"));
  if (vibration_) vibration_->text->setText(MultiLanguage::get("button_vibration") + onOff(SaveData::isVibrationOn()));
  if (fps_)
    fps_->text->setText(MultiLanguage::get("button_fps") + MultiLanguage::get(FPSManager::getCurrentFPS() == 60
                                                                                  ? "label_setting_high"
                                                                                  : "label_setting_low"));
}
