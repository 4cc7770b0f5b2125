#pragma once
// What a desktop player chose for the window, kept in "desktop.json" beside
// the save (never in the save itself, whose keys are the game's own).
#include <string>

namespace engine {

struct DesktopSettings {
  bool fullscreen = false;
  std::string server;  // the online boards' address; empty: offline
};

// The file's path in the documents folder.
std::string desktopSettingsPath();
// A missing or unreadable file gives the defaults.
DesktopSettings loadDesktopSettings(const std::string& path);
bool saveDesktopSettings(const std::string& path, const DesktopSettings& s);

}  // namespace engine
