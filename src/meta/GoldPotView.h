#pragma once
// What both gold dialogs show of the pot: the level badge (not for the
// extra pot), the title picture, the pot cracked to the shown damage, the
// damage gauge whose mask covers the spent share from the right, and the
// hit points left.
#include <memory>

#include "engine/render/Display.h"
#include "meta/GoldPotRules.h"
#include "ui/DrawUtility.h"

class GoldPotView {
 public:
  static constexpr float GAUGE_HALF = 144;  // the mask's right end, from the gauge's centre
  static constexpr float GAUGE_WIDTH = 288;

  GoldPotView(engine::Group* panel, const GoldPot::Pot& pot, double shownDamage);
  // Cracks the pot, moves the gauge and renews the hit points left.
  void show(double damage);
  // The pot, the gauge and the hit points go (the pot broke).
  void removePot();

  double shown() const { return shown_; }
  int stage() const { return stage_; }
  engine::ImageObject* potImage() const { return pot_.get(); }
  engine::ImageObject* mask() const { return mask_.get(); }
  engine::ImageObject* badge() const { return badge_.get(); }
  std::string remainingText() const { return remaining_->front()->text(); }

  static constexpr float POT_Y = -50;

 private:
  GoldPot::Pot pot_info_;
  double shown_ = 0;
  int stage_ = 0;
  std::shared_ptr<engine::ImageObject> badge_, pot_, gauge_, mask_, frame_;
  std::shared_ptr<DrawUtility::ShadowText> remaining_;
};
