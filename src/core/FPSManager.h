#pragma once
// The frame-rate setting kept in "fps.txt" in the documents directory:
// exactly "30" or "60" (anything else means 60). The engine reads it once at
// launch for the rate in force; a change takes effect at the next launch.
// The file is parsed in one place, engine::frameRateSettingFromFile.
#include <optional>

namespace FPSManager {
inline constexpr const char* FILE_NAME = "fps.txt";
// Creates the file with "60" when missing, where the rate may change.
void init();
// True on Android and in the simulator.
bool canChangeFPS();
// 30 or 60 as read by init; unset when the file holds anything else.
std::optional<int> getCurrentFPS();
// Writes the other rate ("30" when the current one is 60, else "60").
void changeFPS();
}  // namespace FPSManager
