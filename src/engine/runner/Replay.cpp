/*
 * Turns a recorded run into one line of JSON and back, and holds the recorder that gathers it.
 * While the recorder is on, frame() notes the clock of each runner frame and add() the inputs,
 * both in one shared Replay, and snapshot() hands out a trimmed copy that saveReplay can write. In
 * the other direction replayFromText checks the fields one by one and returns either a whole
 * Replay, with its events and clock runs in order and within its length, or none. The recorder
 * clamps clock and window to the limits the reader enforces. start() must come before frame(),
 * add() and setWindow().
 */
#include "engine/runner/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/JsonNesting.h"
#include "engine/platform/Platform.h"

#ifndef PEDALRUSH_VERSION
// A build given no version records as "dev", and so takes replays of the same format from any
// other such build.
#define PEDALRUSH_VERSION "dev"
#endif

namespace engine {
namespace {

using nlohmann::json;

constexpr const char* kMagic = "pedalrush-replay";

const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with '=' for digits that
// carry no input. The single byte "M" (0x4d) gives v = 0x4d0000, digits 19 and 16, and so "TQ==".
std::string toBase64(const std::string& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kB64[v & 63] : '=';
  }
  return out;
}

// Undoes toBase64. An empty text gives an empty result; a length that is not a multiple of four,
// or a character outside the alphabet, gives nullopt.
std::optional<std::string> fromBase64(const std::string& in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < in.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = in[i + k];
      uint32_t d = 0;
      // Padding may stand only in the third or fourth place of the last group. The pad == 0 test
      // below refuses a digit after it, as in "TQ=x".
      if (c == '=' && i + 4 == in.size() && k >= 2) {
        ++pad;
      } else if (const char* p = std::strchr(kB64, c); p && c && pad == 0) {
        d = static_cast<uint32_t>(p - kB64);
      } else {
        return std::nullopt;
      }
      v = (v << 6) | d;
    }
    out += static_cast<char>((v >> 16) & 255);
    if (pad < 2) out += static_cast<char>((v >> 8) & 255);
    if (pad < 1) out += static_cast<char>(v & 255);
  }
  return out;
}

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      break;
  }
  return "cancelled";
}

// The inverse of phaseName: a word added to one must be added to the other, or recorded touches
// are refused on loading.
std::optional<TouchPhase> phaseFrom(const std::string& s) {
  if (s == "began") return TouchPhase::Began;
  if (s == "moved") return TouchPhase::Moved;
  if (s == "ended") return TouchPhase::Ended;
  if (s == "cancelled") return TouchPhase::Cancelled;
  return std::nullopt;
}

// Frame and kind come first in every event, then the kind's own values. eventFrom reads them by
// position and checks the exact count, so a change of order or number here must be made there too.
json eventJson(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Kind::Touch:
      return json::array({e.frame, "touch", phaseName(e.phase), e.x, e.y, e.id});
    case ReplayEvent::Kind::Key:
      return json::array(
          {e.frame, "key", static_cast<int>(e.key), e.keyPhase == KeyPhase::Down ? "down" : "up", e.text});
    case ReplayEvent::Kind::Text:
      return json::array({e.frame, "text", e.text, e.editing});
    case ReplayEvent::Kind::Suspend:
      return json::array({e.frame, "suspend"});
    case ReplayEvent::Kind::Clock:
      return json::array({e.frame, "clock", e.ms});
    case ReplayEvent::Kind::Resume:
      break;
  }
  return json::array({e.frame, "resume"});
}

// The lead byte tells how many continuation bytes follow, and each of those adds six bits to the
// code point. For 0xC3 0xA9, n is 1 and cp starts at 3, then becomes 3 * 64 + 0x29 = 0xE9. The
// pair 0xC0 0x80 decodes to 0, which one byte could hold, and is refused as overlong.
bool validUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<uint8_t>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c >> 5) == 6) {
      n = 1;
      cp = c & 0x1f;
    } else if ((c >> 4) == 14) {
      n = 2;
      cp = c & 0x0f;
    } else if ((c >> 3) == 30) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the string before the loop below reads it.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<uint8_t>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode's end.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n + 1;
  }
  return true;
}

