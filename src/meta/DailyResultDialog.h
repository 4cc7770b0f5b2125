#pragma once
// The end of a Daily Race: the day, the score and the distance, and the
// day's rank as the online board answers it ("sending", then the place, or
// "offline"). The race spent nothing and recorded nothing, so there is no
// share row and no bonus here; OK goes back to the main menu.
#include <memory>
#include <string>

#include "ui/Dialog.h"

class DailyResultDialog : public DialogBase {
 public:
  DailyResultDialog(engine::Group& parent, long long score, int distance, const std::string& date,
                    DialogListener listener);
  static DailyResultDialog& open(engine::Group& parent, long long score, int distance, const std::string& date,
                                 DialogListener listener);

  // The rank line: a text key's text, or the place out of the day's riders.
  void setRankText(const std::string& text);
  static std::string rankText(long long rank, long long riders);
  std::string shownRank() const;
  DrawUtility::Button& okButton() { return *ok_; }

 private:
  std::shared_ptr<DrawUtility::ShadowText> rank_;
  std::shared_ptr<DrawUtility::Button> ok_;
};
