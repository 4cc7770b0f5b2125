#pragma once
// The gold pots: nine levels of rising hit points with their prizes, and
// the extra pot that follows them.
#include <array>
#include <string>
#include <string_view>

namespace GoldModeInfo {

inline constexpr int GOLD_DAMAGE = 10;  // per pot ride

struct LevelInfo {
  int hp;
  int imageId;
  std::string_view prizeType;  // "costume", "gem", "life"
  int prizeValue;
};

// Rows 1 to 9 at indexes 0 to 8.
inline constexpr std::array<LevelInfo, 9> LEVEL_INFO_TABLE = {{
    {10, 1, "costume", 2},
    {20, 2, "gem", 30},
    {30, 3, "life", 10},
    {40, 4, "costume", 3},
    {50, 5, "gem", 30},
    {60, 6, "life", 10},
    {70, 7, "costume", 4},
    {80, 8, "gem", 30},
    {90, 9, "life", 10},
}};

struct ExtraLevelInfo {
  int hp;
  int imageId;
};
inline constexpr ExtraLevelInfo EXTRA_LEVEL_INFO = {100, 10};

struct Prize {
  std::string_view type;
  int value;
};
// A broken extra pot pays one of these, each with chance 1/2.
inline constexpr std::array<Prize, 2> EXTRA_LEVEL_PRIZE_TABLE = {{{"life", 10}, {"gem", 30}}};

// Row of a level 1..9 (out-of-range levels clamp into the table).
const LevelInfo& levelInfo(int level);
// The pot of a level, or the extra pot when extra is set (the pot in play
// from the save: progress/GoldPot.h).
int hpFor(int level, bool extra);
int imageIdFor(int level, bool extra);
// Crack stage 1 (whole) to 6 for damage d on a pot of hp hit points:
// d / (hp / 6) rounded half up, plus 1, at most 6.
int stageFor(double damage, int hp);
// "item_db_gold" + imageId + "_" + stage + ".png"
std::string potImage(int imageId, int stage);

}  // namespace GoldModeInfo
