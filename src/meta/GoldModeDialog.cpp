/*
 * Plays a run's damage onto the gold pot as a timed series of hits and ends in one of two ways.
 * The damage steps are computed in the constructor, and onOpened starts the timer that makes hit()
 * show them one by one. If a step reaches the pot's hit points, breakPot grows a white flash, and
 * its end calls showPrize, which draws the prize and fades the flash. Otherwise the last hit turns
 * OK on at once. The result is settled before OK is enabled, and the listener hears it on closing.
 */
#include "meta/GoldModeDialog.h"

#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "meta/MetaReport.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

GoldModeDialog::GoldModeDialog(engine::Group& parent, Listener onClosed)
    : potInfo_(GoldPot::current()), runDamage_(runState().goldDamage) {
  const int saved = SaveData::getGoldDamage();
  sequence_ = GoldPot::hitSequence(saved, runDamage_, potInfo_.hp);
  // Events other than "closed" are ignored. The report uses the pot, saved damage and run damage
  // captured at construction, so it describes what was shown even if the save has changed since,
  // and it goes out before onClosed runs.
  begin(parent, [this, saved, onClosed = std::move(onClosed)](const DialogEvent& e) {
    if (e.name != "closed") return;
    MetaReport::addGoldPot(
        {potInfo_.level, potInfo_.extra, saved, runDamage_, result_.isBroken, result_.prizeType, result_.prizeValue});
    if (onClosed) onClosed(result_);
  });
  addFrame(0.9f, 0.9f);
  view_ = std::make_unique<GoldPotView>(panel(), potInfo_, saved);
  damageText_ = DrawUtility::newTextWithShadow(
      panel(), MultiLanguage::get("label_gold_damage") + SystemUtility::separeteNumberWithComma(runDamage_), 0, 225,
      36);
  damageText_->setFillColor(1, 0, 0);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), 0, 300, [this](DrawUtility::Button&) { close(); }, 1.2f);
  // Invisible from the start, so it does not show during the opening either.
  ok_->setVisible(false);
  setBackButton(ok_);
  startOpening();
}

void GoldModeDialog::onOpened() {
  // OK stays off and hidden until the hits are over.
  ok_->isEnabled = false;
  timers_.set(
      GoldPot::HIT_MS, [this](const engine::TimerEvent&) { hit(); }, GoldPot::HITS);
}

void GoldModeDialog::hit() {
  // The sequence is shorter than five when the pot breaks early, so a tick past its end must not
  // index it.
  if (hits_ >= static_cast<int>(sequence_.size())) return;
  AudioManager::playSE("hit");
  const double shown = sequence_[static_cast<size_t>(hits_)];
  ++hits_;
  view_->show(shown);
  // hitSequence holds the breaking step at exactly hp. With 10 saved, 5 from the run and hp 13,
  // the steps are 11, 12 and 13, and the third hit breaks the pot; with hp 100 all five play,
  // ending at 15.
  if (shown >= potInfo_.hp) {
    timers_.cancelAll();
    breakPot();
  } else if (hits_ == GoldPot::HITS) {
    // The pot held: a default result says not broken, with no prize.
    result_ = GoldPot::Result{};
    ok_->setVisible(true);
    ok_->isEnabled = true;
  }
}

void GoldModeDialog::breakPot() {
  TobrelAnalytics::send("BreakGoldPot", 1);
  // Starts almost invisibly small. After the 500 ms delay and 1500 ms of growth, showPrize swaps
  // the pictures behind it, 2000 ms after the breaking hit.
  flash_ = engine::newImage(panel(), DrawUtility::imageFile("whiteout.png"), 0, 0);
  flash_->setScale(0.01f);
  engine::TweenParams grow;
  grow.xScale = 11;
  grow.yScale = 11;
  grow.delay = FLASH_DELAY_MS;
  grow.time = FLASH_GROW_MS;
  grow.easing = engine::Easing::OutCubic;
  grow.onComplete = [this](engine::DisplayObject&) { showPrize(); };
  transitions().to(flash_, grow);
}

void GoldModeDialog::showPrize() {
  view_->removePot();
  if (damageText_ && !damageText_->isRemoved()) damageText_->removeSelf();
  auto left = engine::newImage(panel(), DrawUtility::imageFile("broken_pot_left.png"), -120, GoldPotView::POT_Y);
  left->setRotation(-45);
  auto right = engine::newImage(panel(), DrawUtility::imageFile("broken_pot_right.png"), 120, GoldPotView::POT_Y);
  right->setRotation(60);
  // The prize is drawn here once and kept in result_, so the picture, the caption and the report
  // agree.
  result_ = GoldPot::prizeFor(potInfo_);

  prize_ = engine::newGroup(panel());
  prize_->setPosition(0, 150);
  std::string caption;
  if (result_.prizeType == "costume") {
    engine::newImage(prize_.get(), DrawUtility::imageFile("player" + std::to_string(result_.prizeValue) + ".png"), 0,
                     -20);
    caption = MultiLanguage::get("label_gold_prize_bike");
  } else if (result_.prizeType == "life") {
    auto heart = engine::newImage(prize_.get(), DrawUtility::imageFile("button_heart.png"), 0, -20);
    heart->setScale(0.8f);
    // Any type other than "costume" and "life" is shown as gems.
    caption = std::to_string(result_.prizeValue) + MultiLanguage::get("label_gold_prize_life");
  } else {
    auto gem = engine::newImage(prize_.get(), DrawUtility::imageFile("item_score.png"), 0, -20);
    gem->setFillColor(0, 0.52f, 0.78f);
    gem->setScale(2);
    caption = std::to_string(result_.prizeValue) + MultiLanguage::get("label_gold_prize_gem");
  }
  auto text = DrawUtility::newTextWithShadow(prize_.get(), caption, 0, 75, 40);
  text->setFillColor(1, 0, 0);

  // Visible under the flash already, but enabled only when the 1000 ms fade ends.
  ok_->setVisible(true);
  // The flash stays on top while it fades.
  panel()->toFront(flash_.get());
  engine::TweenParams fade;
  fade.alpha = 0;
  fade.time = FLASH_FADE_MS;
  fade.onComplete = [this](engine::DisplayObject&) { ok_->isEnabled = true; };
  transitions().to(flash_, fade);
}
