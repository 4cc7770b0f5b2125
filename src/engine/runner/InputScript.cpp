// The --input script format: one event a line, "FRAME EVENT ARGS".
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/Runtime.h"
#include "engine/runner/Replay.h"

namespace engine {
namespace {

// Whole words only: a number with anything after it is no number.
bool wholeInt(const std::string& s, int64_t& out) {
  // Twenty characters is the length of the longest 64-bit value, -9223372036854775808.
  if (s.empty() || s.size() > 20) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // errno catches a value out of range, the end pointer catches a tail as in "12x". out is left
  // alone on failure.
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

bool wholeNumber(const std::string& s, double& out) {
  if (s.empty() || s.size() > 40) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod reads "inf" and "nan" without an error, so they are turned away here.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Runs of spaces and tabs count as one separator and no empty word is ever stored, so the parser
// may read w[0][0] once it knows the list is not empty.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

// The line as a message shows it: printable, and never more than a screen's width.
std::string shown(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size() && i < 60; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (line.size() > 60) out += "...";
  return out;
}

}  // namespace

// Reads the text line by line and stops at the first bad one, returning nullopt with the file,
// line number, reason and line in error. Blank lines and comments are skipped, so an empty script
// gives an empty list, not a failure.
std::optional<std::vector<ScriptEvent>> parseInputScript(const std::string& text, const std::string& fileName,
                                                         std::string* error) {
  std::vector<ScriptEvent> out;
  std::string line;
  int n = 0;
  // Captures n and line by reference, so the message names the line being read when it is called.
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ScriptEvent>> {
    if (error) *error = shown(fileName) + ":" + std::to_string(n) + ": " + why + ": \"" + shown(line) + "\"";
    return std::nullopt;
  };
  for (size_t at = 0; at < text.size();) {
    // find gives npos for a last line without a newline; min turns that into the end of the text.
    // Then at passes the size and the loop ends.
    const size_t eol = std::min(text.find('\n', at), text.size());
    line.assign(text, at, eol - at);
    at = eol + 1;
    ++n;
    // Lets scripts with CRLF line ends through; a '\r' anywhere else is refused as a control
    // character below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Bytes that no line of ours holds: a NUL would end the text early for
    // the number readers, other control bytes are no separators here.
    if (std::any_of(line.begin(), line.end(), [](char c) {
          const auto u = static_cast<unsigned char>(c);
          return u < 0x20 && c != '\t';
        }))
      return fail("control character in the line");
    const auto w = words(line);
    // Skipped only after n was counted, so later errors still match the file's line numbers. A '#'
    // starts a comment only at the first word; after an event it counts as an extra argument.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptEvent ev;
    ev.line = n;
    if (!wholeInt(w[0], ev.frame) || ev.frame < 0) return fail("frame must be a whole number from 0");
    if (w.size() < 2) return fail("missing event");
    const std::string& kind = w[1];
    // The frame and the event name are the first two words, so k arguments make 2 + k.
    auto expectArgs = [&](size_t k) { return w.size() == 2 + k; };
    if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
      double x, y;
      // The order matters: x and y have no value until the count is right and both numbers have
      // been read.
      if (!expectArgs(2) || !wholeNumber(w[2], x) || !wholeNumber(w[3], y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
        return fail(kind + " needs X Y");
      ev.kind = kind == "tap"    ? ScriptEvent::Kind::Tap
                : kind == "down" ? ScriptEvent::Kind::Down
                : kind == "move" ? ScriptEvent::Kind::Move
                                 : ScriptEvent::Kind::Up;
      ev.x = static_cast<float>(x);
      ev.y = static_cast<float>(y);
    } else if (kind == "key") {
      static const char* const kKeys[] = {"back", "volumeup", "volumedown", "space",  "up",       "down",
                                          "left", "right",    "enter",      "pause",  "pausekey", "p",
                                          "dpup", "dpdown",   "dpleft",     "dpright"};
      if (!expectArgs(1) || std::find(std::begin(kKeys), std::end(kKeys), w[2]) == std::end(kKeys))
        return fail(
            "key needs back, volumeup, volumedown, space, up, down, left, right, enter, pause, pausekey, p or dp*");
      ev.kind = ScriptEvent::Kind::Key;
      ev.arg = w[2];
    } else if (kind == "suspend" || kind == "resume" || kind == "quit") {
      if (!expectArgs(0)) return fail(kind + " takes no arguments");
      ev.kind = kind == "suspend"  ? ScriptEvent::Kind::Suspend
                : kind == "resume" ? ScriptEvent::Kind::Resume
                                   : ScriptEvent::Kind::Quit;
    } else if (kind == "clock") {
      double s;
      // The '+' is cut off before the number is read, so "+90" is 90 seconds. What follows may
      // bring its own sign, as in "+-5", hence the test below zero. The limit is compared as a
      // double, before anything is made an integer.
      if (!expectArgs(1) || w[2].size() < 2 || w[2][0] != '+' || !wholeNumber(w[2].substr(1), s) || s < 0 ||
          s * 1000.0 > static_cast<double>(kMaxReplayClockJumpMs))
        return fail("clock needs +SECONDS, at most a century");
      ev.kind = ScriptEvent::Kind::Clock;
      ev.seconds = s;
    } else if (kind == "screenshot") {
      // A path with a space splits into two words and is refused here.
      if (!expectArgs(1)) return fail("screenshot needs one PATH");
      ev.kind = ScriptEvent::Kind::Screenshot;
      ev.arg = w[2];
    } else {
      return fail("unknown event \"" + shown(kind) + "\"");
    }
    out.push_back(std::move(ev));
  }
  // Lines may be written in any frame order. The sort is stable, so a "down" and an "up" on the
  // same frame stay in the order they were written.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return out;
}

}  // namespace engine
