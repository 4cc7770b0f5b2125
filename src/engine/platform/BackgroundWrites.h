#pragma once
// Atomic file writes off the game thread. A save's two fsyncs take a few
// milliseconds of wall time (more on a busy disk); the frame that asks for
// one should not wait for them. One worker writes the files in the order
// they were asked for; a file asked again before its write began is written
// once, with the newest content. Each write is writeFileAtomic, so a process
// killed at any moment leaves every file whole, old or new.
//
// The runner waits for the writes at exit and when the game goes to the
// background; reading a file through the engine waits for a write to it
// still pending. The browser has one thread: there the write is done at once.
#include <string>

namespace engine {

// Queues the write; true once it is queued (writeFileAtomic's failures are
// reported on stderr by the worker, as the game cannot act on them anyway).
bool writeFileInBackground(const std::string& path, std::string content);
// Waits until every write asked so far is done.
void flushBackgroundWrites();
// Whether a write to path is waiting or under way.
bool backgroundWritePending(const std::string& path);

}  // namespace engine
