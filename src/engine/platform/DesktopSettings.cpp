/*
 * Keeps the desktop choices as a small JSON object, checking each key separately on loading so
 * that a bad value costs only its own default.
 */
#include "engine/platform/DesktopSettings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/BoundedRead.h"
#include "engine/platform/Platform.h"

namespace engine {

std::string desktopSettingsPath() {
  return documentsPath("desktop.json");
}

DesktopSettings loadDesktopSettings(const std::string& path) {
  DesktopSettings s;
  const auto text = readFileOf(FileKind::DesktopSettings, path);
  if (!text) return s;
  // With exceptions off, malformed text gives a discarded value; is_object is then false and the
  // defaults stand.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_object() && j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"];
  if (j.is_object() && j.contains("server") && j["server"].is_string() &&
      j["server"].get_ref<const std::string&>().size() <= 512)
    s.server = j["server"];
  return s;
}

bool saveDesktopSettings(const std::string& path, const DesktopSettings& s) {
  nlohmann::json j;
  j["fullscreen"] = s.fullscreen;
  j["server"] = s.server;
  return writeFileAtomic(path, j.dump(2) + "\n");
}

}  // namespace engine
