#include "meta/EventDialogs.h"

#include "core/MultiLanguage.h"
#include "meta/DialogLayout.h"
#include "progress/SaveData.h"
#include "ui/DrawUtility.h"

namespace {
// Inside the frame's rim (0.85 of 600 points).
constexpr float TEXT_ROOM = 450;
}  // namespace

EventDialog::EventDialog(engine::Group& parent, const Texts& texts, DialogListener listener) {
  begin(parent, std::move(listener));
  setReportsWillClose(true);
  addFrame(0.85f, 0.9f);
  auto title = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get(texts.title), 0, -235, 50);
  title->setFillColor(1, 0, 0);
  DialogLayout::fitWidth(*title, TEXT_ROOM);
  auto heart = engine::newImage(panel(), DrawUtility::imageFile("button_heart_gold.png"), 0, texts.pictureY);
  heart->setScale(1.2f);
  auto line = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get(texts.line), 0, 45, 40);
  line->setFillColor(0, 0, 0);
  DialogLayout::fitWidth(*line, TEXT_ROOM);
  if (!texts.block.empty()) addMessage(MultiLanguage::get(texts.block), 150, 30, 30);
  ok_ = addActionButton(
      MultiLanguage::get("button_ok"), 0, 280, [this](DrawUtility::Button&) { close(); }, 1.2f);
  setBackButton(ok_);
  startOpening();
}

EventPreDialog::EventPreDialog(engine::Group& parent, DialogListener listener)
    : EventDialog(parent, {"title_pre_event", "label_pre_event_1", "label_pre_event_2", -75}, std::move(listener)) {}

EventStartDialog::EventStartDialog(engine::Group& parent, DialogListener listener)
    : EventDialog(parent, {"title_start_event", "label_start_event_1", "label_start_event_2", -75},
                  std::move(listener)) {}

EventEndDialog::EventEndDialog(engine::Group& parent, DialogListener listener)
    : EventDialog(parent, {"title_end_event", "label_end_event", "", -60}, std::move(listener)) {}

namespace EventRules {

namespace {
constexpr int SUNDAY = 1;
}

bool isEventTime(const engine::LocalTime& t) {
  return t.weekday == SUNDAY && t.hour >= START_HOUR && t.hour < END_HOUR;
}

Announcement choose(const engine::LocalTime& now, bool startedEvent, bool shownPreEvent) {
  const bool on = isEventTime(now);
  if (on) return startedEvent ? Announcement::None : Announcement::Start;
  if (startedEvent) return Announcement::End;
  if (now.weekday != SUNDAY && !shownPreEvent) return Announcement::Pre;
  return Announcement::None;
}

Announcement openForMenu(engine::Group& parent, std::function<void()> onClosed) {
  const Announcement a = choose(engine::localNow(), SaveData::isStartedEvent(), SaveData::isShownPreEventDialog());
  open(a, parent, std::move(onClosed));
  return a;
}

void open(Announcement a, engine::Group& parent, std::function<void()> onClosed) {
  auto closed = [a, onClosed = std::move(onClosed)](const DialogEvent& e) {
    if (e.name != "closed") return;
    if (a == Announcement::Start) {
      SaveData::setStartedEventFlg(true);
    } else if (a == Announcement::End) {
      SaveData::setStartedEventFlg(false);
      SaveData::setShownPreEventDialogFlg(true);
    } else {
      SaveData::setShownPreEventDialogFlg(true);
    }
    SaveData::save();
    if (onClosed) onClosed();
  };
  switch (a) {
    case Announcement::Pre:
      EventPreDialog::open(parent, closed);
      break;
    case Announcement::Start:
      EventStartDialog::open(parent, closed);
      break;
    case Announcement::End:
      EventEndDialog::open(parent, closed);
      break;
    case Announcement::None:
      break;
  }
}

}  // namespace EventRules
