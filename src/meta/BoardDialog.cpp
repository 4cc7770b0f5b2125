#include "meta/BoardDialog.h"

#include <algorithm>
#include <cstdio>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "engine/Platform.h"
#include "meta/DialogLayout.h"
#include "progress/SaveData.h"
#include "services/LocalGameService.h"

namespace {

constexpr float TAB_Y = -330;
constexpr float OK_Y = 390;
constexpr float TEXT = 24;
constexpr float MAIN_X = 70;    // right edge of the board's own number
constexpr float OTHER_X = 180;  // right edge of the other number

// This year's runs by month and day, which a small screen can still read;
// older ones with their year.
std::string dateText(long long date) {
  if (date <= 0) return MultiLanguage::get("label_board_unknown");
  const engine::LocalTime t = engine::localTime(date);
  char buf[16];
  if (t.year == engine::localNow().year)
    std::snprintf(buf, sizeof buf, "%02d-%02d", t.month, t.day);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

std::string metres(long long m) {
  if (m < 0) return MultiLanguage::get("label_board_unknown");
  return SystemUtility::separeteNumberWithComma(m) + " " + MultiLanguage::get("label_distance_unit");
}

std::shared_ptr<engine::TextObject> cell(engine::Group* g, const std::string& text, float x, float size, float anchor,
                                         float r, float gr, float b) {
  auto t = DrawUtility::newText(g, text, x, 0, size, anchor);
  t->setFillColor(r, gr, b);
  return t;
}

}  // namespace

std::vector<BoardDialog::Row> BoardDialog::localRows(const LocalGameService& service, Tab tab) {
  std::vector<Row> out;
  const auto& board =
      service.board(tab == Tab::Distance ? LocalGameService::Board::Distance : LocalGameService::Board::Score);
  const std::string name = SaveData::getPlayerName();
  int place = 0;
  for (const auto& r : board) out.push_back(Row{++place, name, r.costume, r.score, r.distance, r.date, true});
  return out;
}

BoardDialog::BoardDialog(engine::Group& parent, const LocalGameService& service, DialogListener listener,
                         OnlineSource online)
    : service_(service), onlineSource_(std::move(online)) {
  using DrawUtility::Button;
  begin(parent, std::move(listener));
  addFrame(1.0f, 1.1f);
  addTitle(MultiLanguage::get("title_ranking"), -392, 46);

  // Two tabs, or three with the online boards.
  const bool withOnline = onlineSource_ != nullptr;
  const float tabScale = withOnline ? 0.6f : 0.85f;
  const float step = withOnline ? 180.0f : 250.0f;
  float x = withOnline ? -step : -step / 2;
  auto tab = [&](const char* key, Tab t) {
    auto b = DrawUtility::newTextButton(panel(), "mydialog_button_black.png", MultiLanguage::get(key), x, TAB_Y,
                                        tabScale, 0.7f, 0, 0, 30, [this, t](Button&) { showTab(t); });
    DialogLayout::keepCaptionShape(*b);
    addButton(b);
    x += step;
    return b;
  };
  score_ = tab("tab_board_score", Tab::Score);
  distance_ = tab("tab_board_distance", Tab::Distance);
  if (withOnline) online_ = tab("tab_board_online", Tab::Online);

  list_ = engine::newGroup(panel());
  ok_ = addActionButton(MultiLanguage::get("button_ok"), 0, OK_Y, [this](Button&) { close(); });
  setBackButton(ok_);
  fill();
  startOpening();
}

DrawUtility::Button& BoardDialog::tabButton(Tab t) {
  if (t == Tab::Online && online_) return *online_;
  return t == Tab::Distance ? *distance_ : *score_;
}

bool BoardDialog::isEmptyShown() const {
  return empty_ && !empty_->isRemoved();
}

void BoardDialog::onOpened() {
  // The shown tab stays pressed in.
  tabButton(tab_).isEnabled = false;
}

void BoardDialog::showTab(Tab t) {
  if (t == Tab::Online && !online_) return;
  tab_ = t;
  fill();
  for (Tab each : {Tab::Score, Tab::Distance, Tab::Online}) {
    if (each == Tab::Online && !online_) continue;
    tabButton(each).isEnabled = each != t;
  }
}

void BoardDialog::fill() {
  while (list_->numChildren() > 0) list_->child(0)->removeSelf();
  empty_.reset();
  for (Tab each : {Tab::Score, Tab::Distance, Tab::Online})
    if (each != Tab::Online || online_) tabButton(each).setAlpha(each == tab_ ? 1.0f : 0.55f);

  rows_ = tab_ == Tab::Online ? onlineSource_() : localRows(service_, tab_);
  if (rows_.size() > ROWS) rows_.resize(ROWS);
  if (rows_.empty()) {
    empty_ = DrawUtility::newTextLine(list_.get(), MultiLanguage::get("label_board_empty"), 0, -40, 32, 40,
                                      {.isShadow = true});
    empty_->setFillColor(0.2f, 0.2f, 0.25f);
    return;
  }
  const bool byScore = tab_ != Tab::Distance;
  // Column heads: the board's own number first.
  auto head = engine::newGroup(list_.get());
  head->setY(FIRST_ROW_Y - ROW_HEIGHT - 4);
  cell(head.get(), MultiLanguage::get(byScore ? "label_game_score" : "label_game_distance"), MAIN_X, 20, 1, 0.45f, 0.4f,
       0.5f);
  cell(head.get(), MultiLanguage::get(byScore ? "label_game_distance" : "label_game_score"), OTHER_X, 18, 1, 0.45f,
       0.4f, 0.5f);

  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    auto g = engine::newGroup(list_.get());
    g->setY(FIRST_ROW_Y + ROW_HEIGHT * static_cast<float>(i));
    // The player's rows in the game's yellow, others in grey; every other
    // row a shade lighter so a line is easy to follow.
    const float shade = i % 2 == 0 ? 0.0f : 0.04f;
    auto band = engine::newRoundedRect(g.get(), 0, 0, 524, ROW_HEIGHT - 3, 8);
    if (r.mine)
      band->setFillColor(1.0f, 0.91f + shade, 0.58f + shade * 4);
    else
      band->setFillColor(0.92f + shade, 0.93f + shade, 0.96f);
    const float top = r.place <= 3 ? 0.75f : 0.2f;
    cell(g.get(), std::to_string(r.place), -226, TEXT, 1, top, top * 0.55f, 0.1f);
    const int costume = std::clamp(r.costume, 1, GameConst::COSTUME_NUM);
    auto pic = engine::newImage(g.get(), DrawUtility::imageFile("player" + std::to_string(costume) + ".png"), -202, 0);
    const float side = std::max(pic->width(), pic->height());
    if (side > 0) pic->setScale((ROW_HEIGHT - 4) / side);
    auto name = cell(g.get(), r.name, -182, TEXT - 2, 0, 0.15f, 0.15f, 0.2f);
    DialogLayout::fitWidth(*name, 84);
    const std::string main = byScore ? SystemUtility::separeteNumberWithComma(r.score) : metres(r.distance);
    const std::string other = byScore ? metres(r.distance) : SystemUtility::separeteNumberWithComma(r.score);
    auto first = cell(g.get(), main, MAIN_X, TEXT, 1, 0.05f, 0.05f, 0.1f);
    DialogLayout::fitWidth(*first, 150);
    auto second = cell(g.get(), other, OTHER_X, 19, 1, 0.3f, 0.3f, 0.36f);
    DialogLayout::fitWidth(*second, 96);
    auto date = cell(g.get(), dateText(r.date), 254, 19, 1, 0.35f, 0.35f, 0.4f);
    DialogLayout::fitWidth(*date, 76);
  }
}
