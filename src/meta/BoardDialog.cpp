/*
 * Shows one of five boards, read at once from the local service or fetched through a hook that
 * answers by callback. The constructor and showTab() both lead to fill(), which clears the old
 * board and then shows rows, a status line or the spinner. Both sources are turned into the same
 * Row list, so showRows() draws them alike except for the date column. Each fill takes a new
 * number in asked_, and an answer carrying an older number is ignored.
 */
#include "meta/BoardDialog.h"

#include <algorithm>
#include <cstdio>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
#include "core/SystemUtility.h"
#include "engine/Maths.h"
#include "engine/platform/Platform.h"
#include "meta/DialogLayout.h"
#include "progress/SaveData.h"
#include "services/LocalGameService.h"

namespace {

constexpr float TAB_Y = -330;
// Five tabs centred on 0 stand at -208, -104, 0, 104 and 208.
constexpr float TAB_STEP = 104;
// OK just inside the frame's border, the ride button just above it.
constexpr float OK_Y = 384;
constexpr float RIDE_Y = 294;
constexpr float TEXT = 24;
constexpr float MAIN_X = 70;    // right edge of the board's own number
constexpr float OTHER_X = 180;  // right edge of the other number

// This year's runs by month and day, which a small screen can still read;
// older ones with their year.
std::string dateText(long long date) {
  if (date <= 0) return MultiLanguage::get("label_board_unknown");
  const engine::LocalTime t = engine::localTime(date);
  char buf[16];
  // The calendar year decides, not the age: a run from last December already shows its year in
  // January.
  if (t.year == engine::localNow().year)
    std::snprintf(buf, sizeof buf, "%02d-%02d", t.month, t.day);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

// Only a negative value means unknown; 0 is a real distance and prints as one.
std::string metres(long long m) {
  if (m < 0) return MultiLanguage::get("label_board_unknown");
  return SystemUtility::separeteNumberWithComma(m) + " " + MultiLanguage::get("label_distance_unit");
}

// Draws at y 0, so the caller places the row by moving its group, or moves the returned text. The
// anchor says what x is: 0 the left edge, 0.5 the middle, 1 the right edge.
std::shared_ptr<engine::TextObject> cell(engine::Group* g, const std::string& text, float x, float size, float anchor,
                                         float r, float gr, float b) {
  auto t = DrawUtility::newText(g, text, x, 0, size, anchor);
  t->setFillColor(r, gr, b);
  return t;
}

// Indexed by the value of Tab, so the order must match the enum.
const char* const kTabLabels[] = {"tab_board_score", "tab_board_distance", "label_board_today", "label_board_week",
                                  "label_board_alltime"};

// A server's row, bounded as a row of ours: a name the server checked, the
// numbers of a ride that fits in a long long.
BoardDialog::Row rowOf(const nlohmann::json& j, int64_t me) {
  BoardDialog::Row r;
  // A missing key or a value that is not an integer counts as 0, so a malformed row cannot make
  // get() throw.
  auto number = [&](const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<long long>() : 0LL;
  };
  // Clamped while still a long long: a rank of 5,000,000,000 becomes 1,000,000,000 instead of
  // overflowing the int.
  r.place = static_cast<int>(std::clamp<long long>(number("rank"), 0, 1'000'000'000));
  const auto name = j.find("name");
  if (name != j.end() && name->is_string()) r.name = name->get<std::string>().substr(0, 64);
  // Replaces Row's default of 1, so showRows() draws no picture and starts the name further left.
  r.costume = 0;
  r.score = number("score");
  r.distance = number("distance");
  // Without the test for 0, a row lacking a player number would match an unknown player and be
  // marked as ours.
  r.mine = me != 0 && number("player") == me;
  return r;
}

}  // namespace

// The local tabs would fall into "daily" too; fill() asks only for online tabs.
const char* BoardDialog::kindOf(Tab t) {
  switch (t) {
    case Tab::Week:
      return "weekly";
    case Tab::AllTime:
      return "alltime";
    default:
      return "daily";
  }
}

// The rows are cleared first, so a false result leaves none behind. An empty "top" array is still
// a valid board and returns true.
bool BoardDialog::onlineRows(const nlohmann::json& board, std::vector<Row>* rows) {
  rows->clear();
  if (!board.is_object() || !board.contains("top") || !board["top"].is_array()) return false;
  const auto player = board.find("player");
  // 0 stands for no known player; then no row is marked and the riders around are left out.
  const int64_t me = player != board.end() && player->is_object() && player->contains("player") &&
                             (*player)["player"].is_number_integer()
                         ? (*player)["player"].get<int64_t>()
                         : 0;
  bool meShown = false;
  for (const auto& j : board["top"]) {
    // The limit covers both loops together: ten rows from the top leave room for ten around the
    // player.
    if (!j.is_object() || rows->size() >= static_cast<size_t>(ROWS)) continue;
    rows->push_back(rowOf(j, me));
    meShown |= rows->back().mine;
  }
  // The player's own place further down, with the riders around it.
  const auto around = board.find("around");
  if (me && !meShown && around != board.end() && around->is_array()) {
    // Cleared only after a row is accepted, so the gap mark still lands on the first one shown if
    // earlier entries are skipped.
    bool first = true;
    for (const auto& j : *around) {
      if (!j.is_object() || rows->size() >= static_cast<size_t>(ROWS)) continue;
      rows->push_back(rowOf(j, me));
      rows->back().gap = first;
      first = false;
    }
  }
  return true;
}

// Places are counted from 1 in the order the service gives, and every row bears the name saved
// now. Nothing is cut to ROWS here; fill() does that.
std::vector<BoardDialog::Row> BoardDialog::localRows(const LocalGameService& service, Tab tab) {
  std::vector<Row> out;
  const auto& board =
      service.board(tab == Tab::Distance ? LocalGameService::Board::Distance : LocalGameService::Board::Score);
  const std::string name = SaveData::getPlayerName();
  int place = 0;
  for (const auto& r : board) out.push_back(Row{++place, name, r.costume, r.score, r.distance, r.date, true, false});
  return out;
}

BoardDialog::BoardDialog(engine::Group& parent, const LocalGameService* service, DialogListener listener, Tab first)
    : service_(service), tab_(first) {
  using DrawUtility::Button;
  begin(parent, std::move(listener));
  addFrame(1.0f, 1.15f);
  addTitle(MultiLanguage::get("title_ranking"), -392, 46);

  // Ours first, then the online boards, in one row.
  float x = -2 * TAB_STEP;
  // Buttons are stored in enum order, which tabButton() relies on to find them by the tab's value.
  for (Tab t : TABS) {
    auto b = DrawUtility::newTextButton(panel(), "mydialog_button_black.png",
                                        MultiLanguage::get(kTabLabels[static_cast<int>(t)]), x, TAB_Y, 0.36f, 0.66f, 0,
                                        0, 24, [this, t](Button&) { showTab(t); });
    DialogLayout::keepCaptionShape(*b);
    addButton(b);
    tabs_.push_back(b);
    x += TAB_STEP;
  }

  list_ = engine::newGroup(panel());
  status_ = DrawUtility::newText(panel(), "", 0, -40, 32);
  status_->setFillColor(0.2f, 0.2f, 0.25f);
  // A ring of dots going round while a board is on its way.
  spinner_ = engine::newGroup(panel());
  spinner_->setY(-60);
  for (int i = 0; i < SPINNER_DOTS; ++i) {
    const float a = static_cast<float>(i) * 2 * 3.14159265f / SPINNER_DOTS;
    auto dot = engine::newCircle(spinner_.get(), 34 * engine::math::cos(a), 34 * engine::math::sin(a), 7);
    dot->setFillColor(0.3f, 0.32f, 0.4f);
    // Opacity climbs from 0.25 at the first dot to 1 at the last; with equal dots the turning
    // would not be seen.
    dot->setAlpha(0.25f + 0.75f * static_cast<float>(i) / (SPINNER_DOTS - 1));
  }
  spinner_->setVisible(false);

  ride_ = addActionButton(
      MultiLanguage::get("button_daily_race"), 0, RIDE_Y,
      [this](Button&) {
        // Sent before closing, so the listener hears of the ride while the dialog is still up.
        emit(DialogEvent("ride"));
        close();
      },
      0.7f, 34);
  ok_ = addActionButton(MultiLanguage::get("button_ok"), 0, OK_Y, [this](Button&) { close(); });
  setBackButton(ok_);
  // Needs the tabs, list, status, spinner and ride button, so it runs after all of them exist.
  fill();
  startOpening();
}

// Having no rows is not enough, as that is also so while loading or offline; the status text tells
// them apart.
bool BoardDialog::isEmptyShown() const {
  return rows_.empty() && status_->text() == MultiLanguage::get("label_board_empty");
}

std::string BoardDialog::statusText() const {
  return status_->text();
}

void BoardDialog::onOpened() {
  // The shown tab stays pressed in; the ride is today's alone.
  for (Tab t : TABS) tabButton(t).isEnabled = t != tab_;
  ride_->isEnabled = tab_ == Tab::Today;
}

// Choosing the tab already shown is not refused: it fills again, and an online board is fetched
// again.
void BoardDialog::showTab(Tab t) {
  tab_ = t;
  fill();
  if (!isOpen()) return;  // opening: onOpened sets the buttons
  for (Tab each : TABS) tabButton(each).isEnabled = each != t;
  ride_->isEnabled = t == Tab::Today;
}

void BoardDialog::setLoading(bool on) {
  spinner_->setVisible(on);
  if (!on) return timers_.cancelAll();
  // Going from one online tab to another while loading keeps the running timer; a second one would
  // turn the ring twice as fast.
  if (!timers_.timers().empty()) return;
  // Each step is 45 degrees, one dot's spacing, so eight steps of 90 ms make a full turn in 720
  // ms.
  timers_.set(
      SPINNER_STEP_MS,
      [this](const engine::TimerEvent&) { spinner_->setRotation(spinner_->rotation() + 360.0f / SPINNER_DOTS); }, 0);
}

void BoardDialog::showStatus(const std::string& text, float y) {
  status_->setText(text);
  status_->setY(y);
}

void BoardDialog::fill() {
  while (list_->numChildren() > 0) list_->child(0)->removeSelf();
  rows_.clear();
  showStatus("", -40);
  for (Tab each : TABS) tabButton(each).setAlpha(each == tab_ ? 1.0f : 0.55f);
  ride_->setVisible(tab_ == Tab::Today);
  // Counted for local tabs as well, so a late online answer cannot replace the local rows now on
  // screen.
  const int asked = ++asked_;
  if (!isOnline(tab_)) {
    setLoading(false);
    if (service_) rows_ = localRows(*service_, tab_);
    if (rows_.size() > ROWS) rows_.resize(ROWS);
    return showRows();
  }
  if (!ServiceHooks::slots().fetchBoard) {
    setLoading(false);
    return showStatus(MultiLanguage::get("label_board_offline"), -40);
  }
  setLoading(true);
  // The answer may arrive after the dialog is gone. The callback therefore tests this token before
  // it reads any member through this.
  std::weak_ptr<int> alive = aliveToken();
  ServiceHooks::slots().fetchBoard(kindOf(tab_), [this, alive, asked](const nlohmann::json& board) {
    if (alive.expired() || asked != asked_) return;
    setLoading(false);
    if (!onlineRows(board, &rows_)) return showStatus(MultiLanguage::get("label_board_offline"), -40);
    showRows();
  });
}

// Adds to list_ without clearing it, so fill() must have emptied it first.
void BoardDialog::showRows() {
  if (rows_.empty()) return showStatus(MultiLanguage::get("label_board_empty"), -40);
  const bool byScore = tab_ != Tab::Distance;
  // Column heads: the board's own number first.
  auto head = engine::newGroup(list_.get());
  head->setY(FIRST_ROW_Y - ROW_HEIGHT - 4);
  cell(head.get(), MultiLanguage::get(byScore ? "label_game_score" : "label_game_distance"), MAIN_X, 20, 1, 0.45f, 0.4f,
       0.5f);
  cell(head.get(), MultiLanguage::get(byScore ? "label_game_distance" : "label_game_score"), OTHER_X, 18, 1, 0.45f,
       0.4f, 0.5f);

  // A running y, not one worked out from i, because a gap uses up a line. After ten rows the dots
  // stand at 38 and the eleventh row at 68.
  float y = FIRST_ROW_Y;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    if (r.gap) {
      auto dots = cell(list_.get(), "...", 0, 24, 0.5f, 0.4f, 0.4f, 0.45f);
      dots->setY(y);
      y += ROW_HEIGHT;
    }
    auto g = engine::newGroup(list_.get());
    g->setY(y);
    y += ROW_HEIGHT;
    // The player's rows in the game's yellow, others in grey; every other
    // row a shade lighter so a line is easy to follow.
    const float shade = i % 2 == 0 ? 0.0f : 0.04f;
    auto band = engine::newRoundedRect(g.get(), 0, 0, 524, ROW_HEIGHT - 3, 8);
    if (r.mine)
      band->setFillColor(1.0f, 0.91f + shade, 0.58f + shade * 4);
    else
      band->setFillColor(0.92f + shade, 0.93f + shade, 0.96f);
    // The first three places get a warm orange, the rest a near black. A missing rank, read as 0,
    // is coloured like the first three.
    const float top = r.place <= 3 ? 0.75f : 0.2f;
    auto place = cell(g.get(), std::to_string(r.place), -226, TEXT, 1, top, top * 0.55f, 0.1f);
    DialogLayout::fitWidth(*place, 36);
    if (r.costume > 0) {
      // Keeps the number within the known costumes, since it becomes part of the picture's file
      // name.
      const int costume = std::clamp(r.costume, 1, GameConst::COSTUME_NUM);
      auto pic =
          engine::newImage(g.get(), DrawUtility::imageFile("player" + std::to_string(costume) + ".png"), -202, 0);
      // The longer side is brought to 26, keeping the picture's shape; the test avoids dividing by
      // 0.
      const float side = std::max(pic->width(), pic->height());
      if (side > 0) pic->setScale((ROW_HEIGHT - 4) / side);
    }
    auto name = cell(g.get(), r.name, r.costume > 0 ? -182 : -206, TEXT - 2, 0, 0.15f, 0.15f, 0.2f);
    // Both widths end the name at -98, clear of the main number, which reaches left to -80 at
    // most.
    DialogLayout::fitWidth(*name, r.costume > 0 ? 84 : 108);
    const std::string main = byScore ? SystemUtility::separeteNumberWithComma(r.score) : metres(r.distance);
    const std::string other = byScore ? metres(r.distance) : SystemUtility::separeteNumberWithComma(r.score);
    auto first = cell(g.get(), main, MAIN_X, TEXT, 1, 0.05f, 0.05f, 0.1f);
    DialogLayout::fitWidth(*first, 150);
    auto second = cell(g.get(), other, OTHER_X, 19, 1, 0.3f, 0.3f, 0.36f);
    DialogLayout::fitWidth(*second, 96);
    // Online rows carry no date, so this column would say unknown on each of them.
    if (!isOnline(tab_)) {
      auto date = cell(g.get(), dateText(r.date), 254, 19, 1, 0.35f, 0.35f, 0.4f);
      DialogLayout::fitWidth(*date, 76);
    }
  }
}
