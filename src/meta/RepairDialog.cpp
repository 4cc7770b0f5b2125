#include "meta/RepairDialog.h"

#include "core/MultiLanguage.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"

RepairDialog::RepairDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(1.0f, 0.8f);
  auto bike = engine::newSprite(panel(), DrawUtility::imageFile("sumanee.png"), 200, 200, 2, 500);
  bike->setY(-150);
  bike->play();
  addMessage(RewardedVideo::question(offer()), 30);
  yes_ = addActionButton(
      MultiLanguage::get("button_yes"), -128, 200, [this](DrawUtility::Button&) { watch(); }, 0.82f);
  no_ = addActionButton(
      MultiLanguage::get("button_no"), 128, 200,
      [this](DrawUtility::Button&) {
        close();
        TobrelAnalytics::send("CancelLifeVideoAd", 1);
      },
      0.82f);
  setBackButton(no_);
  startOpening();
}

RepairDialog& RepairDialog::open(engine::Group& parent, DialogListener listener) {
  return DialogBase::open<RepairDialog>(parent, std::move(listener));
}

const RewardedVideo::Offer& RepairDialog::offer() {
  static constexpr RewardedVideo::Offer o{SaveData::getLifeVideoCount, SaveData::setLifeVideoCount,
                                          "ViewdGetLifeUnityAds",      "ViewdGetLifeVungle",
                                          "sys_message_no_life_video", "label_repair",
                                          "label_repair_gift"};
  return o;
}

const char* RepairDialog::networkFor(int videoCount) {
  return videoCount % 2 == 0 ? "unityad" : "vungle";
}

void RepairDialog::watch() {
  yes_->isEnabled = false;
  no_->isEnabled = false;
  std::weak_ptr<int> alive = alive_;
  RewardedVideo::show(offer(), [this, alive](bool watched) {
    if (!alive.expired()) grant(watched ? "GetLifeViaVideoAd" : "GetLifeViaEmptyVideoAd");
  });
}

void RepairDialog::grant(const char* event) {
  // Lives were 0, so the refill interval is already running: the life
  // leaves it alone.
  progress().grantLives(1);
  emit(DialogEvent{"addedLife", 1});
  close();
  TobrelAnalytics::send(event, 1);
}
