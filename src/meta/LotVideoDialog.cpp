/*
 * Offers gems for a video and grants the price of one draw when RewardedVideo calls back. Yes
 * locks both buttons and waits for that callback, which may come after the dialog has gone; No
 * closes at once.
 */
#include "meta/LotVideoDialog.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "meta/DialogLayout.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "ui/DrawUtility.h"

const RewardedVideo::Offer& LotVideoDialog::offer() {
  // One static object, so the reference returned stays valid after the call.
  static constexpr RewardedVideo::Offer o{SaveData::getLotVideoCount, SaveData::setLotVideoCount,
                                          "ViewdPlayLotUnityAds", "ViewdPlayLotVungle", "sys_message_no_lot_video"};
  return o;
}

LotVideoDialog::LotVideoDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.7f);
  auto gem = engine::newImage(panel(), DrawUtility::imageFile("item_score.png"), 0, -170);
  gem->setFillColor(0, 0.52f, 0.78f);
  gem->setScale(2);
  addMessage(MultiLanguage::get("label_lot_video"), -10, 36, 44);
  yes_ = addActionButton(
      MultiLanguage::get("button_yes"), -DialogLayout::PAIR_X, 170, [this](DrawUtility::Button&) { onYes(); },
      DialogLayout::PAIR_SCALE);
  no_ = addActionButton(
      MultiLanguage::get("button_no"), DialogLayout::PAIR_X, 170,
      [this](DrawUtility::Button&) {
        close();
        TobrelAnalytics::send("CancelPlayLotVideoAd", 1);
      },
      DialogLayout::PAIR_SCALE);
  DialogLayout::keepCaptionShape(*yes_);
  DialogLayout::keepCaptionShape(*no_);
  setBackButton(no_);
  startOpening();
}

void LotVideoDialog::onYes() {
  // Both buttons go off first, so a second tap can neither ask for another video nor close the
  // dialog during the wait.
  yes_->isEnabled = false;
  no_->isEnabled = false;
  std::weak_ptr<int> alive = aliveToken();
  RewardedVideo::show(offer(), [this, alive](bool watched) {
    // Granted before the alive check and whatever watched says, so the gems arrive even if the
    // dialog has gone.
    progress().addGems(GameConst::NEED_LOT_GEM_NUM, false);
    if (alive.expired()) return;
    emit(DialogEvent("addedGems", GameConst::NEED_LOT_GEM_NUM));
    // The listener may have destroyed the dialog while handling the event.
    if (alive.expired()) return;
    close();
    TobrelAnalytics::send(watched ? "GetPlayLotViaVideoAd" : "GetPlayLotViaEmptyVideoAd", 1);
  });
}
