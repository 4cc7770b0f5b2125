#pragma once
// The frame-rate setting kept in "fps.txt" in the documents directory:
// exactly "30" or "60", read once at launch (anything else means 60).
// A change takes effect at the next launch.
#include <optional>

namespace FPSManager {
inline constexpr const char* FILE_NAME = "fps.txt";
// Reads the file (creating it with "60" when missing) where the rate may change.
void init();
// True on Android and in the simulator.
bool canChangeFPS();
// 30 or 60 as read by init; unset when the file holds anything else.
std::optional<int> getCurrentFPS();
// Writes the other rate ("30" when the current one is 60, else "60").
void changeFPS();
}  // namespace FPSManager
