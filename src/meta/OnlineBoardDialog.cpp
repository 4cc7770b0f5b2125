/*
 * Shows one board at a time: choosing a tab clears the rows, asks the service hook for that board
 * and lays out the JSON when it arrives. Each request carries a number, so only the answer to the
 * latest one is drawn. A missing hook and a malformed answer both end in the offline text.
 */
#include "meta/OnlineBoardDialog.h"

#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
#include "core/SystemUtility.h"

namespace {
const char* const kTabLabels[OnlineBoardDialog::TABS] = {"label_board_today", "label_board_week",
                                                         "label_board_alltime"};
}  // namespace

const char* OnlineBoardDialog::kindOf(int tab) {
  static const char* const kinds[TABS] = {"daily", "weekly", "alltime"};
  // A tab out of range counts as the first, as in showTab().
  return kinds[tab < 0 || tab >= TABS ? 0 : tab];
}

OnlineBoardDialog::OnlineBoardDialog(engine::Group& parent, DialogListener listener) {
  begin(parent, std::move(listener));
  addFrame(1.0f, 0.95f);
  addTitle(MultiLanguage::get("label_daily_race"), -320, 44);
  for (int i = 0; i < TABS; ++i) {
    auto b = DrawUtility::newTextButton(panel(), "mydialog_button_black.png", MultiLanguage::get(kTabLabels[i]),
                                        -180.0f + 180.0f * static_cast<float>(i), -262, 0.6f, 0.55f, 0, 0, 36,
                                        [this, i](DrawUtility::Button&) { showTab(i); });
    addButton(b);
    tabs_.push_back(b);
  }
  rows_ = engine::newGroup(panel());
  status_ = DrawUtility::newText(panel(), "", 0, 60, 30);
  status_->setFillColor(0.35f, 0.35f, 0.35f);
  ride_ = addActionButton(MultiLanguage::get("button_daily_race"), 0, 300, [this](DrawUtility::Button&) {
    // The ride is reported before the dialog starts to close.
    emit(DialogEvent("ride"));
    close();
  });
  close_ = addCloseButton([this](DrawUtility::Button&) { close(); });
  setBackButton(close_);
  startOpening();
  // Comes last because it uses the tabs, the rows and the status text made above.
  showTab(0);
}

OnlineBoardDialog& OnlineBoardDialog::open(engine::Group& parent, DialogListener listener) {
  return DialogBase::open<OnlineBoardDialog>(parent, std::move(listener));
}

void OnlineBoardDialog::showTab(int tab) {
  tab_ = tab < 0 || tab >= TABS ? 0 : tab;
  for (int i = 0; i < TABS; ++i) tabs_[static_cast<size_t>(i)]->setAlpha(i == tab_ ? 1.0f : 0.55f);
  clearRows();
  // If the second tab is tapped while request 1 is pending, asked_ becomes 2 and the answer to 1
  // is dropped on arrival.
  const int asked = ++asked_;
  // A null pointer becomes a null JSON value, which showBoard() treats as offline.
  if (!ServiceHooks::slots().fetchBoard) return showBoard(nullptr);
  status_->setText(MultiLanguage::get("label_board_loading"));
  std::weak_ptr<int> alive = aliveToken();
  ServiceHooks::slots().fetchBoard(kindOf(tab_), [this, alive, asked](const nlohmann::json& board) {
    if (alive.expired() || asked != asked_) return;
    showBoard(board);
  });
}

void OnlineBoardDialog::clearRows() {
  // Works on a copy, since removeSelf() changes the group's list of children during the loop.
  const std::vector<engine::DisplayPtr> old = rows_->children();
  for (const auto& c : old) c->removeSelf();
}

void OnlineBoardDialog::addRow(const nlohmann::json& row, bool mine, float y) {
  const std::string rank = "#" + std::to_string(row.value("rank", 0));
  const std::string name = row.value("name", std::string());
  // The 0LL default also sets the type read, so large scores keep 64 bits; a missing key gives 0.
  const std::string score = SystemUtility::separeteNumberWithComma(row.value("score", 0LL));
  const std::string metres =
      SystemUtility::separeteNumberWithComma(row.value("distance", 0LL)) + MultiLanguage::get("label_distance_unit");
  const float size = 25;
  auto put = [&](const std::string& text, float x, float anchor) {
    auto t = DrawUtility::newText(rows_.get(), text, x, y, size, anchor);
    if (mine)
      t->setFillColor(0.1f, 0.35f, 0.85f);
    else
      t->setFillColor(0.1f, 0.1f, 0.1f);
    t->name = "row";
  };
  // Rank and name start at their x (anchor 0), while score and distance end at theirs (anchor 1),
  // which lines up the digits on the right.
  put(rank, -250, 0);
  put(name, -175, 0);
  put(score, 150, 1);
  put(metres, 255, 1);
}

void OnlineBoardDialog::showBoard(const nlohmann::json& board) {
  clearRows();
  if (!board.is_object() || !board.contains("top") || !board["top"].is_array()) {
    status_->setText(MultiLanguage::get("label_board_offline"));
    return;
  }
  // Zero stands for no known player: no row is then marked and the "around" part is skipped.
  const int64_t me =
      board.contains("player") && board["player"].is_object() ? board["player"].value("player", int64_t{0}) : 0;
  float y = ROW_Y;
  bool meShown = false;
  for (const auto& row : board["top"]) {
    if (!row.is_object()) continue;
    const bool mine = me && row.value("player", int64_t{0}) == me;
    meShown |= mine;
    addRow(row, mine, y);
    // Only rows that are drawn advance y, so skipped entries leave no gap. After ten rows y is
    // -215 + 310 = 95, where the dots go, and the first rider around the player stands at 126.
    y += ROW_STEP;
  }
  // The player's own place further down, with the riders around it.
  if (me && !meShown && board.contains("around") && board["around"].is_array()) {
    auto dots = DrawUtility::newText(rows_.get(), "...", 0, y, 25);
    dots->setFillColor(0.4f, 0.4f, 0.4f);
    dots->name = "row";
    y += ROW_STEP;
    for (const auto& row : board["around"]) {
      if (!row.is_object()) continue;
      addRow(row, row.value("player", int64_t{0}) == me, y);
      y += ROW_STEP;
    }
  }
  status_->setText(board["top"].empty() ? MultiLanguage::get("label_board_empty") : std::string());
  status_->setY(board["top"].empty() ? 60 : y + 10);
}

std::vector<std::string> OnlineBoardDialog::rowTexts() const {
  std::vector<std::string> out;
  for (const auto& c : rows_->children())
    if (auto* t = dynamic_cast<engine::TextObject*>(c.get())) out.push_back(t->text());
  return out;
}

std::string OnlineBoardDialog::statusText() const {
  return status_->text();
}
