// Command-line options and the --input script format.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "engine/BoundedRead.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"

namespace engine {

namespace detail {
// Parsed script of the last successful parseOptions (read by the frame loop).
std::vector<ScriptEvent>& scriptEvents() {
  // Built on first use, so it does not depend on the order in which files set up their globals.
  static std::vector<ScriptEvent> v;
  return v;
}
}  // namespace detail

namespace {

// Accepts the text only if strtoll uses all of it: "12" gives 12, while "12x" stops at the x and
// fails. A value too large for 64 bits sets errno and fails as well. On failure out keeps its old
// value.
bool parseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
  // strtoull would take "-1" and wrap it round to 18446744073709551615, so a leading sign is
  // refused first.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod reads "inf" and "nan" without an error, so they need the isfinite test. Exponents are
  // fine: "1e2" is 100.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Options that are only named, and options that take one non-empty text.
struct FlagOption {
  const char* name;
  // A pointer to member ties the name to its field, so parseOptions can set it with o.*(f->field)
  // and a new flag needs only a row in the table.
  bool Options::*field;
};
constexpr FlagOption kFlags[] = {
    {"--headless", &Options::headless},
    {"--draw", &Options::draw},
    {"--autoplay", &Options::autoplay},
    {"--debug-physics", &Options::debugPhysics},
    {"--debug-notifications", &Options::debugNotifications},
    {"--daily", &Options::daily},
};
struct TextOption {
  const char* name;
  std::string Options::*field;
};
constexpr TextOption kTexts[] = {
    {"--data-dir", &Options::dataDir},
    {"--temp-dir", &Options::tempDir},
    {"--input", &Options::inputFile},
    {"--screenshot", &Options::screenshot},
    {"--scene", &Options::scene},
    {"--report", &Options::report},
    {"--course-preview", &Options::coursePreview},
    {"--record", &Options::record},
    {"--replay", &Options::replay},
    {"--export-video", &Options::exportVideo},
    {"--trace-physics", &Options::tracePhysics},
    {"--race-replay", &Options::raceReplay},
    {"--verify-race", &Options::verifyRace},
};

// Compares whole names, so "--draw=1" does not match "--draw"; null sends parseOptions on to its
// other branches.
template <class T, size_t N>
const T* findOption(const T (&table)[N], const std::string& name) {
  for (const T& t : table)
    if (name == t.name) return &t;
  return nullptr;
}

// Splits at any run of whitespace and knows no quotes, so a screenshot path with a space in it
// becomes two words and fails the argument count.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parseInputScript(const std::string& text, const std::string& fileName,
                                                         std::string* error) {
  std::vector<ScriptEvent> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ScriptEvent>> {
    if (error) *error = fileName + ":" + std::to_string(n) + ": " + why + ": \"" + line + "\"";
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // one an editor shows.
    ++n;
    // words would skip the carriage return anyway; dropping it keeps it out of the line that fail
    // quotes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto w = words(line);
    // A word from words is never empty, so w[0][0] exists. Only a line that starts with # is a
    // comment: one after an event counts as extra arguments.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptEvent ev;
    ev.line = n;
    if (!parseInt(w[0], ev.frame) || ev.frame < 0) return fail("frame must be a whole number from 0");
    if (w.size() < 2) return fail("missing event");
    const std::string& kind = w[1];
    // The count must match exactly, and it is tested first in each condition so that w[2] and w[3]
    // are read only when they exist: "10 tap 5 7" has 4 words, 2 + 2.
    auto expectArgs = [&](size_t k) { return w.size() == 2 + k; };
    if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
      double x, y;
      if (!expectArgs(2) || !parseNumber(w[2], x) || !parseNumber(w[3], y)) return fail(kind + " needs X Y");
      ev.kind = kind == "tap"    ? ScriptEvent::Kind::Tap
                : kind == "down" ? ScriptEvent::Kind::Down
                : kind == "move" ? ScriptEvent::Kind::Move
                                 : ScriptEvent::Kind::Up;
      ev.x = static_cast<float>(x);
      ev.y = static_cast<float>(y);
    } else if (kind == "key") {
      static const char* const kKeys[] = {"back",  "volumeup", "volumedown", "space", "up",     "down",   "left",
                                          "right", "enter",    "pause",      "dpup",  "dpdown", "dpleft", "dpright"};
      if (!expectArgs(1) || std::find(std::begin(kKeys), std::end(kKeys), w[2]) == std::end(kKeys))
        return fail("key needs back, volumeup, volumedown, space, up, down, left, right, enter, pause or dp*");
      ev.kind = ScriptEvent::Kind::Key;
      ev.arg = w[2];
    } else if (kind == "suspend" || kind == "resume" || kind == "quit") {
      if (!expectArgs(0)) return fail(kind + " takes no arguments");
      ev.kind = kind == "suspend"  ? ScriptEvent::Kind::Suspend
                : kind == "resume" ? ScriptEvent::Kind::Resume
                                   : ScriptEvent::Kind::Quit;
    } else if (kind == "clock") {
      double s;
      // The plus marks a step forward and is cut off before parsing: "+90" gives 90 seconds. A
      // lone "+" is too short, and "+-5" parses as -5 and is refused by s < 0.
      if (!expectArgs(1) || w[2].size() < 2 || w[2][0] != '+' || !parseNumber(w[2].substr(1), s) || s < 0)
        return fail("clock needs +SECONDS");
      ev.kind = ScriptEvent::Kind::Clock;
      ev.seconds = s;
    } else if (kind == "screenshot") {
      if (!expectArgs(1)) return fail("screenshot needs one PATH");
      ev.kind = ScriptEvent::Kind::Screenshot;
      ev.arg = w[2];
    } else {
      return fail("unknown event \"" + kind + "\"");
    }
    out.push_back(std::move(ev));
  }
  // Lines may come in any frame order. The sort must be stable so that a down and an up on the
  // same frame stay in the order they were written.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return out;
}

