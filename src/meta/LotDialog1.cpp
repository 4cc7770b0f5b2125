/*
 * Shows the gem count and, on a draw, opens one of three dialogs according to the gems and the
 * skill held. The listener is kept in up_ so that events from those dialogs can be passed on,
 * while their "closed" stops here. SaveData holds the real count; the label is a copy that
 * refreshGems renews when a child dialog reports a change.
 */
#include "meta/LotDialog1.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "meta/LotDialog2.h"
#include "meta/LotResultDialog.h"
#include "meta/LotVideoDialog.h"
#include "progress/SaveData.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

LotDialog1::LotDialog1(engine::Group& parent, DialogListener listener) : parent_(&parent), up_(listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.8f);
  engine::newImage(panel(), DrawUtility::imageFile("lot.png"), 0, -120);
  gems_ = DrawUtility::newTextWithShadow(panel(), "", 0, 100, 40);
  gems_->setFillColor(0, 0, 0);
  refreshGems();
  draw_ = addActionButton(
      MultiLanguage::get("button_gacha"), 0, 210, [this](DrawUtility::Button&) { onDraw(); }, 1.2f);
  close_ = addCloseButton([this](DrawUtility::Button&) { close(); });
  setBackButton(close_);
  startOpening();
}

std::string LotDialog1::gemText() const {
  return gems_->front()->text();
}

void LotDialog1::refreshGems() {
  gems_->setText(MultiLanguage::get("label_lot_gem") + std::to_string(SaveData::getLotGemNum()));
}

void LotDialog1::onDraw() {
  // The dialogs opened from here outlive nothing of ours but the counter
  // itself, which stays open beneath them; they check it is still there.
  std::weak_ptr<int> alive = aliveToken();
  // Copied so that events still reach the listener if this dialog goes before its child; only
  // refresh needs the dialog alive.
  DialogListener up = up_;
  auto passOn = [up](const DialogEvent& e) {
    if ((e.name == "lot" || e.name == "repairedAllBike" || e.name == "addedGems") && up) up(e);
  };
  auto refresh = [this, alive] {
    if (!alive.expired()) refreshGems();
  };
  const int gems = SaveData::getLotGemNum();
  if (gems >= GameConst::NEED_LOT_GEM_NUM && SaveData::getSkillNo() == 0) {
    LotResultDialog::open(*parent_, [passOn, refresh](const DialogEvent& e) {
      // LotResultDialog takes the gems as it is built, so the label keeps the old count until that
      // dialog starts closing.
      if (e.name == "willClose") refresh();
      passOn(e);
    });
  } else if (gems >= GameConst::NEED_LOT_GEM_NUM) {
    LotDialog2::open(*parent_, [passOn, refresh](const DialogEvent& e) {
      if (e.name == "usedGem") refresh();
      passOn(e);
    });
  } else {
    AudioManager::stopBGM();
    LotVideoDialog::open(*parent_, [passOn, refresh](const DialogEvent& e) {
      if (e.name == "addedGems") refresh();
      // The music comes back on "closed", whether or not gems were granted.
      if (e.name == "closed") AudioManager::playBGM("title");
      passOn(e);
    });
  }
}
