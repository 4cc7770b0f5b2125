#pragma once
// The two kinds of run. Gold runs damage the gold pot; which one the next
// run is comes from the saved cycle through GAME_MODE_TABLE, or the Sunday
// event. The names are what reports and analytics print.
#include <string_view>

enum class GameMode { Normal, Gold };

constexpr std::string_view gameModeName(GameMode m) {
  return m == GameMode::Gold ? "gold" : "normal";
}
