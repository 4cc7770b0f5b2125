#pragma once
// The frame-rate setting kept in "fps.txt" in the documents directory:
// exactly "30" or "60", read once at launch (anything else means 60).
// A change takes effect at the next launch.
#include <optional>
#include <string>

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
// The rate the display runs at for the given file content (nullopt: no file).
int rateForContent(const std::optional<std::string>& content);
}  // namespace FPSManager