// A short printable form of a text from the file, for a message: never the
// whole of what a stranger wrote.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < 40; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Control bytes, non-ASCII bytes and quotes become '?', so the text can neither break the
    // message's line nor close its quotes early.
    out += c >= 0x20 && c < 0x7f && c != '"' ? static_cast<char>(c) : '?';
  }
  if (s.size() > 40) out += "...";
  return out + "\"";
}

// Unsigned values go first because the library counts them as integers too, and one above
// INT64_MAX would wrap when read as int64_t. hi must not be negative, or its cast to unsigned
// would let large values through. out may be written even when the result is false.
bool intIn(const json& v, int64_t lo, int64_t hi, int64_t& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(u);
    return out >= lo;
  }
  if (!v.is_number_integer()) return false;
  out = v.get<int64_t>();
  return out >= lo && out <= hi;
}

bool coordinate(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Tested as a double, before narrowing: a value too large for a float must not reach the cast.
  if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
  out = static_cast<float>(d);
  return true;
}

bool shortText(const json& v, std::string& out) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  // A NUL is refused because ReplayPlayer::run passes key names on through c_str(), which would
  // end there.
  if (s.size() > kMaxReplayText || s.find('\0') != std::string::npos) return false;
  out = s;
  return true;
}

// One event; on a bad one, what is wrong with it (no part of it copied).
std::string eventFrom(const json& j, int64_t length, int64_t after, ReplayEvent& e) {
  if (!j.is_array() || j.size() < 2) return "is not [FRAME, KIND, ...]";
  if (!intIn(j[0], 0, kMaxReplayFrames, e.frame)) return "frame is not a whole number in range";
  // Frames may repeat but not go back. ReplayPlayer::run waits at the first event not yet due, so
  // one with an earlier frame would hold up all those after it.
  if (e.frame < after) return "is out of order";
  if (e.frame >= length) return "is past the end";
  if (!j[1].is_string()) return "kind is not a text";
  const std::string& kind = j[1].get_ref<const std::string&>();
  int64_t n = 0;
  if (kind == "touch") {
    if (j.size() != 6 || !j[2].is_string()) return "touch needs PHASE X Y ID";
    auto ph = phaseFrom(j[2]);
    if (!ph) return "touch phase is not began, moved, ended or cancelled";
    if (!coordinate(j[3], e.x) || !coordinate(j[4], e.y)) return "touch X Y are not numbers in range";
    // The range also makes the later cast of n to int lossless.
    if (!intIn(j[5], 0, 1000000, n)) return "touch ID is not a whole number from 0 to 1000000";
    e.kind = ReplayEvent::Kind::Touch;
    e.phase = *ph;
    e.id = static_cast<int>(n);
    return "";
  }
  if (kind == "key") {
    if (j.size() != 5) return "key needs KEY PHASE NAME";
    if (!intIn(j[2], 0, static_cast<int>(Key::Other), n)) return "key is not a known key";
    // Comparing a JSON value of another type with a text is simply unequal and does not throw, so
    // no type check is needed first.
    if (j[3] != "down" && j[3] != "up") return "key phase is not down or up";
    if (!shortText(j[4], e.text)) return "key name is not a short text";
    e.kind = ReplayEvent::Kind::Key;
    e.key = static_cast<Key>(n);
    e.keyPhase = j[3] == "down" ? KeyPhase::Down : KeyPhase::Up;
    return "";
  }
  if (kind == "text") {
    if (j.size() != 4 || !j[3].is_boolean()) return "text needs TEXT EDITING";
    if (!shortText(j[2], e.text)) return "text is not a short text";
    e.kind = ReplayEvent::Kind::Text;
    e.editing = j[3].get<bool>();
    return "";
  }
  if (kind == "clock") {
    if (j.size() != 3 || !intIn(j[2], 0, kMaxReplayClockJumpMs, e.ms))
      return "clock needs a jump of 0 to 100 years in ms";
    e.kind = ReplayEvent::Kind::Clock;
    return "";
  }
  if (kind == "suspend" || kind == "resume") {
    if (j.size() != 2) return kind + " takes nothing more";
    e.kind = kind == "suspend" ? ReplayEvent::Kind::Suspend : ReplayEvent::Kind::Resume;
    return "";
  }
  return "kind is not touch, key, text, clock, suspend or resume";
}

