#include "meta/FPSDialog.h"

#include "core/MultiLanguage.h"
#include "ui/DrawUtility.h"

FPSDialog::FPSDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.95f);
  auto text = addMessage(MultiLanguage::get("label_fps_change"), -90, 30, 30);
  text->setFillColor(1, 0, 0);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), -120, 270, [this](DrawUtility::Button&) { emit(DialogEvent("reboot")); }, 1, 50);
  notNow_ = addActionButton(
      MultiLanguage::get("button_not_now"), 120, 270, [this](DrawUtility::Button&) { close(); }, 1, 50);
  setBackButton(notNow_);
  startOpening();
}
