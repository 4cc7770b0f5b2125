/*
 * Warns about a restart and offers two buttons: one emits "reboot" and leaves the dialog standing
 * for its listener to act on, the other closes it. The back key is tied to the closing one, so it
 * cannot ask for a restart.
 */
#include "meta/FPSDialog.h"

#include "core/MultiLanguage.h"
#include "engine/platform/Platform.h"
#include "meta/DialogLayout.h"
#include "ui/DrawUtility.h"

FPSDialog::FPSDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.95f);
  // Where the game comes straight back, no word of shutting it down.
  auto text = addMessage(
      MultiLanguage::get(engine::restartsInPlace() ? "label_fps_change_restart" : "label_fps_change"), -90, 30, 30);
  text->setFillColor(1, 0, 0);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), -DialogLayout::PAIR_X, 270,
      [this](DrawUtility::Button&) { emit(DialogEvent("reboot")); }, DialogLayout::PAIR_SCALE, 50);
  notNow_ = addActionButton(
      MultiLanguage::get("button_not_now"), DialogLayout::PAIR_X, 270, [this](DrawUtility::Button&) { close(); },
      DialogLayout::PAIR_SCALE, 50);
  // Has to follow the button's creation, since the caption's scale is worked out from the button's
  // own scales and widths.
  DialogLayout::keepCaptionShape(*ok_);
  DialogLayout::keepCaptionShape(*notNow_);
  setBackButton(notNow_);
  startOpening();
}
