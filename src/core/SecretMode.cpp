#include "core/SecretMode.h"

namespace {
bool secretSound = false;
std::string secretBGMode = "none";
}  // namespace

namespace SecretMode {
bool isSecretSound() {
  return secretSound;
}
void setSecretSound(bool on) {
  secretSound = on;
}
const std::string& getSecretBGMode() {
  return secretBGMode;
}
void setSecretBGMode(const std::string& mode) {
  // Anything but the two trick names switches the trick off.
  secretBGMode = (mode == "dark" || mode == "colorful") ? mode : "none";
}
}  // namespace SecretMode
