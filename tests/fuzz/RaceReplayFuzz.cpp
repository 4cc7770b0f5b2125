// Fuzz target for the race-replay reader, the file a stranger sends to the
// boards and --verify-race rides: whatever it holds, reading ends (no
// recursion on its nesting, nothing read past its cap), what is taken is
// within every bound the ride relies on and writes back as the same race,
// and a refusal is one short message naming the field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "race/RaceReplay.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "race replay fuzz: %s\n", what);
  std::abort();
}

void requireBounded(const RaceReplay& r) {
  if (r.format != RaceReplay::FORMAT) fail("another format taken");
  if (r.fps != 30 && r.fps != 60) fail("frame rate taken that is not 30 or 60");
  if (r.seed > 0xFFFFFFFFull) fail("seed past 32 bits");
  if (!isValidGameVersion(r.game)) fail("game version taken that is not one");
  if (!isValidRiderName(r.name)) fail("rider name taken that the game would not keep");
  if (r.frames < 1 || r.frames > RaceReplay::MAX_MINUTES * 60 * r.fps) fail("frames out of range");
  if (r.distance < 0 || r.distance > RaceReplay::MAX_DISTANCE) fail("distance out of range");
  if (r.score < 0 || r.score > RaceReplay::MAX_SCORE) fail("score out of range");
  if (r.taps.size() > RaceReplay::MAX_TAPS) fail("too many taps");
  for (size_t i = 0; i < r.taps.size(); ++i) {
    const RaceReplay::Tap& t = r.taps[i];
    if (t.frame < 0 || t.frame > r.frames) fail("tap outside the race");
    if (t.slot != RaceReplay::Slot::AfterLoop && t.slot != RaceReplay::Slot::Input) fail("tap in no slot");
    if (i > 0) {
      const RaceReplay::Tap& p = r.taps[i - 1];
      if (t.frame < p.frame || (t.frame == p.frame && static_cast<int>(t.slot) < static_cast<int>(p.slot)))
        fail("taps out of order");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto r = raceReplayFromText(text, &error);
  if (!r) {
    if (error.empty()) fail("refused without a reason");
    if (error.rfind("race replay: ", 0) != 0) fail("a reason that does not say what it read");
    // A reason names the field; it never carries the input along.
    if (error.size() > 200) fail("reason too long");
    return 0;
  }
  requireBounded(*r);
  const std::string again = raceReplayToText(*r);
  const auto back = raceReplayFromText(again, &error);
  if (!back) fail("a race taken does not read back once written");
  if (!(*back == *r)) fail("a race does not read back the same");
  return 0;
}
