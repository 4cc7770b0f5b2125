/*
 * Shows one slot per costume and lets the player move a cursor among the unlocked ones. A press
 * changes only selected_, the cursor and which buttons are enabled; the save is written when OK is
 * pressed. OK is also the back button.
 */
#include "meta/GarageDialog.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "progress/SaveData.h"
#include "ui/DrawUtility.h"

namespace {
constexpr float COSTUME_SCALE = 0.85f;
}

// Centres the row on x = 0: with four costumes the middle is 2.5, so costume 1 lands at (1 - 2.5)
// * 120 = -180 and the others at -60, 60 and 180.
float GarageDialog::slotX(int costume) {
  return (static_cast<float>(costume) - (GameConst::COSTUME_NUM + 1) / 2.0f) * SLOT_SPACING;
}

GarageDialog::GarageDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  setReportsWillClose(true);
  addFrame(0.9f, 0.6f);
  addTitle(MultiLanguage::get("title_garage"), -180, 50);
  // A worn costume that is not unlocked (a damaged save) falls back to the first.
  selected_ = SaveData::getCostumeID();
  if (selected_ < 1 || selected_ > GameConst::COSTUME_NUM || !SaveData::isEnabledCostume(selected_)) selected_ = 1;
  cursor_ = engine::newImage(panel(), DrawUtility::imageFile("costume_cursor.png"), slotX(selected_), SLOT_Y);
  for (int n = 1; n <= GameConst::COSTUME_NUM; ++n) {
    if (SaveData::isEnabledCostume(n)) {
      auto b = DrawUtility::newButton(panel(), "player" + std::to_string(n) + ".png", slotX(n), SLOT_Y, COSTUME_SCALE,
                                      COSTUME_SCALE, [this, n](DrawUtility::Button&) { choose(n); });
      addButton(b);
      // Costumes count from 1 and slots from 0. A locked costume leaves its slot null, which
      // costumeButton passes on as "no button".
      slots_[static_cast<size_t>(n - 1)] = b;
    } else {
      auto locked = engine::newImage(panel(), DrawUtility::imageFile("player_locked.png"), slotX(n), SLOT_Y);
      locked->setScale(COSTUME_SCALE);
    }
  }
  addMessage(MultiLanguage::get("hint_garage"), 80);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), 0, 170,
      [this](DrawUtility::Button&) {
        // Stored and saved before close(), so a listener hearing "willClose" can already read the
        // new costume.
        SaveData::setCostumeID(selected_);
        SaveData::save();
        close();
      },
      1.2f);
  setBackButton(ok_);
  startOpening();
}

DrawUtility::Button* GarageDialog::costumeButton(int costume) const {
  if (costume < 1 || costume > GameConst::COSTUME_NUM) return nullptr;
  return slots_[static_cast<size_t>(costume - 1)].get();
}

// Runs after the opening to switch off the button of the costume that was selected from the start.
void GarageDialog::onOpened() {
  enableCostumes();
}

// The selected costume cannot be pressed again; every other unlocked one can. Call it after each
// change of selected_.
void GarageDialog::enableCostumes() {
  for (int n = 1; n <= GameConst::COSTUME_NUM; ++n)
    if (auto* b = costumeButton(n)) b->isEnabled = n != selected_;
}

void GarageDialog::choose(int costume) {
  selected_ = costume;
  cursor_->setX(slotX(costume));
  enableCostumes();
}
