#pragma once
// Announces the lives the first completed share of the day has earned.
#include "ui/Dialog.h"

class DailySNSBonusDialog : public DialogBase {
 public:
  DailySNSBonusDialog(engine::Group& parent, DialogListener listener);
  static DailySNSBonusDialog& open(engine::Group& parent, DialogListener listener);
  DrawUtility::Button& button() { return *button_; }

 private:
  std::shared_ptr<DrawUtility::Button> button_;
};
