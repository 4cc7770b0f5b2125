/*
 * Gathers the game's limits, amounts and thresholds as compile-time values. Some of these figures
 * are also spelled out in the texts of MultiLanguage.cpp, which does not read this header, so
 * changing one here means changing the matching text by hand.
 */
#pragma once
// Tuning constants shared across the game.
#include <array>
#include <string_view>

#include "core/GameMode.h"

namespace GameConst {
inline constexpr std::string_view IMAGE_DIR = "images/";
// Indexes 3 and 7 are gold: three normal runs, then a gold one, twice over. An index has to be
// within 0 to 7 already, as operator[] does not wrap it.
inline constexpr std::array<GameMode, 8> GAME_MODE_TABLE = {GameMode::Normal, GameMode::Normal, GameMode::Normal,
                                                            GameMode::Gold,   GameMode::Normal, GameMode::Normal,
                                                            GameMode::Normal, GameMode::Gold};
inline constexpr int LOGIN_BONUS_UNIT = 10;
inline constexpr int MAX_LOGIN_BONUS = 100;
// The "hint_rename" text tells the player this limit as 15 bytes, not letters.
inline constexpr int MAX_PLAYER_NAME = 15;
inline constexpr int MAX_LIFE_NUM = 7;
inline constexpr int GET_LIFE_TIME = 360;
// The "label_sns_bonus" text promises these 5 lives with its own figure.
inline constexpr int SNS_BONUS_LIFE = 5;
inline constexpr int DEFAULT_LOT_GEM_NUM = 100;
inline constexpr int NEED_LOT_GEM_NUM = 10;
inline constexpr int PLAYER_BASIC_SPEED = 350;
inline constexpr int PLAYER_MAX_SPEED = 500;
inline constexpr int CHARITY_SOCRE = 25000;
inline constexpr int SHARE_SOCRE = 500000;
inline constexpr int RATE_SOCRE = 500000;
inline constexpr int RATE_DAY = 6;
inline constexpr int RATE_LATER_TIME = 86400;
inline constexpr int MAX_BIG_GEM = 3;
inline constexpr int COSTUME_NUM = 4;
inline constexpr int GEM_CONNECT_BONUS_LINE = 100;
inline constexpr int GEM_CONNECT_BONUS = 400;
inline constexpr int ACHIEVEMENT_LOT_NUM = 30;
inline constexpr int ACHIEVEMENT_FQ_DAY = 7;
// In seconds: the matching achievement text asks for 60 minutes, and 60 * 60 = 3600.
inline constexpr int ACHIEVEMENT_TOTAL_SESSION_TIME = 3600;
inline constexpr int ACHIEVEMENT_SCORE_100K = 100000;
inline constexpr int ACHIEVEMENT_SCORE_500K = 500000;
inline constexpr int ACHIEVEMENT_SCORE_1M = 1000000;
inline constexpr int ACHIEVEMENT_SCORE_3M = 3000000;
inline constexpr int ACHIEVEMENT_SCORE_5M = 5000000;
inline constexpr int ACHIEVEMENT_RIDIZ_GEM_100 = 100;
inline constexpr int ACHIEVEMENT_RIDIZ_GEM_300 = 300;
inline constexpr int ACHIEVEMENT_RIDIZ_GEM_500 = 500;
inline constexpr int ACHIEVEMENT_LOGIN_BONUS_30 = 30;
inline constexpr int ACHIEVEMENT_LOGIN_BONUS_100 = 100;
inline constexpr int ACHIEVEMENT_TOTAL_DISTANCE_10KM = 10000;
inline constexpr int ACHIEVEMENT_TOTAL_DISTANCE_30KM = 30000;
inline constexpr int ACHIEVEMENT_LONG_RIDE_1KM = 1000;
inline constexpr int ACHIEVEMENT_LONG_RIDE_3KM = 3000;
inline constexpr int ACHIEVEMENT_LONG_RIDE_5KM = 5000;
inline constexpr int NOTIFICATION_REMAINDER_TIME_1 = 172800;
inline constexpr int NOTIFICATION_REMAINDER_TIME_2 = 604800;
}  // namespace GameConst
