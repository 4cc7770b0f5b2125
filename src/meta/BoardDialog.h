#pragma once
// The board screen (desktop and the browser), opened by the main menu's
// ranking button on our own best scores and by its Daily Race button on
// today's online board. Five tabs: the best scores and the longest rides of
// this player (up to twenty rows each: place, costume, name, the board's
// number, the other number, the date), then the online boards of today,
// this week and all time (the top ten riders and, further down, the
// player's own place with the riders around it). An online board is fetched
// in the background (ServiceHooks::fetchBoard) behind a spinner; without a
// server or an answer it says "Offline". The player's rows are marked.
// Today's tab has a ride button that reports "ride" (the menu starts
// today's race); OK and the back key report "closed" only.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "ui/Dialog.h"

class LocalGameService;

class BoardDialog : public DialogBase {
 public:
  static constexpr int ROWS = 20;
  static constexpr float ROW_HEIGHT = 30;
  static constexpr float FIRST_ROW_Y = -262;
  static constexpr int SPINNER_DOTS = 8;
  static constexpr double SPINNER_STEP_MS = 90;

  enum class Tab { Score, Distance, Today, Week, AllTime };
  static constexpr Tab TABS[] = {Tab::Score, Tab::Distance, Tab::Today, Tab::Week, Tab::AllTime};
  struct Row {
    int place = 0;
    std::string name;
    int costume = 1;  // 0: not known (the online boards)
    long long score = 0;
    long long distance = 0;  // below 0: not known
    long long date = 0;      // seconds since the epoch; 0: not known
    bool mine = false;
    bool gap = false;  // the rows around the player's place start here
  };

  // The rows of one of our own boards, the player's each.
  static std::vector<Row> localRows(const LocalGameService& service, Tab tab);
  // The rows of an answer of the server: its top, then (when the player is
  // not among them) the player's place with the riders around it. False for
  // an answer that is not a board.
  static bool onlineRows(const nlohmann::json& board, std::vector<Row>* rows);
  static bool isOnline(Tab t) { return t == Tab::Today || t == Tab::Week || t == Tab::AllTime; }
  // The server's name of an online tab's board.
  static const char* kindOf(Tab t);

  // service: our own boards (null: their tabs are empty).
  BoardDialog(engine::Group& parent, const LocalGameService* service, DialogListener listener, Tab first = Tab::Score);
  static BoardDialog& open(engine::Group& parent, const LocalGameService* service, DialogListener listener,
                           Tab first = Tab::Score) {
    return DialogBase::open<BoardDialog>(parent, service, std::move(listener), first);
  }

  Tab tab() const { return tab_; }
  void showTab(Tab t);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<Row>& rows() const { return rows_; }
  bool isEmptyShown() const;
  bool isLoading() const { return spinner_ && spinner_->isVisible(); }
  float spinnerAngle() const { return spinner_->rotation(); }
  // The line under the rows: "Offline", "No rides yet", or nothing.
  std::string statusText() const;
  DrawUtility::Button& tabButton(Tab t) { return *tabs_.at(static_cast<size_t>(t)); }
  DrawUtility::Button& okButton() { return *ok_; }
  // Today's race, on today's tab only.
  DrawUtility::Button& rideButton() { return *ride_; }

 protected:
  void onOpened() override;

 private:
  void fill();
  void showRows();
  void showStatus(const std::string& text, float y);
  void setLoading(bool on);

  const LocalGameService* service_;
  Tab tab_;
  int asked_ = 0;  // answers to an older question are dropped
  std::vector<std::shared_ptr<DrawUtility::Button>> tabs_;
  std::shared_ptr<DrawUtility::Button> ok_, ride_;
  engine::GroupPtr list_;
  engine::GroupPtr spinner_;
  std::vector<Row> rows_;
  std::shared_ptr<engine::TextObject> status_;
  TimerManager timers_;
};