// The recorder.
bool gOn = false;
// Outlives stop(), so snapshot() still returns what was recorded until the next start().
Replay gRec;

}  // namespace

const char* gameVersion() {
  return PEDALRUSH_VERSION;
}

// Computed from the frame number each time, so rounding never adds up. At 60 fps frame 100 gives 1
// * 1000 + 40 * 1000 / 60 = 1666 ms after offsetMs. fps must not be 0.
int64_t frameClockMs(int64_t offsetMs, int fps, int64_t frame) {
  const int64_t since = frame / fps * 1000 + frame % fps * 1000 / fps;  // frame * 1000 / fps without overflow
  int64_t ms = 0;
  // A sum out of range stops at the nearest limit; the sign of the offset tells which one was
  // passed.
  if (__builtin_add_overflow(offsetMs, since, &ms)) return offsetMs < 0 ? INT64_MIN : INT64_MAX;
  return ms;
}

// The run before the first one that starts later than the frame is the one in force. With runs at
// 0 and 100, frame 99 uses the first and frame 100 the second. The runs must be sorted by frame;
// with none the answer is 0, and a frame before the first run uses that run's offset.
int64_t clockAt(const std::vector<ClockRun>& runs, int fps, int64_t frame) {
  auto it = std::upper_bound(runs.begin(), runs.end(), frame, [](int64_t f, const ClockRun& r) { return f < r.frame; });
  if (it == runs.begin()) return runs.empty() ? 0 : frameClockMs(runs.front().offsetMs, fps, frame);
  return frameClockMs(std::prev(it)->offsetMs, fps, frame);
}

