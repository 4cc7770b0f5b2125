#pragma once
// The one owner of the game's state. The app builds one Game for the process
// (a test builds a fresh one for each test) and everything the game keeps
// between frames lives in it: the run state, the player's progress, the
// toolkit's stacks, the services, the screens' and the race's own state.
// Each part is bound while the Game lives, so the modules of its layer reach
// it without a global of their own; the Game ends them in reverse order.
#include "app/AppMain.h"
#include "core/CoreState.h"
#include "course/Broadcast.h"
#include "meta/MetaState.h"
#include "progress/Progress.h"
#include "race/RaceState.h"
#include "services/ServicesState.h"
#include "ui/UiState.h"

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  RunState& run() { return core_.run; }
  Progress& progress() { return progress_; }
  UiState& ui() { return ui_; }
  AppMain::State& app() { return app_; }

 private:
  // Each binding is made before its part and ends after it, so a part that
  // calls its own layer while it is torn down still finds itself.
  CoreBinding coreBinding_{core_};
  CoreState core_;
  ProgressBinding progressBinding_{progress_};
  Progress progress_;
  UiBinding uiBinding_{ui_};
  UiState ui_;
  ServicesBinding servicesBinding_{services_};
  ServicesState services_;
  Binding<Broadcast> broadcastBinding_{broadcast_};
  Broadcast broadcast_;
  MetaBinding metaBinding_{meta_};
  MetaState meta_;
  RaceBinding raceBinding_{race_};
  RaceState race_;
  AppMain::State app_;
  Binding<Game> gameBinding_{*this};
};

// The Game in use (the app's own layer only: lower layers reach their part).
inline Game& currentGame() {
  return Binding<Game>::current();
}
