// Fuzz target for the replay reader: whatever the file holds, reading it
// ends (no recursion on its nesting, no unbounded allocation), and what is
// taken is within every bound the player relies on and writes back as the
// same replay. Built with clang's libFuzzer; see tests/fuzz/run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/runner/Replay.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "replay fuzz: %s\n", what);
  std::abort();
}

void requireBounded(const engine::Replay& r) {
  if (r.fps != 30 && r.fps != 60) fail("frame rate taken that is not 30 or 60");
  if (r.length < 0 || r.length > engine::kMaxReplayFrames) fail("frames out of range");
  if (r.documents.size() > engine::kMaxReplayDocuments) fail("too many documents");
  for (const auto& [name, bytes] : r.documents) {
    if (!engine::isReplayDocumentName(name)) fail("document name taken that is not a document's");
    if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos) fail("name leaves the folder");
    if (bytes.size() > engine::kMaxReplayDocumentBytes) fail("document past the cap");
  }
  if (r.length > 0 && (r.clock.empty() || r.clock.front().frame != 0)) fail("clock does not start at frame 0");
  for (size_t i = 0; i < r.clock.size(); ++i) {
    if (r.clock[i].frame >= r.length || (i > 0 && r.clock[i].frame <= r.clock[i - 1].frame))
      fail("clock runs out of order");
    // Every reading the replay can give is a sum that does not overflow.
    (void)engine::clockAt(r.clock, r.fps, r.length);
  }
  int64_t last = 0;
  for (const auto& e : r.events) {
    if (e.frame < last || e.frame >= r.length) fail("event out of order or past the end");
    if (e.text.size() > engine::kMaxReplayText) fail("event text past the cap");
    if (e.ms < 0 || e.ms > engine::kMaxReplayClockJumpMs) fail("clock jump out of range");
    last = e.frame;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto r = engine::replayFromText(text, &error);
  if (!r) {
    if (error.empty()) fail("refused without a reason");
    // A reason names the field; it never carries the input along.
    if (error.size() > 400) fail("reason too long");
    return 0;
  }
  requireBounded(*r);
  const std::string again = engine::replayToText(*r);
  const auto back = engine::replayFromText(again, &error);
  if (!back) fail("a replay taken does not read back once written");
  if (engine::replayToText(*back) != again) fail("a replay does not write back the same");
  return 0;
}
