#pragma once
// The Daily Race's own board screen (the online boards): three tabs, today,
// this week and all time, each the top ten riders and, further down, the
// player's own place with the riders around it, the player's rows marked.
// A board is fetched in the background (ServiceHooks::fetchBoard) while
// "Loading..." shows; without a server or an answer it says "Offline". Its
// ride button reports "ride" (the menu starts today's race); the close
// button and the back key report "closed" only.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class OnlineBoardDialog : public DialogBase {
 public:
  static constexpr int TABS = 3;
  static constexpr float ROW_Y = -215;
  static constexpr float ROW_STEP = 31;

  OnlineBoardDialog(engine::Group& parent, DialogListener listener);
  static OnlineBoardDialog& open(engine::Group& parent, DialogListener listener);

  void showTab(int tab);
  int tab() const { return tab_; }
  // Lays out an answer of the server (null: offline) on the current tab.
  void showBoard(const nlohmann::json& board);
  // The texts on the rows and the status line (tests, screenshots).
  std::vector<std::string> rowTexts() const;
  std::string statusText() const;
  DrawUtility::Button& tabButton(int i) { return *tabs_.at(static_cast<size_t>(i)); }
  DrawUtility::Button& rideButton() { return *ride_; }

  static const char* kindOf(int tab);

 private:
  void clearRows();
  void addRow(const nlohmann::json& row, bool mine, float y);

  int tab_ = 0;
  int asked_ = 0;  // answers to an older question are dropped
  std::vector<std::shared_ptr<DrawUtility::Button>> tabs_;
  std::shared_ptr<DrawUtility::Button> ride_, close_;
  std::shared_ptr<engine::TextObject> status_;
  engine::GroupPtr rows_;
};
