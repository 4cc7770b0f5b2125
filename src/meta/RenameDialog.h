#pragma once
// The player's name: a one-line field holding the current name, focused
// from the start, cut back to MAX_PLAYER_NAME bytes (never inside a
// character) as it is typed; letters the font cannot draw are refused. OK
// or the back key store whatever the field holds, an empty name included:
// there is no way out without storing. Reports "closed".
#include <memory>

#include "engine/render/TextField.h"
#include "ui/Dialog.h"

class RenameDialog : public DialogBase {
 public:
  RenameDialog(engine::Group& parent, DialogListener listener);
  static RenameDialog& open(engine::Group& parent, DialogListener listener) {
    return DialogBase::open<RenameDialog>(parent, std::move(listener));
  }

  engine::TextField& field() { return *field_; }
  DrawUtility::Button& okButton() { return *ok_; }
  const engine::TextObject& hint() const { return *hint_; }

 private:
  std::shared_ptr<engine::TextField> field_;
  std::shared_ptr<DrawUtility::Button> ok_;
  std::shared_ptr<engine::TextObject> hint_;
};
