#pragma once
// The lottery counter, opened by the main menu's lottery button: the gems
// held and a draw button that leads to the draw, to "draw again" while a
// skill is held, or to the video offer when the gems do not pay for a draw.
// It stays open under those and reports "closed" when the player leaves it;
// it passes on "lot", "repairedAllBike" (value: lives added) and "addedGems".
#include <memory>

#include "ui/Dialog.h"

class LotDialog1 : public DialogBase {
 public:
  LotDialog1(engine::Group& parent, DialogListener listener);
  static LotDialog1& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<LotDialog1>(parent, std::move(listener));
  }

  DrawUtility::Button& drawButton() { return *draw_; }
  DrawUtility::Button& closeButton() { return *close_; }
  // The gem count as shown.
  std::string gemText() const;

 private:
  void onDraw();
  void refreshGems();

  engine::Group* parent_;
  DialogListener up_;
  std::shared_ptr<DrawUtility::ShadowText> gems_;
  std::shared_ptr<DrawUtility::Button> draw_, close_;
};
