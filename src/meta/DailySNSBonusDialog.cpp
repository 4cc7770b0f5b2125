/*
 * Shows one fixed message with a single button that also answers the back key; it only announces
 * and closes, so the lives themselves have to be granted elsewhere.
 */
#include "meta/DailySNSBonusDialog.h"

#include "core/MultiLanguage.h"

DailySNSBonusDialog::DailySNSBonusDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.45f);
  addMessage(MultiLanguage::get("label_sns_bonus"), -50);
  button_ = addActionButton(
      MultiLanguage::get("button_cool"), 0, 100, [this](DrawUtility::Button&) { close(); }, 1.0f, 50);
  setBackButton(button_);
  startOpening();
}

DailySNSBonusDialog& DailySNSBonusDialog::open(engine::Group& parent, DialogListener listener) {
  return DialogBase::open<DailySNSBonusDialog>(parent, std::move(listener));
}
