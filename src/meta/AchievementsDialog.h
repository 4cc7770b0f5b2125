#pragma once
// Our own achievements screen (desktop and the browser), opened by the main
// menu's achievements button: the twenty in two pages of ten, each with its
// medal, name, what it asks, the progress towards it ("2,140 / 3,000 m")
// and the date it was unlocked. The arrows turn the pages; OK (and the back
// key) closes it; it reports "closed".
#include <memory>
#include <string>

#include "services/Achievements.h"
#include "ui/Dialog.h"

class LocalGameService;

class AchievementsDialog : public DialogBase {
 public:
  static constexpr int PER_PAGE = 10;
  static constexpr int PAGES = 2;
  static constexpr float ROW_HEIGHT = 64;
  static constexpr float FIRST_ROW_Y = -276;

  AchievementsDialog(engine::Group& parent, const LocalGameService& service, DialogListener listener);
  static AchievementsDialog& open(engine::Group& parent, const LocalGameService& service, DialogListener listener) {
    return DialogBase::open<AchievementsDialog>(parent, service, std::move(listener));
  }

  int page() const { return page_; }
  void showPage(int page);
  // What a row shows on the right: the unlock date, or the progress (or
  // "Not yet" where there is no number to show).
  std::string rowStatus(int index) const;
  DrawUtility::Button& nextButton() { return *next_; }
  DrawUtility::Button& previousButton() { return *previous_; }
  DrawUtility::Button& okButton() { return *ok_; }

 protected:
  void onOpened() override;

 private:
  void fill();
  void enablePaging();

  const LocalGameService& service_;
  Achievements::Facts facts_;
  int page_ = 0;
  std::shared_ptr<DrawUtility::Button> previous_, next_, ok_;
  engine::GroupPtr list_;
  std::shared_ptr<engine::TextObject> pageText_;
};
