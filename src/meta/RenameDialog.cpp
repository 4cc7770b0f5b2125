#include "meta/RenameDialog.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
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
    if (e.text.size() > static_cast<size_t>(GameConst::MAX_PLAYER_NAME))
      field_->setText(utf8::truncateBytes(e.text, GameConst::MAX_PLAYER_NAME));
  });
  auto hint = DrawUtility::newText(panel(), MultiLanguage::get("hint_rename"), 0, 35, 30);
  hint->setFillColor(0, 0, 0);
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
}
