#include "engine/runner/ReplayPlayer.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/BoundedRead.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/runner/InputFeed.h"

namespace engine::runner {

void ReplayPlayer::set(const Replay& r) {
  replay_ = r;
  pos_ = 0;
}

void ReplayPlayer::reset() {
  replay_.reset();
  pos_ = 0;
}

bool ReplayPlayer::prepareDocuments(const std::string& dataDir, const std::string& tempDir) {
  if (!replay_) return true;
  // The replay's own documents, never over the player's save.
  if (dataDir.empty()) {
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    std::string tmpl = (tmp / (std::string(kReplayFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "pedalrush: cannot make a folder for the replay\n");
      return false;
    }
    ownDir_ = tmpl;
    // Who owns it, so a later start can tell a dead owner's folder.
    if (!writeFileAtomic(ownDir_ + "/owner", std::to_string(::getpid()))) {
      std::fprintf(stderr, "pedalrush: cannot make a folder for the replay\n");
      return false;
    }
    setDocumentsDir(ownDir_);
    if (tempDir.empty()) setTempDir(ownDir_ + "/tmp");
  }
  if (!restoreFolder(documentsDir(), replay_->documents)) {
    std::fprintf(stderr, "pedalrush: cannot write the replay's documents\n");
    return false;
  }
  return true;
}

void ReplayPlayer::removeDocuments() {
  if (ownDir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(ownDir_, ec);
  ownDir_.clear();
}

void ReplayPlayer::run(int64_t tick, RunClock& clock) {
  if (!replay_) return;
  const auto& events = replay_->events;
  while (pos_ < events.size() && events[pos_].frame == tick) {
    const ReplayEvent e = events[pos_++];
    switch (e.kind) {
      case ReplayEvent::Kind::Touch:
        feedTouch(e.phase, e.x, e.y, e.id);
        break;
      case ReplayEvent::Kind::Key:
        feedKey(keyEvent(e.key, e.keyPhase, e.text.c_str()));
        break;
      case ReplayEvent::Kind::Text:
        feedText(e.text, e.editing);
        break;
      case ReplayEvent::Kind::Suspend:
        suspend();
        break;
      case ReplayEvent::Kind::Resume:
        resume();
        break;
      case ReplayEvent::Kind::Clock:
        recordMark(ReplayEvent::Kind::Clock, e.ms);
        clock.jump(e.ms, tick);
        break;
    }
  }
}

int sweepDeadReplayFolders(const std::string& tempFolder) {
  namespace fs = std::filesystem;
  const std::string prefix = kReplayFolderPrefix;
  std::error_code ec;
  std::vector<fs::path> dead;
  for (fs::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    const auto owner = readFileOf(FileKind::FrameRate, (it->path() / "owner").string());
    long long pid = 0;
    if (owner && !owner->empty() && owner->size() <= 10 && owner->find_first_not_of("0123456789") == std::string::npos)
      pid = std::stoll(*owner);
    if (pid > 0 && pid <= INT32_MAX) {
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
