// Command-line options (the --input script format is engine/runner/InputScript.cpp).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <utility>

#include "engine/Runtime.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/Platform.h"
#include "engine/runner/Runner.h"

namespace engine {

namespace {

// equivalent() sees through links but needs the files to exist. When it cannot say yes, the paths
// are compared with their existing part resolved and the rest tidied, so an output not yet made
// can still be checked.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto ca = std::filesystem::weakly_canonical(a, ec);
  const auto cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

bool parseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The end pointer must have reached the terminator, so "12x" is refused, and errno catches
  // overflow. out changes only on success.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
  // strtoull takes a minus sign and wraps, so "-1" would become 18446744073709551615.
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
  // "inf" and "nan" read without an error, and nan would slip past range checks such as d <= 0, so
  // only finite values pass.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Options that are only named, and options that take one non-empty text.
struct FlagOption {
  const char* name;
  // A pointer to member: the row itself says which field of Options to set, so one more plain flag
  // needs a row and no new branch.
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

// N comes from the array, so one search serves both tables. Null means the name is not in this
// table, and parseOptions goes on to its next branch.
template <class T, size_t N>
const T* findOption(const T (&table)[N], const std::string& name) {
  for (const T& t : table)
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace

// Works in stages: read the arguments, check which options go together, check that outputs can be
// written, then load the input script. The first problem ends it with nullopt and a message. An
// option given twice keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error) {
  Options o;
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on past the value, so the loop does not read it as an option. The next word is taken
    // whatever it looks like: "--scene --draw" makes the scene "--draw".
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
      o.fullscreen = a == "--fullscreen";
    } else if (a == "--window") {
      int w = 0, h = 0;
      char end = 0;
      // The extra %c catches a tail: "390x844" fills two fields and passes, "390x844px" fills
      // three and is refused.
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < kMinWindowSide ||
          h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
        return fail("--window needs a size like 390x844 (64 to 8192 pixels each way)");
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--platform") {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      if (v != "desktop" && v != "android" && v != "ios") return fail("--platform must be desktop, android or ios");
      o.platform = v;
    } else if (a == "--clock") {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      // Parsed here only to check it; the text itself is what gets stored.
      if (!parseLocalTime(v)) return fail("--clock needs a local time like 2026-12-20T05:59:00, got \"" + v + "\"");
      o.clock = v;
    } else if (a == "--server") {
      // Empty is allowed: it means offline.
      if (!value(v)) return fail(a + " needs a value (an empty one means offline)");
      // rfind from position 0 can match only at the start, so this is a prefix test.
      if (!v.empty() && v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
        return fail("--server needs an http:// or https:// address, or \"\" for offline");
      if (v.size() > 512) return fail("--server address too long");
      o.server = v;
    } else if (a == "--frames") {
      int64_t n;
      // n has no value until parseInt succeeds, so the range test must stay last.
      if (!value(v) || !parseInt(v, n) || n < 0) return fail("--frames needs a whole number from 0");
      o.frames = n;
    } else if (a == "--runs") {
      int64_t n;
      // The upper bound also keeps the cast to int below exact; the same goes for the billion
      // metres of --autoplay-share.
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
      // Read as unsigned so that seeds above the signed 64-bit range work too.
      if (!value(v) || !parseUnsigned(v, n)) return fail("--seed needs a whole number from 0");
      o.seed = n;
    } else if (a == "--distance") {
      double d;
      if (!value(v) || !parseNumber(v, d) || d <= 0 || d > kMaxPreviewDistance)
        return fail("--distance needs a positive number of metres, at most " +
                    std::to_string(static_cast<int>(kMaxPreviewDistance)));
      o.distance = d;
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  // These checks wait until all arguments are read, so the options of a pair may come in either
  // order.
  if (!o.coursePreview.empty() && o.distance <= 0) return fail("--course-preview needs --distance M");
  if (o.runs && !o.autoplay) return fail("--runs needs --autoplay");
  if (o.autoplayShare && !o.autoplay) return fail("--autoplay-share needs --autoplay");
  // Tests the value and not whether the option was given, so "--export-from 0" passes without a
  // video.
  if (o.exportFrom > 0 && o.exportVideo.empty()) return fail("--export-from needs --export-video FILE");
  if (o.autoplayMetres && !o.autoplay) return fail("--autoplay-metres needs --autoplay");
  if (!o.exportVideo.empty() && o.replay.empty()) return fail("--export-video needs --replay FILE");
  if (!o.replay.empty() && !o.inputFile.empty()) return fail("--replay plays its own input: leave out --input");
  if (!o.verifyRace.empty() && (o.autoplay || o.daily || !o.replay.empty() || !o.inputFile.empty()))
    return fail("--verify-race rides its own taps: leave out --autoplay, --daily, --replay and --input");
  if (!o.verifyRace.empty() && o.report.empty()) return fail("--verify-race needs --report R.json");

  // Replay is known to be set here, because the check above refuses a video without one. Writing
  // the video to the same file would destroy the input.
  if (!o.exportVideo.empty() && sameFile(o.exportVideo, o.replay))
    return fail("--export-video would write over the replay it plays");
  // An output that cannot be written is told now, not after the run.
  for (const auto& [name, path] : {std::pair<const char*, const std::string&>{"--report", o.report},
                                   {"--screenshot", o.screenshot},
                                   {"--record", o.record},
                                   {"--export-video", o.exportVideo},
                                   {"--course-preview", o.coursePreview}}) {
    if (path.empty()) continue;
    // An empty answer means the path can be written; otherwise the text is the reason, shown with
    // the option's name.
    if (const std::string why = runner::outputProblem(path); !why.empty())
      return fail(std::string(name) + " " + path + " cannot be written: " + why);
  }

  // Done last, so a bad combination of options is reported before the script is read. Errors from
  // the reader or the parser are passed on as they are.
  if (!o.inputFile.empty()) {
    std::string err;
    auto text = readFileOf(FileKind::InputScript, o.inputFile, &err);
    if (!text) return fail(err);
    auto events = parseInputScript(*text, o.inputFile, &err);
    if (!events) return fail(err);
    o.script = std::move(*events);
  }
  return o;
}

// The text must be exactly 30 or 60. Anything else, or a file that cannot be read, gives nullopt,
// so a caller can tell no setting from a chosen 60.
std::optional<int> frameRateSettingFromFile(const std::string& path) {
  auto text = readFileOf(FileKind::FrameRate, path);
  if (!text) return std::nullopt;
  if (*text == "30") return 30;
  if (*text == "60") return 60;
  return std::nullopt;
}

int frameRateFromFile(const std::string& path) {
  // Here the difference is dropped: no usable setting means 60.
  return frameRateSettingFromFile(path).value_or(60);
}

// A web build says yes for any desktop-platform run, whatever the other options are. Elsewhere
// only a plain interactive run qualifies: a frame limit, scripted or replayed input, autoplay, or
// an output to write each turn it off.
bool restartsInPlaceFor(const Options& opt) {
  if (opt.platform != "desktop") return false;
#ifdef __EMSCRIPTEN__
  return true;
#else
  // script is tested beside inputFile, so events that were set without a file count too. --runs
  // and the other --autoplay options need no test, as parseOptions refuses them without
  // --autoplay.
  return !opt.headless && !opt.frames && opt.inputFile.empty() && opt.script.empty() && opt.replay.empty() &&
         !opt.autoplay && opt.record.empty() && opt.report.empty() && opt.screenshot.empty() &&
         opt.verifyRace.empty() && opt.exportVideo.empty() && opt.coursePreview.empty() && opt.raceReplay.empty();
#endif
}

}  // namespace engine
