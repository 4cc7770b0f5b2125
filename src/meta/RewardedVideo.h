#pragma once
// The rewarded-video offers share one rule: the network alternates with the
// parity of the offer's own video count ("unityad" when even, "vungle" when
// odd), the count rises when the video reports, and a video that could not
// be shown still grants the reward, after a native alert saying so.
#include <functional>
#include <string>

namespace RewardedVideo {

struct Offer {
  int (*getCount)() = nullptr;
  void (*setCount)(int) = nullptr;
  const char* unityEvent = "";   // analytics event sent when the Unity Ads video is asked for
  const char* vungleEvent = "";  // the same for Vungle
  const char* alertKey = "";     // text key of the alert shown when no video was watched
};

// The network the offer uses now.
std::string network(const Offer& offer);
// Shows the video; when it reports, raises and saves the count, then calls
// granted(true), or shows the alert and calls granted(false) once it is
// dismissed. Without the bridge the video reports at once.
void show(const Offer& offer, std::function<void(bool watched)> granted);

}  // namespace RewardedVideo
