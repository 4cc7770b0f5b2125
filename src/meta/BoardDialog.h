#pragma once
// Our own rankings (desktop and the browser), opened by the main menu's
// ranking button: a tab for the best scores and one for the longest rides,
// up to twenty rows each (place, costume, name, the board's number, the
// other number, the date), the player's rows marked. Online boards plug in
// through an OnlineSource, which adds a tab of its own; without one there is
// no such tab. OK (and the back key) closes it; it reports "closed".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class LocalGameService;

class BoardDialog : public DialogBase {
 public:
  static constexpr int ROWS = 20;
  static constexpr float ROW_HEIGHT = 30;
  static constexpr float FIRST_ROW_Y = -262;

  enum class Tab { Score, Distance, Online };
  struct Row {
    int place = 0;
    std::string name;
    int costume = 1;
    long long score = 0;
    long long distance = 0;  // below 0: not known
    long long date = 0;      // seconds since the epoch; 0: not known
    bool mine = false;
  };
  // Rows of the online boards for a tab (Score or Distance ordering).
  using OnlineSource = std::function<std::vector<Row>()>;

  // The rows of one of our own boards, the player's each.
  static std::vector<Row> localRows(const LocalGameService& service, Tab tab);

  BoardDialog(engine::Group& parent, const LocalGameService& service, DialogListener listener,
              OnlineSource online = {});
  static BoardDialog& open(engine::Group& parent, const LocalGameService& service, DialogListener listener,
                           OnlineSource online = {}) {
    return DialogBase::open<BoardDialog>(parent, service, std::move(listener), std::move(online));
  }

  Tab tab() const { return tab_; }
  void showTab(Tab t);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool isEmptyShown() const;
  DrawUtility::Button& tabButton(Tab t);
  bool hasOnlineTab() const { return online_ != nullptr; }
  DrawUtility::Button& okButton() { return *ok_; }

 protected:
  void onOpened() override;

 private:
  void fill();

  const LocalGameService& service_;
  OnlineSource onlineSource_;
  Tab tab_ = Tab::Score;
  std::shared_ptr<DrawUtility::Button> score_, distance_, online_, ok_;
  engine::GroupPtr list_;
  std::vector<Row> rows_;
  std::shared_ptr<DrawUtility::TextBlock> empty_;
};
