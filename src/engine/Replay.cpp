/*
 * Turns a recorded run (settings, documents, per-frame clock and input events) into one line of
 * JSON and back, and holds the single recording being made. The recorder is filled by start, then
 * frame once per frame number counting from 0, with add for the events; snapshot copies the result
 * out for saving. Loading goes through replayFromText, which refuses the whole text on the first
 * bad field, and applyReplayOptions then hands the settings on. The recorder functions share plain
 * globals without locks, so calls must not overlap across threads. Two further helpers copy a
 * folder's small files into a map and write them back.
 */
#include "engine/Replay.h"

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/BoundedRead.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

#ifndef PEDALRUSH_VERSION
// Replays are matched on this exact string, so builds that fall back to it accept each other's
// recordings.
#define PEDALRUSH_VERSION "dev"
#endif

namespace engine {
namespace {

using nlohmann::json;

constexpr const char* kMagic = "pedalrush-replay";
constexpr size_t kMaxDocumentBytes = 256 * 1024;

// A character's position is its six-bit value; encoding indexes the table and decoding searches
// it.
const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four characters, with '=' in place of missing bytes:
// the single byte "A" (0x41) becomes "QQ==". The uint8_t casts stop bytes above 127 from
// sign-extending over their neighbours.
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

// Reverses toBase64 and returns nothing on malformed input; an empty string decodes to an empty
// string.
std::optional<std::string> fromBase64(const std::string& in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < in.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = in[i + k];
      uint32_t d = 0;
      // Padding counts only in the last two places of the final group. Once seen, pad bars further
      // data, so "QQ=A" is refused.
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

std::optional<TouchPhase> phaseFrom(const std::string& s) {
  if (s == "began") return TouchPhase::Began;
  if (s == "moved") return TouchPhase::Moved;
  if (s == "ended") return TouchPhase::Ended;
  if (s == "cancelled") return TouchPhase::Cancelled;
  return std::nullopt;
}

// Writes a positional array, frame first and kind second. eventFrom checks the same order and
// exact item count, so the two must change together.
json eventJson(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Kind::Touch:
      return json::array({e.frame, "touch", phaseName(e.phase), e.x, e.y, e.id});
    case ReplayEvent::Kind::Key:
      // The key is stored as its enum number, so renumbering Key changes what existing recordings
      // mean.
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

// May leave e partly filled when it returns false, so the caller must then discard it.
bool eventFrom(const json& j, ReplayEvent& e) {
  if (!j.is_array() || j.size() < 2 || !j[0].is_number_integer() || !j[1].is_string()) return false;
  e.frame = j[0];
  const std::string kind = j[1];
  if (kind == "touch") {
    if (j.size() != 6 || !j[2].is_string() || !j[3].is_number() || !j[4].is_number() || !j[5].is_number_integer())
      return false;
    auto ph = phaseFrom(j[2]);
    if (!ph) return false;
    e.kind = ReplayEvent::Kind::Touch;
    e.phase = *ph;
    e.x = j[3];
    e.y = j[4];
    e.id = j[5];
    return true;
  }
  if (kind == "key") {
    if (j.size() != 5 || !j[2].is_number_integer() || !j[3].is_string() || !j[4].is_string()) return false;
    const int k = j[2];
    // Key::Other is the upper bound here; a key numbered above it would be refused on loading.
    if (k < 0 || k > static_cast<int>(Key::Other)) return false;
    e.kind = ReplayEvent::Kind::Key;
    e.key = static_cast<Key>(k);
    e.keyPhase = j[3] == "down" ? KeyPhase::Down : KeyPhase::Up;
    e.text = j[4];
    return true;
  }
  if (kind == "text") {
    if (j.size() != 4 || !j[2].is_string() || !j[3].is_boolean()) return false;
    e.kind = ReplayEvent::Kind::Text;
    e.text = j[2];
    e.editing = j[3];
    return true;
  }
  if (kind == "clock") {
    if (j.size() != 3 || !j[2].is_number_integer() || j[2].get<int64_t>() < 0) return false;
    e.kind = ReplayEvent::Kind::Clock;
    e.ms = j[2];
    return true;
  }
  if (kind == "suspend" || kind == "resume") {
    e.kind = kind == "suspend" ? ReplayEvent::Kind::Suspend : ReplayEvent::Kind::Resume;
    return j.size() == 2;
  }
  return false;
}

// The recorder.
bool gOn = false;
Replay gRec;
int64_t gLastMs = 0;

}  // namespace

const char* gameVersion() {
  return PEDALRUSH_VERSION;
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
  if (r.frames) j["frames"] = *r.frames;
  json docs = json::object();
  // Documents may hold arbitrary bytes, while dump throws on strings that are not valid UTF-8;
  // base64 avoids that.
  for (const auto& [name, content] : r.documents) docs[name] = toBase64(content);
  j["documents"] = docs;
  j["length"] = r.length;
  j["clock"] = r.clock;
  json ev = json::array();
  for (const auto& e : r.events) ev.push_back(eventJson(e));
  j["events"] = ev;
  // The end mark: a file cut short anywhere lacks it.
  j["end"] = true;
  return j.dump() + "\n";
}

std::optional<Replay> replayFromText(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Replay> {
    if (error) *error = why;
    return std::nullopt;
  };
  // With exceptions switched off, a syntax error gives a discarded value, tested on the next line.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a replay, or cut short (not whole JSON)");
  // The contains tests must come first, because operator[] on a const json requires the key to
  // exist.
  if (!j.contains("replay") || j["replay"] != kMagic) return fail("not a Pedal Rush replay");
  if (!j.contains("format") || !j["format"].is_number_integer()) return fail("no replay format number");
  if (j["format"] != kReplayFormat)
    return fail("replay format " + j["format"].dump() + ", this game plays format " + std::to_string(kReplayFormat));
  if (!j.contains("game") || !j["game"].is_string()) return fail("no game version");
  if (j["game"] != gameVersion())
    return fail("recorded by Pedal Rush " + j["game"].get<std::string>() + ", this is " + gameVersion());
  if (!j.contains("end") || j["end"] != true) return fail("cut short (no end mark)");
  Replay r;
  // Missing keys and wrong types throw from at and the conversions below, and the catch turns them
  // into an ordinary refusal.
  try {
    r.game = j.at("game");
    r.fps = j.at("fps");
    if (r.fps != 30 && r.fps != 60) return fail("frame rate must be 30 or 60");
    r.seed = j.at("seed");
    r.platform = j.at("platform");
    if (r.platform != "desktop" && r.platform != "android" && r.platform != "ios") return fail("unknown platform");
    r.autoplay = j.at("autoplay");
    r.scene = j.at("scene");
    if (j.contains("frames")) r.frames = j["frames"].get<int64_t>();
    for (const auto& [name, content] : j.at("documents").items()) {
      auto bytes = fromBase64(content.get<std::string>());
      // Names later serve as file names in restoreFolder, so a slash or leading dot is refused.
      if (!bytes || name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        return fail("damaged documents entry \"" + name + "\"");
      r.documents[name] = *bytes;
    }
    r.length = j.at("length");
    r.clock = j.at("clock").get<std::vector<int64_t>>();
    int64_t last = 0;
    for (const auto& ev : j.at("events")) {
      ReplayEvent e;
      if (!eventFrom(ev, e)) return fail("damaged event " + ev.dump());
      // Frames may repeat but not go back. With length 3, frames 0, 0, 2 pass, while -1 or 3
      // fails.
      if (e.frame < last || e.frame >= r.length) return fail("event out of order or past the end: " + ev.dump());
      last = e.frame;
      r.events.push_back(std::move(e));
    }
  } catch (const json::exception& ex) {
    return fail(std::string("damaged: ") + ex.what());
  }
  if (r.length < 0 || static_cast<int64_t>(r.clock.size()) != r.length)
    return fail("damaged: the clock does not cover every frame");
  return r;
}

std::optional<Replay> loadReplay(const std::string& path, std::string* error) {
  auto text = readFileOf(FileKind::Replay, path, error);
  if (!text) return std::nullopt;
  std::string why;
  auto r = replayFromText(*text, &why);
  // The reason is collected in a local string so the path can be put before it; error may be null.
  if (!r && error) *error = "replay " + path + " refused: " + why;
  return r;
}

bool saveReplay(const std::string& path, const Replay& r) {
  return writeFileAtomic(path, replayToText(r));
}

void applyReplayOptions(const Replay& r, Options& opt) {
  opt.seed = r.seed;
  opt.platform = r.platform;
  opt.autoplay = r.autoplay;
  opt.scene = r.scene;
  // A frame count already set in the options wins over the recorded one.
  if (!opt.frames) opt.frames = r.frames;
}

namespace recorder {

// Keeps the header's settings and documents but empties the recorded parts. gLastMs needs no
// reset, since frame ignores it while the clock is empty.
void start(const Replay& header) {
  gRec = header;
  gRec.clock.clear();
  gRec.events.clear();
  gRec.length = 0;
  gOn = true;
}

// The recording stays in gRec, so snapshot still works afterwards.
void stop() {
  gOn = false;
}

bool isOn() {
  return gOn;
}

void frame(int64_t frame, int64_t clockMs) {
  // Only the next expected number is accepted; a repeated frame is ignored, which keeps one clock
  // entry per frame, as replayFromText demands.
  if (!gOn || frame != gRec.length) return;
  // The first entry is the absolute reading and later ones are differences: 1000, 1016, 1033 is
  // stored as 1000, 16, 17.
  gRec.clock.push_back(gRec.clock.empty() ? clockMs : clockMs - gLastMs);
  gLastMs = clockMs;
  ++gRec.length;
}

// Events are kept in call order, so they must be added in frame order for the replay to load.
void add(const ReplayEvent& e) {
  if (gOn) gRec.events.push_back(e);
}

Replay snapshot(std::optional<int64_t> last) {
  Replay r = gRec;
  // last is inclusive: with 10 frames recorded, 4 keeps frames 0 to 4 and sets length and frames
  // to 5. At or past the end, nothing is cut.
  if (last && *last + 1 < r.length) {
    r.length = *last + 1;
    r.clock.resize(static_cast<size_t>(r.length));
    std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame > *last; });
    r.frames = r.length;
  }
  return r;
}

}  // namespace recorder

std::map<std::string, std::string> snapshotFolder(const std::string& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // If the folder can't be opened, the error code form yields no entries and the result is an
  // empty map.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    // Dot files must stay out, because replayFromText refuses such names.
    if (name.empty() || name[0] == '.' || name == "desktop.json") continue;
    if (name.ends_with(".replay") || name.ends_with(".json.tmp")) continue;
    // On failure file_size returns the largest possible value, so a file of unknown size is
    // skipped too.
    if (entry.file_size(ec) > kMaxDocumentBytes) continue;
    if (auto content = readFileOf(FileKind::Document, entry.path().string())) out[name] = *content;
  }
  return out;
}

bool restoreFolder(const std::string& dir, const std::map<std::string, std::string>& files) {
  bool ok = true;
  // The write stands before ok, so one failure doesn't stop the remaining files from being
  // written. Files not in the map are left alone.
  for (const auto& [name, content] : files) ok = writeFileAtomic(dir + "/" + name, content) && ok;
  return ok;
}

}  // namespace engine
