#include "core/SecretMode.h"

#include "core/CoreState.h"

namespace SecretMode {
bool isSecretSound() {
  return coreState().secret.sound;
}
void setSecretSound(bool on) {
  coreState().secret.sound = on;
}
const std::string& getSecretBGMode() {
  return coreState().secret.bgMode;
}
void setSecretBGMode(const std::string& mode) {
  // Anything but the two trick names switches the trick off.
  coreState().secret.bgMode = (mode == "dark" || mode == "colorful") ? mode : "none";
}
}  // namespace SecretMode
