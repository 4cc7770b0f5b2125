/*
 * Plays a replay back into the running game. set() stores it, prepareDocuments() puts its files in
 * place before the game reads them, run() sends each tick's events through the input feed, and
 * removeDocuments() deletes the folder made for it. pos_ marks the next event to play, and without
 * a replay, preparing and running do nothing.
 */
#include "engine/runner/ReplayPlayer.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/Runtime.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/Platform.h"
#include "engine/runner/InputFeed.h"
#include "engine/runner/OwnedFolder.h"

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
    ownDir_ = makeOwnedTempFolder(kReplayFolderPrefix);
    if (ownDir_.empty()) {
      std::fprintf(stderr, "pedalrush: cannot make a folder for the replay\n");
      return false;
    }
    setDocumentsDir(ownDir_);
    // Lies inside the replay's own folder, so removeDocuments takes it away too.
    if (tempDir.empty()) setTempDir(ownDir_ + "/tmp");
  }
  // When dataDir was given, this writes into the folder already in use, and ownDir_ stays empty.
  if (!restoreFolder(documentsDir(), replay_->documents)) {
    std::fprintf(stderr, "pedalrush: cannot write the replay's documents\n");
    return false;
  }
  return true;
}

void ReplayPlayer::removeDocuments() {
  // Only a folder made here is ever deleted; clearing the path makes a second call harmless.
  if (ownDir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(ownDir_, ec);
  ownDir_.clear();
}

void ReplayPlayer::run(int64_t tick, RunClock& clock) {
  if (!replay_) return;
  const auto& events = replay_->events;
  // Matches the exact tick, so ticks must come one by one: an event whose tick was skipped would
  // block the rest. Events that share a tick play in recorded order.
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

}  // namespace engine::runner
