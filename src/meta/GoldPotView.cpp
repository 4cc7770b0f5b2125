/*
 * Draws the pot, its damage gauge and the hit points left, and keeps them in step through show(),
 * which the constructor also calls for the starting damage. The objects are added straight to the
 * caller's panel, in drawing order: gauge, then mask, then frame. removePot takes away only the
 * parts that belong to an unbroken pot, leaving badge and title.
 */
#include "meta/GoldPotView.h"

#include <cmath>

#include "core/GoldModeInfo.h"
#include "core/MultiLanguage.h"

namespace {
constexpr float GAUGE_Y = 120;
}

GoldPotView::GoldPotView(engine::Group* panel, const GoldPot::Pot& pot, double shownDamage) : pot_info_(pot) {
  if (!pot.extra) {
    badge_ = engine::newImage(panel, DrawUtility::imageFile("gold_level.png"), 0, -300);
    DrawUtility::newTextWithShadow(panel, MultiLanguage::get("label_gold_level") + std::to_string(pot.level), 0, -300,
                                   40);
  }
  auto title = engine::newImage(panel, DrawUtility::imageFile("gold_mode_title.png"), 0, -215);
  title->setScale(0.9f);
  pot_ = engine::newImage(panel, DrawUtility::imageFile(GoldModeInfo::potImage(pot.imageId, 1)), 0, POT_Y);
  gauge_ = engine::newImage(panel, DrawUtility::imageFile("damage_gauge.png"), 0, GAUGE_Y);
  mask_ = engine::newImage(panel, DrawUtility::imageFile("damage_gauge_mask.png"), GAUGE_HALF, GAUGE_Y);
  // Anchored at its right end, so a larger x scale makes the mask grow to the left.
  mask_->setAnchor(1, 0.5f);
  frame_ = engine::newImage(panel, DrawUtility::imageFile("damage_gauge_frame.png"), 0, GAUGE_Y);
  remaining_ = DrawUtility::newTextWithShadow(panel, "", 0, GAUGE_Y + 50, 34);
  remaining_->setFillColor(0, 0, 0);
  show(shownDamage);
}

void GoldPotView::show(double damage) {
  shown_ = damage;
  const int hp = pot_info_.hp;
  const int stage = GoldModeInfo::stageFor(damage, hp);
  // The picture is replaced only when the crack stage changes and the pot is still there; the
  // gauge and text below are renewed on each call.
  if (stage != stage_ && pot_ && !pot_->isRemoved()) {
    stage_ = stage;
    auto* parent = pot_->parent();
    // The index is taken before the old picture is removed, so the new one goes into the same
    // place in the drawing order and not on top of the panel.
    const int index = parent->indexOf(pot_.get());
    auto next = engine::newImage(nullptr, DrawUtility::imageFile(GoldModeInfo::potImage(pot_info_.imageId, stage)));
    next->setPosition(pot_->x(), pot_->y());
    pot_->removeSelf();
    parent->insert(index, next);
    pot_ = next;
  }
  // With hp 50 and damage 20 the scale is 288 * 20 / 50 = 115.2. No damage leaves a sliver of 0.1
  // instead of a zero scale.
  mask_->setXScale(damage > 0 ? static_cast<float>(GAUGE_WIDTH * damage / hp) : 0.1f);
  // Rounding damage down rounds the rest up: 20.6 of 50 shows 30/50, and 0 appears only once
  // damage reaches hp.
  remaining_->setText(std::to_string(hp - static_cast<int>(std::floor(damage))) + "/" + std::to_string(hp));
}

// Skips parts that are already gone, so calling it again is harmless.
void GoldPotView::removePot() {
  for (auto* o : {static_cast<engine::DisplayObject*>(pot_.get()), static_cast<engine::DisplayObject*>(gauge_.get()),
                  static_cast<engine::DisplayObject*>(mask_.get()), static_cast<engine::DisplayObject*>(frame_.get()),
                  static_cast<engine::DisplayObject*>(remaining_.get())})
    if (o && !o->isRemoved()) o->removeSelf();
}
