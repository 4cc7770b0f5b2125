/*
 * Pays the login bonus when one is due and shows a dialog announcing it. payIfDue clears the due
 * flag, adds the gems and then calls open, which stores the listener in metaState() and creates
 * the dialog. When the dialog closes, onDialogEvent empties that list and tells each listener in
 * it. The payment is complete before the dialog appears, so closing it only passes on the news.
 */
#include "meta/LoginBonusDialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "meta/MetaState.h"
#include "progress/Progress.h"
#include "progress/Saturate.h"
#include "progress/SaveData.h"
#include "services/GameService.h"

namespace LoginBonusDialog {
namespace {

void onDialogEvent(const DialogEvent& e);

// Carries no listener of its own: it reports to onDialogEvent, which finds the waiting ones in
// metaState().
class Dialog : public DialogBase {
 public:
  Dialog(engine::Group& parent, int gems) {
    begin(parent, onDialogEvent);
    addFrame(1.0f, 0.9f);
    engine::newImage(panel(), "result_normal.png", 0, -190);
    addMessage(
        MultiLanguage::get("label_login_bonus_1") + std::to_string(gems) + MultiLanguage::get("label_login_bonus_2"),
        60);
    auto cool = addActionButton(MultiLanguage::get("button_cool"), 0, 250, [this](DrawUtility::Button&) { close(); });
    setBackButton(cool);
    startOpening();
  }
};

void onDialogEvent(const DialogEvent& e) {
  if (e.name != "closed") return;
  // Taken out of module state before anyone hears of it: a listener may
  // open the dialog again.
  std::vector<DialogListener> listeners;
  listeners.swap(metaState().loginBonusListeners);
  // The latest listener hears first, and empty ones are skipped.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    if (*it) (*it)(DialogEvent("closed"));
}

}  // namespace

void open(engine::Group& parent, int gems, DialogListener listener) {
  // Stored before the dialog is created, so its closing finds the listener. Listeners added by
  // several calls are all told by the next close.
  metaState().loginBonusListeners.push_back(std::move(listener));
  DialogBase::open<Dialog>(parent, gems);
}

bool isShowing() {
  return DialogBase::showing<Dialog>() != nullptr;
}

// The first day pays (1 - 1) units, so nothing; the third pays two units. Zero or negative streaks
// also give 0 and long ones stop at MAX_LOGIN_BONUS, so the cast back to int loses nothing.
int amountFor(int consecutiveDays) {
  // In 64 bits: a stored streak may be anything an int holds.
  return static_cast<int>(std::clamp<int64_t>(int64_t{GameConst::LOGIN_BONUS_UNIT} * (int64_t{consecutiveDays} - 1), 0,
                                              GameConst::MAX_LOGIN_BONUS));
}

// True means a dialog was opened and onClosed will follow its closing. On false onClosed is not
// called, so the caller must carry on by itself.
bool payIfDue(engine::Group& parent, std::function<void()> onClosed) {
  if (!SaveData::isFQLoginBonus()) return false;
  const int amount = amountFor(SaveData::getFQPlayingDayCount());
  // Committed before the dialog shows, so leaving the app now pays nothing twice.
  SaveData::setFQLoginBonus(false);
  // Nothing to pay, but the cleared flag still has to be saved, or the same day's check would come
  // up again after a restart.
  if (amount <= 0) {
    SaveData::save();
    return false;
  }
  progress().addGems(amount, true);
  GameService::unlockTotalRidizGemAchievement(SaveData::getAllLotGemNum());
  GameService::unlockLoginBonusAchievement(amount);
  open(parent, amount, [onClosed = std::move(onClosed)](const DialogEvent& e) {
    if (e.name == "closed" && onClosed) onClosed();
  });
  return true;
}

}  // namespace LoginBonusDialog
