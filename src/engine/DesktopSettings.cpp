/*
 * Keeps the settings as JSON; an unreadable or malformed file loads as the defaults.
 */
#include "engine/DesktopSettings.h"

#include <nlohmann/json.hpp>

#include "engine/BoundedRead.h"
#include "engine/Platform.h"

namespace engine {

std::string desktopSettingsPath() {
  return documentsPath("desktop.json");
}

DesktopSettings loadDesktopSettings(const std::string& path) {
  DesktopSettings s;
  const auto text = readFileOf(FileKind::DesktopSettings, path);
  if (!text) return s;
  // With exceptions off, bad JSON gives a discarded value, which is_object() rejects.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // A value that is not boolean is skipped, since converting it would throw.
  if (j.is_object() && j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"];
  return s;
}

bool saveDesktopSettings(const std::string& path, const DesktopSettings& s) {
  nlohmann::json j;
  j["fullscreen"] = s.fullscreen;
  return writeFileAtomic(path, j.dump(2) + "\n");
}

}  // namespace engine
