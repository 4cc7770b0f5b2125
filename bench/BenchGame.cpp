// The benchmarks drive the game's modules as the app does, so one Game holds
// their state, as main's does for the player's process.
#include "BenchGame.h"

#include <memory>

#include "app/Game.h"
#include "services/ServiceWiring.h"

namespace {
std::unique_ptr<Game>& benchGame() {
  static std::unique_ptr<Game> game;
  return game;
}

// Made before any benchmark runs and ended after the last.
struct FirstGame {
  FirstGame() { restartBenchGame(); }
  ~FirstGame() { benchGame().reset(); }
};
const FirstGame firstGame;
}  // namespace

void restartBenchGame() {
  benchGame().reset();
  benchGame() = std::make_unique<Game>();
  ServiceWiring::install();
}
