#pragma once
// Asked before the game ends from the title or the main menu, where the back
// key (Esc, Backspace) is the exit: a key pressed by mistake should not throw
// a player out. "Quit" reports "quit" (the back key presses it, so a second
// Esc confirms); "Keep playing" closes it. Android keeps its own rule: its
// back key leaves at once.
#include <memory>

#include "ui/Dialog.h"

class QuitDialog : public DialogBase {
 public:
  QuitDialog(engine::Group& parent, DialogListener listener);
  static QuitDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<QuitDialog>(parent, std::move(listener));
  }
  // The back key's exit on the title and the menu: at once on Android, else
  // after the player has said so here (opened into parent).
  static void ask(engine::Group& parent);

  DrawUtility::Button& quitButton() { return *quit_; }
  DrawUtility::Button& stayButton() { return *stay_; }
  engine::DisplayObject& frame() { return *frame_; }
  engine::DisplayObject& title() { return *title_; }
  engine::DisplayObject& message() { return *message_; }

 private:
  std::shared_ptr<DrawUtility::Button> quit_, stay_;
  std::shared_ptr<engine::DisplayObject> frame_, title_, message_;
};
