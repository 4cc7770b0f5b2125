#pragma once
// Flags of the hidden tricks; held for the process only.
#include <string>

namespace SecretMode {
inline constexpr int SECRET_SOUND_THRESHOLD = 5;
inline constexpr int DARK_BG_THRESHOLD = 10;
inline constexpr int COLORFUL_BG_THRESHOLD = 10;
inline constexpr int EXTRA_LIFE_THRESHOLD = 10;
bool isSecretSound();
void setSecretSound(bool on);
const std::string& getSecretBGMode();  // "none", "dark" or "colorful"
void setSecretBGMode(const std::string& mode);
}  // namespace SecretMode
