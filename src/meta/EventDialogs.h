#pragma once
// The weekly Gold Pot Party's announcements, opened by the main menu: before
// the next event (on other days), when an event is on and the player has not
// been told, and once after an event the player took part in. All three are
// one-button dialogs built alike; each reports "willClose", then "closed".
#include <functional>
#include <memory>
#include <string>

#include "engine/Platform.h"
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

// The menu's rules for them.
namespace EventRules {

inline constexpr int START_HOUR = 6;
inline constexpr int END_HOUR = 18;  // not included

// Sunday from 06:00 up to, not including, 18:00 local time.
bool isEventTime(const engine::LocalTime& t);

enum class Announcement { None, Pre, Start, End };
// Which dialog the menu opens (with at least one life): the start dialog
// while an event is on and the player has not been told; after an event
// the player was told of, the end dialog; otherwise, on any day but Sunday,
// the pre-event dialog once a play day.
Announcement choose(const engine::LocalTime& now, bool startedEvent, bool shownPreEvent);

// Opens one of them on parent; when it closes the save flags are written
// (as for openForMenu) and onClosed runs.
void open(Announcement a, engine::Group& parent, std::function<void()> onClosed = nullptr);

// Opens the dialog that applies now on parent; when it closes the save
// flags are written (start: event started; end: event started cleared and
// the pre-event dialog counted as shown; pre: shown) and onClosed runs.
// Returns what it opened.
Announcement openForMenu(engine::Group& parent, std::function<void()> onClosed = nullptr);

}  // namespace EventRules
