#include "ui/UiState.h"

#include "ui/AudioManager.h"
#include "ui/Dialog.h"
#include "ui/DrawUtility.h"

UiState::UiState() = default;

UiState::~UiState() {
  // A dialog leaves the modal stack and the display list as it goes.
  for (auto& [kind, s] : dialogs.slots) {
    if (s) s->dismissNow();
    s.reset();
  }
  dialogs.graveyard.clear();
  if (focus.ring && !focus.ring->isRemoved()) focus.ring->removeSelf();
  if (toast.layer && !toast.layer->isRemoved()) toast.layer->removeSelf();
}
