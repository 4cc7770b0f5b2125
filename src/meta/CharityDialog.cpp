/*
 * Builds a message dialog with a picture and a single button in its constructor; a press or the
 * back key goes through that button to close it, and the opening starts once everything is placed.
 */
#include "meta/CharityDialog.h"

#include "core/MultiLanguage.h"

CharityDialog::CharityDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(1.0f, 0.8f);
  engine::newImage(panel(), DrawUtility::imageFile("result_normal.png"), 0, -170);
  addMessage(MultiLanguage::get("label_charity"), 40);
  button_ = addActionButton(MultiLanguage::get("button_thanks"), 0, 220, [this](DrawUtility::Button&) { close(); });
  setBackButton(button_);
  startOpening();
}

CharityDialog& CharityDialog::open(engine::Group& parent, DialogListener listener) {
  return DialogBase::open<CharityDialog>(parent, std::move(listener));
}
