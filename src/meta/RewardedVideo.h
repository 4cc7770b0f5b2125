#pragma once
// The rewarded-video offers share one rule: the network alternates with the
// parity of the offer's own video count ("unityad" when even, "vungle" when
// odd), the count rises when the video reports, and a video that could not
// be shown still grants the reward, after a native alert saying so.
//
// Desktop and the browser have no video network (VideoAd::hasNetwork): an
// offer there is a gift of the same reward, asked in words of its own and
// given at once, with no video asked for, no alert and no count raised.
#include <functional>
#include <string>

namespace RewardedVideo {

struct Offer {
  int (*getCount)() = nullptr;
  void (*setCount)(int) = nullptr;
  const char* unityEvent = "";   // analytics event sent when the Unity Ads video is asked for
  const char* vungleEvent = "";  // the same for Vungle
  const char* alertKey = "";     // text key of the alert shown when no video was watched
  const char* askKey = "";       // text key of the offer's question where videos play
  const char* giftKey = "";      // the same where the offer is a gift
};

// True where the offers are gifts (no video network).
bool isGift();
// The offer's question for this platform.
std::string question(const Offer& offer);
// The network the offer uses now.
std::string network(const Offer& offer);
// Shows the video; when it reports, raises and saves the count, then calls
// granted(true), or shows the alert and calls granted(false) once it is
// dismissed. Without the bridge the video reports at once. Where the offer
// is a gift, granted(false) is called at once and nothing else happens.
void show(const Offer& offer, std::function<void(bool watched)> granted);

}  // namespace RewardedVideo
