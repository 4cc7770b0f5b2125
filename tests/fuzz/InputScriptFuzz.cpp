// Fuzz target for the --input script parser: whatever the script holds,
// parsing ends, every event taken is within range, and a refusal is one
// short message.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Runtime.h"
#include "engine/runner/Replay.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "input script fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto events = engine::parseInputScript(text, "fuzz.txt", &error);
  if (!events) {
    if (error.empty() || error.size() > 300) fail("refusal missing or too long");
    for (const char c : error)
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in the message");
    return 0;
  }
  int64_t last = 0;
  for (const auto& e : *events) {
    if (e.frame < last) fail("events out of order");
    last = e.frame;
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || std::fabs(e.x) > 1e6f || std::fabs(e.y) > 1e6f)
      fail("coordinate out of range");
    if (!(e.seconds >= 0) || e.seconds * 1000.0 > static_cast<double>(engine::kMaxReplayClockJumpMs))
      fail("clock jump out of range");
    if (e.arg.find('\0') != std::string::npos) fail("NUL taken into an argument");
    if (e.line < 1) fail("no line number");
  }
  return 0;
}
