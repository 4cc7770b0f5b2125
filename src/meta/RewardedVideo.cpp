/*
 * Plays a video for a reward described by an Offer, which brings the text keys, the event names
 * and the counter's functions. show() grants at once where there is no network; otherwise the
 * counter picks one. The flag given to granted says whether a video was watched, not whether the
 * reward is due.
 */
#include "meta/RewardedVideo.h"

#include <memory>

#include "core/MultiLanguage.h"
#include "engine/platform/Alert.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "services/VideoAd.h"

namespace RewardedVideo {

bool isGift() {
  return !VideoAd::hasNetwork();
}

std::string question(const Offer& offer) {
  return MultiLanguage::get(isGift() ? offer.giftKey : offer.askKey);
}

std::string network(const Offer& offer) {
  return offer.getCount() % 2 == 0 ? "unityad" : "vungle";
}

void show(const Offer& offer, std::function<void(bool watched)> granted) {
  if (isGift()) {
    if (granted) granted(false);
    return;
  }
  const std::string net = network(offer);
  TobrelAnalytics::send(net == "unityad" ? offer.unityEvent : offer.vungleEvent, 1);
  // Copied out, so the late callback does not need the offer itself.
  auto setCount = offer.setCount;
  auto getCount = offer.getCount;
  const std::string alertKey = offer.alertKey;
  VideoAd::show(net, false, [setCount, getCount, alertKey, granted = std::move(granted)](bool watched) {
    // Unwatched videos count too, so the next try goes to the other network.
    setCount(getCount() + 1);
    SaveData::save();
    if (watched) {
      if (granted) granted(true);
      return;
    }
    engine::Alert::show("", MultiLanguage::get(alertKey), {MultiLanguage::get("button_ok")}, [granted](int) {
      if (granted) granted(false);
    });
  });
}

}  // namespace RewardedVideo
