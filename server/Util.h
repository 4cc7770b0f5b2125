#pragma once
// Small helpers of the server: hashing, secrets, names, times.
#include <cstdint>
#include <string>

namespace server {

std::string sha256Hex(const std::string& data);
// A fresh secret from the system's random source, as hex (bytes * 2 chars).
std::string randomHex(size_t bytes);
// Names as the game keeps them: well-formed UTF-8, 1 to 15 bytes, no
// control characters.
bool isValidName(const std::string& name);
int64_t unixNow();
// Monday of the ISO week holding the day, "YYYY-MM-DD".
std::string weekStart(const std::string& date);
std::string addDays(const std::string& date, int days);

}  // namespace server
