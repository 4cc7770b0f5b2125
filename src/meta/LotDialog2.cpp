/*
 * Names the held skill and opens LotResultDialog for the draw that replaces it. It waits beneath
 * the result and leaves once that starts to close, passing the draw's own events up in the
 * meantime.
 */
#include "meta/LotDialog2.h"

#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "meta/LotResultDialog.h"
#include "progress/SaveData.h"
#include "ui/DrawUtility.h"

LotDialog2::LotDialog2(engine::Group& parent, DialogListener listener) : parent_(&parent), up_(listener) {
  // The counter beneath already darkens the screen.
  begin(parent, std::move(listener), 0);
  addFrame(0.9f, 0.85f);
  engine::newImage(panel(), DrawUtility::imageFile("lot_second.png"), 0, -140);
  auto next = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_lot_next"), 0, 70, 36);
  next->setFillColor(0, 0, 0);
  // Number 0 means that no skill is held, and the label stands in for a name.
  const int held = SaveData::getSkillNo();
  auto name = DrawUtility::newTextWithShadow(
      panel(), held > 0 ? SkillList::getData(held).name : MultiLanguage::get("label_lot_none"), 0, 120, 40);
  name->setFillColor(1, 0, 0);
  draw_ = addActionButton(
      MultiLanguage::get("button_gacha"), 0, 240, [this](DrawUtility::Button&) { onDraw(); }, 1.2f);
  close_ = addCloseButton([this](DrawUtility::Button&) { close(); });
  setBackButton(close_);
  startOpening();
}

void LotDialog2::onDraw() {
  std::weak_ptr<int> alive = aliveToken();
  DialogListener up = up_;
  LotResultDialog::open(*parent_, [this, alive, up](const DialogEvent& e) {
    if (e.name == "lot" || e.name == "repairedAllBike") {
      if (up) up(e);
    } else if (e.name == "willClose" && !alive.expired() && panel() && !panel()->isRemoved()) {
      // The closure has its own copy of up, so both reports can still be made once the dialog is
      // dismissed; nothing after this touches the dialog itself.
      dismissNow();
      if (up) up(DialogEvent("usedGem"));
      if (up) up(DialogEvent("closed"));
    }
  });
}
