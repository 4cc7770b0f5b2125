#include "meta/RenameDialog.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "engine/render/Fonts.h"
#include "progress/SaveData.h"
#include "progress/Utf8.h"
#include "ui/DrawUtility.h"

RenameDialog::RenameDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener), 0);
  addFrame(1, 1, "dialog_back1.png");
  addTitle(MultiLanguage::get("title_player_name"), -145, 40);
  // The field is part of the panel, so it scales and fades in and out with it.
  field_ = engine::TextField::create(panel(), 0, -45, 320, 100);
  field_->setText(SaveData::getPlayerName());
  field_->setListener([this](const engine::TextFieldEvent& e) {
    if (e.phase != engine::TextFieldPhase::Editing) return;
    // Letters the font has no picture for would show as boxes in the field
    // and the menu: they are refused, and the hint says why.
    if (!e.newCharacters.empty() && !engine::fonts::canDraw(e.newCharacters)) {
      field_->setText(e.text.substr(0, e.text.size() - e.newCharacters.size()));
      hint_->setText(MultiLanguage::get("hint_rename_not_drawable"));
      hint_->setFillColor(0.85f, 0, 0);
      return;
    }
    hint_->setText(MultiLanguage::get("hint_rename"));
    hint_->setFillColor(0, 0, 0);
    if (e.text.size() > static_cast<size_t>(GameConst::MAX_PLAYER_NAME))
      field_->setText(utf8::truncateBytes(e.text, GameConst::MAX_PLAYER_NAME));
  });
  hint_ = DrawUtility::newText(panel(), MultiLanguage::get("hint_rename"), 0, 35, 30);
  hint_->setFillColor(0, 0, 0);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), 0, 125,
      [this](DrawUtility::Button&) {
        SaveData::setPlayerName(field_->text());
        SaveData::save();
        field_->blur();
        close();
      },
      1.2f);
  setBackButton(ok_);
  startOpening();
  // Typing goes to the name at once, with its caret: Backspace edits it
  // rather than closing the dialog.
  field_->focus();
}
