#pragma once
// The gold damage dialog after a gold run in which the pot was ridden: the
// pot takes five hits adding this run's damage to the saved damage; if it
// reaches the pot's hit points the pot breaks in a white flash into two
// halves and a prize. Reports once, when closed: {"closed", result}. It
// cannot be closed before the hits are over, so the result is complete.
// Nothing is saved here: the race end records the result with the run.
#include <functional>
#include <memory>
#include <optional>

#include "core/Registries.h"
#include "meta/GoldPotRules.h"
#include "meta/GoldPotView.h"
#include "ui/Dialog.h"

class GoldModeDialog : public DialogBase {
 public:
  static constexpr double FLASH_DELAY_MS = 500, FLASH_GROW_MS = 1500, FLASH_FADE_MS = 1000;
  using Listener = std::function<void(const GoldPot::Result&)>;

  // onClosed hears the result once the dialog is gone.
  GoldModeDialog(engine::Group& parent, Listener onClosed);
  static GoldModeDialog& open(engine::Group& parent, Listener onClosed) {
    return DialogBase::open<GoldModeDialog>(parent, std::move(onClosed));
  }

  const GoldPot::Result& result() const { return result_; }
  int hitsDone() const { return hits_; }
  GoldPotView& pot() { return *view_; }
  DrawUtility::Button& okButton() { return *ok_; }
  engine::ImageObject* flash() const { return flash_.get(); }
  engine::Group* prize() const { return prize_.get(); }

 protected:
  void onOpened() override;

 private:
  void hit();
  void breakPot();
  void showPrize();

  GoldPot::Pot potInfo_;
  int runDamage_ = 0;
  std::vector<double> sequence_;
  int hits_ = 0;
  GoldPot::Result result_;
  TimerManager timers_;
  std::unique_ptr<GoldPotView> view_;
  std::shared_ptr<DrawUtility::ShadowText> damageText_;
  std::shared_ptr<engine::ImageObject> flash_;
  engine::GroupPtr prize_;
  std::shared_ptr<DrawUtility::Button> ok_;
};
