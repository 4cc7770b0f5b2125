#pragma once
// Draw again while a skill is held: shows what is held and offers a new
// draw, which replaces it. When the draw's dialog starts closing this one
// goes at once, reporting "usedGem" then "closed"; its close button leaves
// normally, spending nothing. "lot" and "repairedAllBike" are passed on.
#include <memory>

#include "ui/Dialog.h"

class LotDialog2 : public DialogBase {
 public:
  LotDialog2(engine::Group& parent, DialogListener listener);
  static LotDialog2& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<LotDialog2>(parent, std::move(listener));
  }

  DrawUtility::Button& drawButton() { return *draw_; }
  DrawUtility::Button& closeButton() { return *close_; }

 private:
  void onDraw();

  engine::Group* parent_;
  DialogListener up_;
  std::shared_ptr<DrawUtility::Button> draw_, close_;
};
