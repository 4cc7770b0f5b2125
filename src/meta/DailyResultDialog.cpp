/*
 * Lays out a finished race's day, score and distance once, in the constructor, and keeps hold of
 * one line, the rank, that can change while the dialog is up. That line starts with the "sending"
 * text and is replaced through setRankText, for which rankText can build the wording. OK also
 * serves as the back button, so both ways out close the dialog alike.
 */
#include "meta/DailyResultDialog.h"

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"

DailyResultDialog::DailyResultDialog(engine::Group& parent, long long score, int distance, const std::string& date,
                                     DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(0.85f, 0.62f);
  addTitle(MultiLanguage::get("label_daily_race"), -190, 46);
  auto day = DrawUtility::newText(panel(), date, 0, -135, 28);
  day->setFillColor(0.3f, 0.3f, 0.3f);
  auto scoreLine = DrawUtility::newTextWithShadow(
      panel(), MultiLanguage::get("label_game_score") + SystemUtility::separeteNumberWithComma(score), 0, -65, 54);
  scoreLine->setFillColor(0, 0, 0);
  auto distanceLine = DrawUtility::newText(panel(),
                                           MultiLanguage::get("label_game_distance") +
                                               SystemUtility::separeteNumberWithComma(distance) +
                                               MultiLanguage::get("label_distance_unit"),
                                           0, -5, 38);
  distanceLine->setFillColor(0, 0, 0);
  // Kept as a member, unlike the score and distance lines, because setRankText and shownRank need
  // it after construction.
  rank_ = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get("label_daily_rank_sending"), 0, 65, 34);
  rank_->setFillColor(0.1f, 0.35f, 0.8f);
  ok_ = addActionButton(MultiLanguage::get("button_ok"), 0, 170, [this](DrawUtility::Button&) { close(); });
  setBackButton(ok_);
  startOpening();
}

DailyResultDialog& DailyResultDialog::open(engine::Group& parent, long long score, int distance,
                                           const std::string& date, DialogListener listener) {
  return DialogBase::open<DailyResultDialog>(parent, score, distance, date, std::move(listener));
}

void DailyResultDialog::setRankText(const std::string& text) {
  rank_->setText(text);
}

// Static and free of side effects: it can be called without a dialog, and its result shows only
// once passed to setRankText.
std::string DailyResultDialog::rankText(long long rank, long long riders) {
  return MultiLanguage::get("label_daily_rank") + SystemUtility::separeteNumberWithComma(rank) +
         MultiLanguage::get("label_daily_rank_of") + SystemUtility::separeteNumberWithComma(riders);
}

// Reads the front text object itself, so no second copy of the wording has to be kept in step.
std::string DailyResultDialog::shownRank() const {
  return rank_->front()->text();
}
