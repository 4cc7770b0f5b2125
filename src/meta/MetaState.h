#pragma once
// What the meta game's screens keep while the game runs: the main menu in
// play, the house advert and those just replaced, who waits for the login
// bonus dialog, and what --report says of the meta game. Owned by the Game,
// which binds it.
#include <memory>
#include <vector>

#include "core/Binding.h"
#include "meta/MetaReport.h"
#include "ui/Dialog.h"

class MainMenu;
namespace TobrelAd {
class Carousel;
}

struct MetaState {
  std::unique_ptr<MainMenu> menu;
  std::unique_ptr<TobrelAd::Carousel> ad;
  // Adverts replaced while showing go on the next frame (one may be running
  // the callback that replaced it).
  std::vector<std::unique_ptr<TobrelAd::Carousel>> retiredAds;
  std::vector<DialogListener> loginBonusListeners;
  struct Report {
    std::vector<MetaReport::Draw> draws;
    std::vector<MetaReport::GoldPotShown> pots;
    int retries = 0;
    bool installed = false;
  } report;

  MetaState();
  ~MetaState();
};

using MetaBinding = Binding<MetaState>;
inline MetaState& metaState() {
  return MetaBinding::current();
}
