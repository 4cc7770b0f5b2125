/*
 * Builds three announcements through one shared constructor: each subclass hands over its text
 * keys and the picture's height, and the base does the layout, the button and the opening. The
 * opening has already started when the base constructor returns, so the subclasses add no contents
 * of their own.
 */
#include "meta/EventDialogs.h"

#include "core/MultiLanguage.h"
#include "meta/DialogLayout.h"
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
  // At scale 1, a title 600 wide is scaled by 450 / 600 = 0.75 both ways; one of 450 or less stays
  // as it is.
  DialogLayout::fitWidth(*title, TEXT_ROOM);
  auto heart = engine::newImage(panel(), DrawUtility::imageFile("button_heart_gold.png"), 0, texts.pictureY);
  heart->setScale(1.2f);
  auto line = DrawUtility::newTextWithShadow(panel(), MultiLanguage::get(texts.line), 0, 45, 40);
  line->setFillColor(0, 0, 0);
  DialogLayout::fitWidth(*line, TEXT_ROOM);
  // An empty key means no paragraph, so it must not reach the text lookup.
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

// Has no paragraph, and its picture sits 15 points lower than in the other two.
EventEndDialog::EventEndDialog(engine::Group& parent, DialogListener listener)
    : EventDialog(parent, {"title_end_event", "label_end_event", "", -60}, std::move(listener)) {}