// Writing, reading, taking and restoring documents all use this one test, so a name accepted when
// recorded is accepted when loaded. Refusing separators and a leading dot, which covers "..",
// keeps each name inside the folder restoreFolder writes to.
bool isReplayDocumentName(const std::string& name) {
  if (name.empty() || name.size() > kMaxReplayDocumentName || name[0] == '.') return false;
  for (const char c : name)
    if (c == '\0' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  if (name == "desktop.json" || name.ends_with(".replay") || name.find(".tmp") != std::string::npos) return false;
  return validUtf8(name);
}

std::string replayToText(const Replay& r) {
  json j;
  j["replay"] = kMagic;
  j["format"] = r.format;
  j["game"] = r.game;
  j["fps"] = r.fps;
  j["seed"] = r.seed;
  j["platform"] = r.platform;
  j["autoplay"] = r.autoplay;
  j["scene"] = r.scene;
  j["window"] = json::array({r.windowWidth, r.windowHeight});
  j["frames"] = r.length;
  json docs = json::object();
  for (const auto& [name, content] : r.documents)
    if (isReplayDocumentName(name)) docs[name] = toBase64(content);
  j["documents"] = docs;
  json clock = json::array();
  for (const ClockRun& c : r.clock) clock.push_back(json::array({c.frame, c.offsetMs}));
  j["clock"] = clock;
  json ev = json::array();
  for (const auto& e : r.events) ev.push_back(eventJson(e));
  j["events"] = ev;
  // The end mark: a file cut short anywhere lacks it.
  j["end"] = true;
  // Texts typed or named by SDL are UTF-8; should one not be, it is mended
  // rather than let the write throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Size and nesting are tested before the parse, to bound its work. Marker, format and game version
// come before the other fields, so a file from another build is told so instead of failing on some
// field that differs. error may be null.
std::optional<Replay> replayFromText(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Replay> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > maxBytesOf(FileKind::Replay)) return fail("larger than a replay can be");
  // Root object, the events list, one event: nothing deeper is ours.
  if (!engine::jsonNestsAtMost(text, 3)) return fail("not a replay (nested too deep)");
  // Parses without exceptions: bad JSON comes back as a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a replay, or cut short (not whole JSON)");
  // Points into j, or is null when the key is absent, which is why each use tests v before
  // following it.
  auto field = [&](const char* key) -> const json* {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  };
  const json* v = field("replay");
  if (!v || *v != kMagic) return fail("not a Pedal Rush replay");
  int64_t n = 0;
  v = field("format");
  if (!v || !intIn(*v, 0, 1000000, n)) return fail("\"format\" is not a format number");
  if (n != kReplayFormat)
    return fail("replay format " + std::to_string(n) + ", this game plays format " + std::to_string(kReplayFormat));
  v = field("game");
  if (!v || !v->is_string()) return fail("\"game\" is not a game version");
  if (*v != gameVersion())
    return fail("recorded by Pedal Rush " + quoted(v->get<std::string>()) + ", this is " + gameVersion());
  v = field("end");
  if (!v || *v != true) return fail("cut short (no end mark)");

  Replay r;
  r.game = gameVersion();
  v = field("fps");
  // The range only narrows the value to an int; 45 passes it and is refused by the two
  // comparisons.
  if (!v || !intIn(*v, 30, 60, n) || (n != 30 && n != 60)) return fail("\"fps\": frame rate must be 30 or 60");
  r.fps = static_cast<int>(n);
  v = field("seed");
  if (!v || !(v->is_number_unsigned() || (v->is_number_integer() && v->get<int64_t>() >= 0)))
    return fail("\"seed\" is not a whole number from 0 to 2^64-1");
  r.seed = v->get<uint64_t>();
  v = field("platform");
  if (!v || !v->is_string() || (*v != "desktop" && *v != "android" && *v != "ios"))
    return fail("\"platform\": unknown platform");
  r.platform = v->get<std::string>();
  v = field("autoplay");
  if (!v || !v->is_boolean()) return fail("\"autoplay\" is not true or false");
  r.autoplay = v->get<bool>();
  v = field("scene");
  if (!v || !shortText(*v, r.scene) || r.scene.size() > 64) return fail("\"scene\" is not a scene name");
  v = field("window");
  // The only field that may be absent: the 640 by 960 of a fresh Replay then stays.
  if (v) {
    int64_t w = 0, h = 0;
    if (!v->is_array() || v->size() != 2 || !intIn((*v)[0], kMinWindowSide, kMaxWindowSide, w) ||
        !intIn((*v)[1], kMinWindowSide, kMaxWindowSide, h))
      return fail("\"window\" is not [WIDTH, HEIGHT] of " + std::to_string(kMinWindowSide) + " to " +
                  std::to_string(kMaxWindowSide) + " pixels");
    r.windowWidth = static_cast<int>(w);
    r.windowHeight = static_cast<int>(h);
  }
  // Has to be read before the clock and the events, as both are checked against r.length.
  v = field("frames");
  if (!v || !intIn(*v, 0, kMaxReplayFrames, r.length))
    return fail("\"frames\" is not a whole number from 0 to " + std::to_string(kMaxReplayFrames));

  v = field("documents");
  if (!v || !v->is_object()) return fail("\"documents\" is not an object of files");
  if (v->size() > kMaxReplayDocuments)
    return fail("\"documents\" holds more than " + std::to_string(kMaxReplayDocuments) + " files");
  for (const auto& [name, content] : v->items()) {
    if (!isReplayDocumentName(name)) return fail("\"documents\": the name " + quoted(name) + " is not a document's");
    // The encoded length is tested before anything is decoded: 262144 bytes take 87382 groups of
    // four, so 349528 characters are the most allowed.
    if (!content.is_string() || content.get_ref<const std::string&>().size() > (kMaxReplayDocumentBytes + 2) / 3 * 4)
      return fail("\"documents\": " + quoted(name) + " is not a document of at most " +
                  std::to_string(kMaxReplayDocumentBytes) + " bytes");
    auto bytes = fromBase64(content.get<std::string>());
    if (!bytes) return fail("\"documents\": " + quoted(name) + " is damaged (not base64)");
    r.documents[name] = std::move(*bytes);
  }

  v = field("clock");
  if (!v || !v->is_array()) return fail("\"clock\" is not a list of [FRAME, MS] runs");
  for (size_t i = 0; i < v->size(); ++i) {
    const json& c = (*v)[i];
    ClockRun run;
    const std::string at = "\"clock\"[" + std::to_string(i) + "]";
    if (!c.is_array() || c.size() != 2 || !intIn(c[0], 0, kMaxReplayFrames, run.frame) ||
        !intIn(c[1], -kMaxReplayClockMs, kMaxReplayClockMs, run.offsetMs))
      return fail(at + " is not [FRAME, MS] in range");
    // clockAt searches the runs by halves, so they must strictly rise; starting at 0 gives every
    // frame a run. Runs at 0, 5 and 5 fail at the third. With no frames recorded, any run at all
    // is past the end.
    if ((i == 0 && run.frame != 0) || (i > 0 && run.frame <= r.clock.back().frame) || run.frame >= r.length)
      return fail(at + ": the runs do not begin at frame 0 and go forward within the frames recorded");
    r.clock.push_back(run);
  }
  if (r.length > 0 && r.clock.empty()) return fail("\"clock\" does not cover the frames recorded");

  v = field("events");
  if (!v || !v->is_array()) return fail("\"events\" is not a list");
  // Zero lets the first event fall on frame 0; after that each event's own frame is the lower
  // bound for the next.
  int64_t last = 0;
  r.events.reserve(v->size());
  for (size_t i = 0; i < v->size(); ++i) {
    ReplayEvent e;
    const std::string why = eventFrom((*v)[i], r.length, last, e);
    if (!why.empty()) return fail("\"events\"[" + std::to_string(i) + "] " + why);
    last = e.frame;
    r.events.push_back(std::move(e));
  }
  return r;
}

std::optional<Replay> loadReplay(const std::string& path, std::string* error) {
  auto text = readFileOf(FileKind::Replay, path, error);
  if (!text) return std::nullopt;
  std::string why;
  auto r = replayFromText(*text, &why);
  // Only a refused text gets the path and reason here; for a failed read, error was handed to
  // readFileOf.
  if (!r && error) *error = "replay " + path + " refused: " + why;
  return r;
}

bool saveReplay(const std::string& path, const Replay& r) {
  return writeFileAtomic(path, replayToText(r));
}

// If the options ask for 500 frames and the replay has 300, 300 are run; if they ask for 100, it
// stays 100. Documents are not handled here but by ReplayPlayer::prepareDocuments.
void applyReplayOptions(const Replay& r, Options& opt) {
  opt.seed = r.seed;
  opt.platform = r.platform;
  opt.autoplay = r.autoplay;
  opt.scene = r.scene;
  opt.windowWidth = r.windowWidth;
  opt.windowHeight = r.windowHeight;
  // Past its last frame a replay has nothing more to give.
  opt.frames = opt.frames ? std::min(*opt.frames, r.length) : r.length;
}

namespace recorder {

// Keeps the header's settings and documents but drops its clock, events and length, so counting
// begins at frame 0 even when the header is itself a full replay.
void start(const Replay& header) {
  gRec = header;
  gRec.clock.clear();
  gRec.events.clear();
  gRec.length = 0;
  gOn = true;
}

void stop() {
  gOn = false;
}

bool isOn() {
  return gOn;
}

// Takes only the next frame in turn: a repeated or skipped number is ignored, so length is always
// both the count of frames and the number of the next one.
void frame(int64_t frame, int64_t clockMs) {
  if (!gOn || frame != gRec.length || gRec.length >= kMaxReplayFrames) return;
  // A new run only where the clock left the game's own pace.
  clockMs = std::clamp(clockMs, -kMaxReplayClockMs, kMaxReplayClockMs);
  // At 60 fps with an offset of 1000, frame 60 is expected at 2000 ms. A reading of 2000 adds
  // nothing; one of 5000 opens a run at frame 60 with offset 5000 - 1000 = 4000.
  if (gRec.clock.empty() || frameClockMs(gRec.clock.back().offsetMs, gRec.fps, frame) != clockMs) {
    const int64_t offset = clockMs - frameClockMs(0, gRec.fps, frame);
    // Clamped again because taking the frame's own time off a reading near the lower limit can
    // pass that limit, and replayFromText would refuse the run.
    gRec.clock.push_back({frame, std::clamp(offset, -kMaxReplayClockMs, kMaxReplayClockMs)});
  }
  ++gRec.length;
}

void add(const ReplayEvent& e) {
  // An event may belong to the frame about to begin, whose number equals length, but not to a
  // later one. Once the recording is full, events stop along with frames.
  if (gOn && e.frame < gRec.length + 1 && gRec.length < kMaxReplayFrames) gRec.events.push_back(e);
}

// Has to follow start(), which replaces the whole header and this size with it.
void setWindow(int width, int height) {
  gRec.windowWidth = std::clamp(width, kMinWindowSide, kMaxWindowSide);
  gRec.windowHeight = std::clamp(height, kMinWindowSide, kMaxWindowSide);
}

// Works on a copy, so the recording goes on uncut. With last = 9 frames 0 to 9 remain and length
// is 10; a negative last leaves no frames.
Replay snapshot(std::optional<int64_t> last) {
  Replay r = gRec;
  if (last && *last + 1 < r.length) {
    r.length = std::max<int64_t>(*last + 1, 0);
    // Only runs that begin past the cut go. The one in force at the last kept frame began no later
    // than it, so it remains.
    std::erase_if(r.clock, [&](const ClockRun& c) { return c.frame >= r.length; });
    std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame >= r.length; });
  }
  // An event of a frame not begun yet (the frame's clock comes first) is left out.
  std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame >= r.length; });
  return r;
}

}  // namespace recorder

// A folder that cannot be opened gives an empty map, just as an empty one does.
std::map<std::string, std::string> snapshotFolder(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Bytes as they are: a name that is not UTF-8 is skipped, never converted.
    const std::string name = it->path().filename().native();
    if (isReplayDocumentName(name)) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the limit on documents pick the same files each
  // time.
  std::sort(names.begin(), names.end());
  std::map<std::string, std::string> out;
  for (const auto& name : names) {
    if (out.size() >= kMaxReplayDocuments) break;
    // A file that cannot be read is left out and takes none of the places.
    if (auto content = readFileOf(FileKind::Document, dir + "/" + name)) out[name] = std::move(*content);
  }
  return out;
}

// Carries on after a refused name or a failed write, so the other files are still restored; false
// means at least one was not.
bool restoreFolder(const std::string& dir, const std::map<std::string, std::string>& files) {
  bool ok = true;
  for (const auto& [name, content] : files) {
    if (!isReplayDocumentName(name)) {
      ok = false;
      continue;
    }
    // The write stands left of &&, so it still runs after an earlier failure.
    ok = writeFileAtomic(dir + "/" + name, content) && ok;
  }
  return ok;
}

}  // namespace engine
