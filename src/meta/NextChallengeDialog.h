#pragma once
// A beaten rival: "You beat" the rival, its picture in the winner's frame,
// and the next rival of the ladder, with one button that goes on.
#include "ui/Dialog.h"

class NextChallengeDialog : public DialogBase {
 public:
  NextChallengeDialog(engine::Group& parent, int beatenNo, int nextNo, DialogListener listener);
  static NextChallengeDialog& open(engine::Group& parent, int beatenNo, int nextNo, DialogListener listener);
  DrawUtility::Button& button() { return *button_; }
  int beatenNo() const { return beatenNo_; }
  int nextNo() const { return nextNo_; }
  engine::DisplayObject& frame() { return *frame_; }
  engine::DisplayObject& title() { return *title_; }  // "You beat"

 private:
  std::shared_ptr<DrawUtility::Button> button_;
  std::shared_ptr<engine::DisplayObject> frame_, title_;
  int beatenNo_, nextNo_;
};
