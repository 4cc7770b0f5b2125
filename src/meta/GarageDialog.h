#pragma once
// The garage: four costume slots, the unlocked ones pressable, a cursor on
// the selected one, and OK, which stores the choice. There is no cancel.
// Events: "willClose" (the choice is already saved), then "closed".
#include <array>
#include <memory>

#include "ui/Dialog.h"

class GarageDialog : public DialogBase {
 public:
  static constexpr float SLOT_SPACING = 120;
  static constexpr float SLOT_Y = -40;

  GarageDialog(engine::Group& parent, DialogListener listener);
  static GarageDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<GarageDialog>(parent, std::move(listener));
  }

  int selected() const { return selected_; }
  // The slot's button, or null for a locked costume (1 to 4).
  DrawUtility::Button* costumeButton(int costume) const;
  DrawUtility::Button& okButton() { return *ok_; }
  engine::ImageObject& cursor() { return *cursor_; }
  static float slotX(int costume);

 protected:
  void onOpened() override;

 private:
  void choose(int costume);
  void enableCostumes();

  int selected_ = 1;
  std::array<std::shared_ptr<DrawUtility::Button>, 4> slots_;
  std::shared_ptr<engine::ImageObject> cursor_;
  std::shared_ptr<DrawUtility::Button> ok_;
};