// Works in three stages: read each argument, check the combinations, then load the input script.
// The first problem ends it with nullopt and a message in error, if the caller passed one.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
  Options o;
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value so the loop does not read it as an option. It takes the next argument
    // whatever it looks like: "--input --draw" names a file "--draw".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (const FlagOption* f = findOption(kFlags, a)) {
      o.*(f->field) = true;
    } else if (const TextOption* t = findOption(kTexts, a)) {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      o.*(t->field) = v;
    } else if (a == "--fullscreen" || a == "--windowed") {
      // If both are given, the later one wins.
      o.fullscreen = a == "--fullscreen";
    } else if (a == "--window") {
      int w = 0, h = 0;
      char end = 0;
      // The %c is there to catch trailing text: "390x844" fills two fields and passes, "390x844px"
      // fills three and fails.
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
        return fail("--window needs a size like 390x844 (64 to 8192 pixels each way)");
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--platform") {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      if (v != "desktop" && v != "android" && v != "ios") return fail("--platform must be desktop, android or ios");
      o.platform = v;
    } else if (a == "--clock") {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      // Parsed only as a check; the option keeps the text itself.
      if (!parseLocalTime(v)) return fail("--clock needs a local time like 2026-12-20T05:59:00, got \"" + v + "\"");
      o.clock = v;
    } else if (a == "--server") {
      // Empty is allowed: it means offline.
      if (!value(v)) return fail(a + " needs a value (an empty one means offline)");
      if (!v.empty() && v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
        return fail("--server needs an http:// or https:// address, or \"\" for offline");
      if (v.size() > 512) return fail("--server address too long");
      o.server = v;
    } else if (a == "--frames") {
      int64_t n;
      if (!value(v) || !parseInt(v, n) || n < 0) return fail("--frames needs a whole number from 0");
      o.frames = n;
    } else if (a == "--runs") {
      int64_t n;
      // The upper limit keeps the cast to int exact. Zero is refused because the check after the
      // loop takes 0 runs as not given.
      if (!value(v) || !parseInt(v, n) || n < 1 || n > 1000000) return fail("--runs needs a whole number from 1");
      o.runs = static_cast<int>(n);
    } else if (a == "--autoplay-share") {
      int64_t n;
      if (!value(v) || !parseInt(v, n) || n < 0 || n > 1000000000)
        return fail("--autoplay-share needs a whole number of metres from 0");
      o.autoplayShare = static_cast<int>(n);
    } else if (a == "--export-from") {
      int64_t n;
      if (!value(v) || !parseInt(v, n) || n < 0) return fail("--export-from needs a whole number from 0");
      o.exportFrom = n;
    } else if (a == "--autoplay-metres") {
      int64_t n;
      if (!value(v) || !parseInt(v, n) || n < 0 || n > 10000000)
        return fail("--autoplay-metres needs a whole number of metres from 0");
      o.autoplayMetres = n;
    } else if (a == "--seed") {
      uint64_t n;
      // Uses the unsigned parser so that the full 64-bit range is open, including seeds above
      // 9223372036854775807 that parseInt would reject.
      if (!value(v) || !parseUnsigned(v, n)) return fail("--seed needs a whole number from 0");
      o.seed = n;
    } else if (a == "--distance") {
      double d;
      if (!value(v) || !parseNumber(v, d) || d <= 0) return fail("--distance needs a positive number of metres");
      o.distance = d;
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // These checks wait until all arguments are read, so the order of options does not matter. A
  // zero counts as not given: "--autoplay-share 0" passes without --autoplay.
  if (!o.coursePreview.empty() && o.distance <= 0) return fail("--course-preview needs --distance M");
  if (o.runs && !o.autoplay) return fail("--runs needs --autoplay");
  if (o.autoplayShare && !o.autoplay) return fail("--autoplay-share needs --autoplay");
  if (o.exportFrom > 0 && o.exportVideo.empty()) return fail("--export-from needs --export-video FILE");
  if (o.autoplayMetres && !o.autoplay) return fail("--autoplay-metres needs --autoplay");
  if (!o.exportVideo.empty() && o.replay.empty()) return fail("--export-video needs --replay FILE");
  if (!o.replay.empty() && !o.inputFile.empty()) return fail("--replay plays its own input: leave out --input");
  if (!o.verifyRace.empty() && (o.autoplay || o.daily || !o.replay.empty() || !o.inputFile.empty()))
    return fail("--verify-race rides its own taps: leave out --autoplay, --daily, --replay and --input");
  if (!o.verifyRace.empty() && o.report.empty()) return fail("--verify-race needs --report R.json");

  // Emptied before the file is read, so a call without --input, or one whose script fails, leaves
  // no events from an earlier call behind.
  detail::scriptEvents().clear();
  if (!o.inputFile.empty()) {
    std::string err;
    auto text = readFileOf(FileKind::InputScript, o.inputFile, &err);
    if (!text) return fail(err);
    auto events = parseInputScript(*text, o.inputFile, &err);
    if (!events) return fail(err);
    // Stored only once the whole script has parsed, so the frame loop never gets half of one.
    detail::scriptEvents() = std::move(*events);
  }
  return o;
}

// Only the exact texts "30" and "60" count. An unreadable file and any other content both give
// nullopt, which lets a caller tell a missing setting from a chosen 60.
std::optional<int> frameRateSettingFromFile(const std::string& path) {
  auto text = readFileOf(FileKind::FrameRate, path);
  if (!text) return std::nullopt;
  if (*text == "30") return 30;
  if (*text == "60") return 60;
  return std::nullopt;
}

int frameRateFromFile(const std::string& path) {
  return frameRateSettingFromFile(path).value_or(60);
}

}  // namespace engine
