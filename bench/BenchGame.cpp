// The benchmarks drive the game's modules as the app does, so one Game holds
// their state for the whole run, as main's does for the player's process.
#include "app/Game.h"
#include "services/ServiceWiring.h"

namespace {
struct BenchGame {
  BenchGame() { ServiceWiring::install(); }
  Game game;
};
// Made before any benchmark runs and ended after the last.
const BenchGame benchGame;
}  // namespace
