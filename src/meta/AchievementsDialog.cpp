/*
 * Shows the achievements a page at a time, rebuilding the rows from scratch at each page change.
 * The constructor makes the fixed parts and an empty list group, then fill() puts the current
 * page's rows into that group. The arrows go through showPage(), which moves page_ and fills
 * again. Unlock states are asked of the service at each fill, while progress is worked out from
 * facts_, taken once at construction.
 */
#include "meta/AchievementsDialog.h"

#include <cstdio>

#include "core/MultiLanguage.h"
#include "engine/platform/Platform.h"
#include "meta/DialogLayout.h"
#include "services/LocalGameService.h"

namespace {

constexpr float PAGER_Y = 378;

std::string dateText(int64_t t) {
  const engine::LocalTime d = engine::localTime(t);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

// The service is kept by reference, so it must outlive the dialog.
AchievementsDialog::AchievementsDialog(engine::Group& parent, const LocalGameService& service, DialogListener listener)
    : service_(service), facts_(Achievements::factsFromSave(service.bestDistance())) {
  using DrawUtility::Button;
  begin(parent, std::move(listener));
  addFrame(1.0f, 1.15f);
  addTitle(MultiLanguage::get("title_achievements"), -392, 46);
  auto count = DrawUtility::newText(
      panel(), std::to_string(service.unlockedCount()) + MultiLanguage::get("label_achievement_count"), 0, -346, 24);
  count->setFillColor(0.35f, 0.3f, 0.4f);

  // Holds nothing but rows, so fill() can empty it without touching the title or the buttons.
  list_ = engine::newGroup(panel());
  previous_ = DrawUtility::newCircleButton(panel(), "next", -210, PAGER_Y, 0.5f, 0.5f,
                                           [this](Button&) { showPage(page_ - 1); });
  // The same arrow, pointing back: only its symbol turns round.
  previous_->child(previous_->numChildren() - 1)->setScale(-1, 1);
  next_ =
      DrawUtility::newCircleButton(panel(), "next", 210, PAGER_Y, 0.5f, 0.5f, [this](Button&) { showPage(page_ + 1); });
  addButton(previous_);
  addButton(next_);
  pageText_ = DrawUtility::newText(panel(), "", -120, PAGER_Y, 24);
  pageText_->setFillColor(0.35f, 0.3f, 0.4f);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), 40, PAGER_Y, [this](Button&) { close(); }, 0.75f);
  setBackButton(ok_);
  // Comes after every widget is made, because it writes to both list_ and pageText_.
  fill();
  startOpening();
}

void AchievementsDialog::onOpened() {
  enablePaging();
}

// With two pages, page 0 turns off the back arrow and page 1 the forward one.
void AchievementsDialog::enablePaging() {
  previous_->isEnabled = page_ > 0;
  next_->isEnabled = page_ < PAGES - 1;
  previous_->setAlpha(previous_->isEnabled ? 1.0f : 0.35f);
  next_->setAlpha(next_->isEnabled ? 1.0f : 0.35f);
}

// The arrows pass page_ - 1 or page_ + 1 unchecked, so the range is held here. A turn during the
// opening only redraws; onOpened() sets the arrows afterwards.
void AchievementsDialog::showPage(int page) {
  if (page < 0 || page >= PAGES || page == page_) return;
  page_ = page;
  fill();
  if (isOpen()) enablePaging();
}

// A date wins over progress, and progress over the locked label. An index outside the list throws
// from at().
std::string AchievementsDialog::rowStatus(int index) const {
  const Achievements::Achievement& a = Achievements::all().at(static_cast<size_t>(index));
  if (auto t = service_.unlockedAt(a.key)) return dateText(*t);
  const std::string progress = Achievements::progressText(a, facts_);
  return progress.empty() ? MultiLanguage::get("label_achievement_locked") : progress;
}

void AchievementsDialog::fill() {
  while (list_->numChildren() > 0) list_->child(0)->removeSelf();
  pageText_->setText(std::to_string(page_ + 1) + " / " + std::to_string(PAGES));
  const auto& all = Achievements::all();
  for (int i = 0; i < PER_PAGE; ++i) {
    // Row 3 of page 1 is entry 13. The list needs at least PAGES * PER_PAGE entries, or at()
    // throws.
    const int index = page_ * PER_PAGE + i;
    const Achievements::Achievement& a = all.at(static_cast<size_t>(index));
    const bool unlocked = service_.isUnlocked(a.key);
    auto g = engine::newGroup(list_.get());
    g->setY(FIRST_ROW_Y + ROW_HEIGHT * static_cast<float>(i));
    auto band = engine::newRoundedRect(g.get(), 0, 0, 524, ROW_HEIGHT - 6, 12);
    if (unlocked)
      band->setFillColor(1.0f, 0.93f, 0.62f);
    else
      band->setFillColor(0.92f, 0.93f, 0.96f);
    auto medal = engine::newImage(g.get(), DrawUtility::imageFile(a.image), -228, 0);
    medal->setScale(0.66f);
    if (!unlocked) medal->setAlpha(0.35f);

    auto name = DrawUtility::newText(g.get(), MultiLanguage::get(Achievements::nameKey(a)), -192, -13, 25, 0.0f);
    name->setFillColor(0.1f, 0.1f, 0.15f);
    // From -192 a width of 270 ends at 78, just short of 80, where a 170 wide status ending at 250
    // begins.
    DialogLayout::fitWidth(*name, 270);
    std::string ask = MultiLanguage::get(Achievements::askKey(a));
    for (char& c : ask)
      if (c == '\n') c = ' ';
    auto asks = DrawUtility::newText(g.get(), ask, -192, 14, 19, 0.0f);
    asks->setFillColor(0.35f, 0.35f, 0.42f);
    DialogLayout::fitWidth(*asks, 300);

    // An unlocked row moves its date down to 12 to leave room for the done label at -14.
    auto status = DrawUtility::newText(g.get(), rowStatus(index), 250, unlocked ? 12 : 0, 21, 1.0f);
    if (unlocked) {
      status->setFillColor(0.45f, 0.35f, 0.05f);
      auto done = DrawUtility::newText(g.get(), MultiLanguage::get("label_achievement_done"), 250, -14, 19, 1.0f);
      done->setFillColor(0.2f, 0.55f, 0.2f);
    } else {
      status->setFillColor(0.2f, 0.2f, 0.3f);
    }
    DialogLayout::fitWidth(*status, 170);
  }
}
