/*
 * Makes temporary folders that carry their maker's process id and clears away those whose maker
 * has died. makeOwnedTempFolder returns a folder only once its owner file is written.
 * sweepDeadOwnedFolders finds such folders by the shape of their name, reads that id and asks the
 * system whether the process still runs.
 */
#include "engine/runner/OwnedFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/BoundedRead.h"
#include "engine/platform/Platform.h"

namespace engine::runner {

std::string makeOwnedTempFolder(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string tmpl = (tmp / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  // Who owns it, so a later start can tell a dead owner's folder.
  if (!writeFileAtomic(tmpl + "/owner", std::to_string(::getpid()))) {
    std::filesystem::remove_all(tmpl, ec);
    return {};
  }
  return tmpl;
}

int sweepDeadOwnedFolders(const std::string& tempFolder, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Gathered first and removed after the walk, so the directory does not change under its
  // iterator.
  std::vector<fs::path> dead;
  for (fs::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    const auto owner = readFileOf(FileKind::FrameRate, (it->path() / "owner").string());
    long long pid = 0;
    // Ten digits at most keep stoll from overflowing; the INT32_MAX test below then bounds the
    // cast to pid_t.
    if (owner && !owner->empty() && owner->size() <= 10 && owner->find_first_not_of("0123456789") == std::string::npos)
      pid = std::stoll(*owner);
    if (pid > 0 && pid <= INT32_MAX) {
      // Signal 0 sends nothing and only probes. Only ESRCH proves the process gone: EPERM means it
      // lives under another user, so its folder stays.
      if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    } else {
      // No owner yet: a process may be between making the folder and naming
      // itself; one left a minute is not.
      const auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), ec);
      if (ec || age < std::chrono::minutes(1)) continue;
    }
    dead.push_back(it->path());
  }
  for (const auto& p : dead) fs::remove_all(p, ec);
  return static_cast<int>(dead.size());
}

}  // namespace engine::runner
