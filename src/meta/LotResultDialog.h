#pragma once
// The lottery draw. Everything is decided the moment the dialog opens: the
// skill is picked from the pool, the gems are taken and the save is written
// before the reveal starts, so leaving the app mid-animation keeps the
// result. Events: "lot" and, for a bike repair, "repairedAllBike" (value:
// lives added) when the reveal ends; "willClose"; "closed".
#include <memory>
#include <vector>

#include "core/Registries.h"
#include "ui/Dialog.h"

class LotResultDialog : public DialogBase {
 public:
  static constexpr double SPIN_MS = 500, GROW_MS = 500, SETTLE_MS = 500;
  static constexpr float START_SCALE = 0.25f;

  // The skills the lottery draws from with this many lives: six, and the
  // bike repair too below MAX_LIFE_NUM.
  static std::vector<int> pool(int lives);
  // One uniform pick from the pool.
  static int pick(int lives);

  LotResultDialog(engine::Group& parent, DialogListener listener);
  ~LotResultDialog() override;
  static LotResultDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<LotResultDialog>(parent, std::move(listener));
  }

  int skill() const { return skill_; }
  int livesAdded() const { return added_; }
  bool isRevealed() const { return revealed_; }
  DrawUtility::Button& closeButton() { return *close_; }
  engine::ImageObject* shiny() const { return shiny_.get(); }
  engine::DisplayObject& title() { return *title_; }  // "You got..."
  engine::DisplayObject& picture() { return *picture_; }

 protected:
  void prepareOpening() override;
  engine::TweenParams openingTween() override;
  void onOpened() override;

 private:
  void commitDraw();
  void build();
  void revealed();
  void leave();

  int skill_ = 0;
  int added_ = 0;
  bool revealed_ = false;
  LoopManager loops_;
  std::shared_ptr<engine::ImageObject> shiny_;
  std::shared_ptr<DrawUtility::Button> close_;
  std::shared_ptr<engine::DisplayObject> title_, picture_;
};
