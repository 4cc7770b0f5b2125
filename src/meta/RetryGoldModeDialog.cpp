/*
 * Offers another go after a missed pot and boils the player's choice down to one word. outcome_
 * starts as "canceled" and becomes "retry" only when RewardedVideo answers; the wrapped listener
 * passes it on once the dialog has closed. The run's continueCount chooses the red line and goes
 * into the retry report.
 */
#include "meta/RetryGoldModeDialog.h"

#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "meta/DialogLayout.h"
#include "meta/MetaReport.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

// The offer is static because show() and other callers get a reference to it.
const RewardedVideo::Offer& RetryGoldModeDialog::offer() {
  static constexpr RewardedVideo::Offer o{SaveData::getGoldVideoCount, SaveData::setGoldVideoCount,
                                          "ViewdRetryGoldPotUnityAds", "ViewdRetryGoldPotVungle",
                                          "sys_message_no_retry_video"};
  return o;
}

// Zero or less gives the first line and 1 the second; from 2 on the line stays the same.
std::string RetryGoldModeDialog::retryLineKey(int continueCount) {
  if (continueCount <= 0) return "label_gold_retry_2";
  if (continueCount == 1) return "label_gold_retry_3";
  return "label_gold_retry_4";
}

namespace {
constexpr float TEXT_ROOM = 450;  // inside the frame's stitched line, with a margin
}  // namespace

RetryGoldModeDialog::RetryGoldModeDialog(engine::Group& parent, DialogListener listener) {
  // Swallows every event but "closed" and sends outcome_ in its place. It is read at that moment,
  // so it must be set before close().
  begin(parent, [this, listener = std::move(listener)](const DialogEvent& e) {
    if (e.name == "closed" && listener) listener(DialogEvent(outcome_));
  });
  // Taller than the damage dialog's frame: the offer's two lines and its
  // buttons sit below the gauge, inside the stitched line.
  frame_ = addFrame(0.9f, 1.05f);
  const GoldPot::Pot pot = GoldPot::current();
  view_ = std::make_unique<GoldPotView>(panel(), pot, SaveData::getGoldDamage());
  engine::newImage(panel(), DrawUtility::imageFile("missed.png"), 0, GoldPotView::POT_Y);
  ask_ = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_gold_retry_1"), 0, 212, 32);
  ask_->setFillColor(0, 0, 0);
  gift_ =
      DrawUtility::newTextWithShadow(panel(), MultiLanguage::get(retryLineKey(runState().continueCount)), 0, 248, 30);
  gift_->setFillColor(1, 0, 0);
  // The longest red line ("... 2 Ridiz Gems ...") would reach the stitching.
  DialogLayout::fitWidth(*ask_, TEXT_ROOM);
  DialogLayout::fitWidth(*gift_, TEXT_ROOM);
  retry_ = addActionButton(
      MultiLanguage::get("button_retry"), -DialogLayout::PAIR_X, 322, [this](DrawUtility::Button&) { onRetry(); },
      DialogLayout::PAIR_SCALE);
  noRetry_ = addActionButton(
      MultiLanguage::get("button_no_retry"), DialogLayout::PAIR_X, 322,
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
  // Both rest while the video is out, so "canceled" cannot overtake its answer.
  retry_->isEnabled = false;
  noRetry_->isEnabled = false;
  std::weak_ptr<int> alive = aliveToken();
  // Where videos are a gift, this callback runs at once, inside show(). Both values of watched
  // lead to "retry"; they differ only in the event sent.
  RewardedVideo::show(offer(), [this, alive](bool watched) {
    if (alive.expired()) return;
    outcome_ = "retry";
    MetaReport::addRetry(runState().continueCount);
    close();
    TobrelAnalytics::send(watched ? "RetryGoldPot" : "NoRetryGoldPot", 1);
  });
}
