#pragma once
// The weekly Gold Pot Party's announcements, opened by the main menu: before
// the next event (on other days), when an event is on and the player has not
// been told, and once after an event the player took part in (the menu
// decides which, and writes the save flags when one closes). All three are
// one-button dialogs built alike; each reports "willClose", then "closed".
#include <memory>
#include <string>

#include "ui/Dialog.h"

class EventDialog : public DialogBase {
 public:
  struct Texts {
    std::string title, line, block;  // text keys; block may be empty
    float pictureY;
  };
  EventDialog(engine::Group& parent, const Texts& texts, DialogListener listener);
  DrawUtility::Button& okButton() { return *ok_; }

 private:
  std::shared_ptr<DrawUtility::Button> ok_;
};

class EventPreDialog : public EventDialog {
 public:
  EventPreDialog(engine::Group& parent, DialogListener listener);
  static EventPreDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<EventPreDialog>(parent, std::move(listener));
  }
};

class EventStartDialog : public EventDialog {
 public:
  EventStartDialog(engine::Group& parent, DialogListener listener);
  static EventStartDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<EventStartDialog>(parent, std::move(listener));
  }
};

class EventEndDialog : public EventDialog {
 public:
  EventEndDialog(engine::Group& parent, DialogListener listener);
  static EventEndDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<EventEndDialog>(parent, std::move(listener));
  }
};
