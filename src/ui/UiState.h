#pragma once
// What the toolkit keeps while the game runs: who hears the back key, the
// focus ring, the toast layer, the one showing dialog of each kind and the
// sound slots. Owned by the Game, which binds it; the toolkit's modules read
// it through uiState(). Dialogs die before the stack they are entered in.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Binding.h"
#include "core/Registries.h"
#include "engine/render/Display.h"
#include "ui/InputRouter.h"

class DialogBase;
namespace DrawUtility {
class Button;
}
namespace AudioManager {
class Backend;
}

struct UiState {
  struct Modal {
    struct Entry {
      std::uint64_t id;
      std::function<void()> onBack;
      std::weak_ptr<engine::DisplayObject> anchor;
      bool anchored;  // pushed with an anchor
    };
    std::vector<Entry> entries;
    std::uint64_t next = 1;
  } modal;

  struct Focus {
    std::weak_ptr<DrawUtility::Button> button;
    std::shared_ptr<engine::RectObject> ring;
    bool active = false;  // the player is using the keys: keep a ring up
  } focus;

  struct ToastLayer {
    engine::GroupPtr layer;
    std::unique_ptr<TransitionManager> transitions;
  } toast;

  struct Sound {
    std::shared_ptr<AudioManager::Backend> backend;
    int slotChannel[3] = {-1, -1, -1};
    int currentSlot = 0;
    // Key to channel of its last mixed play, in the order they were tracked.
    std::vector<std::pair<std::string, int>> tracked;
    // Channels whose current play forgets its key when it finishes.
    std::set<int> withHandler;
  } sound;

  struct Dialogs {
    // The one showing dialog of each kind (DialogBase::open<D>), by kind.
    std::unordered_map<std::type_index, std::unique_ptr<DialogBase>> slots;
    // Dialogs replaced while showing: one of them may be running the callback
    // that replaced it, so they go on the next frame.
    std::vector<std::unique_ptr<DialogBase>> graveyard;
  } dialogs;

  InputRouter router;

  UiState();
  ~UiState();
  UiState(const UiState&) = delete;
  UiState& operator=(const UiState&) = delete;
};

using UiBinding = Binding<UiState>;
inline UiState& uiState() {
  return UiBinding::current();
}
