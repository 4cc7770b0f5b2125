#pragma once
// The daily login bonus: Ridiz gems for playing on consecutive days, paid
// by the title scene on a cold start and by the app on resume, whichever
// finds it due first, and announced by this dialog.
#include <functional>

#include "engine/render/Display.h"
#include "ui/Dialog.h"

namespace LoginBonusDialog {

// Opens the dialog with the amount. Opening it while it shows replaces the
// showing one at once; every listener collected hears "closed" when it
// finally closes, the most recently added first.
void open(engine::Group& parent, int gems, DialogListener listener);
bool isShowing();

// min(LOGIN_BONUS_UNIT x (consecutive days - 1), MAX_LOGIN_BONUS), never below 0.
int amountFor(int consecutiveDays);

// When a bonus is due: clears the flag, adds the amount to the held and
// all-time gems, saves, asks for the gem and login-bonus achievements and
// opens the dialog on parent; onClosed runs when it reports "closed".
// Returns whether a bonus was paid.
bool payIfDue(engine::Group& parent, std::function<void()> onClosed);

}  // namespace LoginBonusDialog
