#include "meta/RetryGoldModeDialog.h"

#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "meta/DialogLayout.h"
#include "meta/MetaReport.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

const RewardedVideo::Offer& RetryGoldModeDialog::offer() {
  static constexpr RewardedVideo::Offer o{SaveData::getGoldVideoCount, SaveData::setGoldVideoCount,
                                          "ViewdRetryGoldPotUnityAds", "ViewdRetryGoldPotVungle",
                                          "sys_message_no_retry_video"};
  return o;
}

std::string RetryGoldModeDialog::retryLineKey(int continueCount) {
  if (continueCount <= 0) return "label_gold_retry_2";
  if (continueCount == 1) return "label_gold_retry_3";
  return "label_gold_retry_4";
}

RetryGoldModeDialog::RetryGoldModeDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, [this, listener = std::move(listener)](const DialogEvent& e) {
    if (e.name == "closed" && listener) listener(DialogEvent(outcome_));
  });
  addFrame(0.9f, 0.9f);
  const GoldPot::Pot pot = GoldPot::current();
  view_ = std::make_unique<GoldPotView>(panel(), pot, SaveData::getGoldDamage());
  engine::newImage(panel(), DrawUtility::imageFile("missed.png"), 0, GoldPotView::POT_Y);
  auto ask = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_gold_retry_1"), 0, 215, 32);
  ask->setFillColor(0, 0, 0);
  auto gift =
      DrawUtility::newTextWithShadow(panel(), MultiLanguage::get(retryLineKey(runState().continueCount)), 0, 255, 30);
  gift->setFillColor(1, 0, 0);
  retry_ = addActionButton(
      MultiLanguage::get("button_retry"), -DialogLayout::PAIR_X, 315, [this](DrawUtility::Button&) { onRetry(); },
      DialogLayout::PAIR_SCALE);
  noRetry_ = addActionButton(
      MultiLanguage::get("button_no_retry"), DialogLayout::PAIR_X, 315,
      [this](DrawUtility::Button&) {
        outcome_ = "canceled";
        close();
      },
      DialogLayout::PAIR_SCALE);
  DialogLayout::keepCaptionShape(*retry_);
  DialogLayout::keepCaptionShape(*noRetry_);
  setBackButton(noRetry_);
  startOpening();
}

void RetryGoldModeDialog::onRetry() {
  AudioManager::stopBGM();
  retry_->isEnabled = false;
  noRetry_->isEnabled = false;
  std::weak_ptr<int> alive = aliveToken();
  RewardedVideo::show(offer(), [this, alive](bool watched) {
    if (alive.expired()) return;
    outcome_ = "retry";
    MetaReport::addRetry(runState().continueCount);
    close();
    TobrelAnalytics::send(watched ? "RetryGoldPot" : "NoRetryGoldPot", 1);
  });
}
