/*
 * Asks before leaving the game, with one button to quit and one to stay. The dialog only reports
 * "quit"; the listener given by ask() does the exit. On Android ask() exits directly and no dialog
 * opens.
 */
#include "meta/QuitDialog.h"

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "meta/DialogLayout.h"
#include "ui/DrawUtility.h"

QuitDialog::QuitDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  frame_ = addFrame(0.85f, 0.5f);
  title_ = addTitle(MultiLanguage::get("label_quit"), -65, 44);
  message_ = addMessage(MultiLanguage::get("label_quit_saved"), 0);
  quit_ = addActionButton(
      MultiLanguage::get("button_quit"), -DialogLayout::PAIR_X, 95,
      [this](DrawUtility::Button&) {
        // The listener may destroy this dialog while handling "quit", so the token is taken before
        // the event and tested before close() touches any member.
        const auto alive = aliveToken();
        emit(DialogEvent("quit"));
        if (!alive.expired()) close();
      },
      DialogLayout::PAIR_SCALE, 38);
  stay_ = addActionButton(
      MultiLanguage::get("button_keep_playing"), DialogLayout::PAIR_X, 95, [this](DrawUtility::Button&) { close(); },
      DialogLayout::PAIR_SCALE, 38);
  DialogLayout::keepCaptionShape(*quit_);
  DialogLayout::keepCaptionShape(*stay_);
  // The back key acts as the quit button, so pressing back again confirms.
  setBackButton(quit_);
  startOpening();
}

void QuitDialog::ask(engine::Group& parent) {
  if (SystemUtility::isAndroid()) {
    SystemUtility::exit();
    return;
  }
  // Asked again while it shows (a quick double press before its buttons
  // are up): the one showing stays.
  if (DialogBase::showing<QuitDialog>()) return;
  open(parent, [](const DialogEvent& e) {
    if (e.name == "quit") SystemUtility::exit();
  });
}
