#pragma once
// After a run below 25000 that was not free: the rival tells the player the
// run cost no life. Nothing is granted; the life in the text is the one not
// spent.
#include "ui/Dialog.h"

class CharityDialog : public DialogBase {
 public:
  CharityDialog(engine::Group& parent, DialogListener listener);
  static CharityDialog& open(engine::Group& parent, DialogListener listener);
  DrawUtility::Button& button() { return *button_; }

 private:
  std::shared_ptr<DrawUtility::Button> button_;
};
