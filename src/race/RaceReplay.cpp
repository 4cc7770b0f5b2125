/*
 * Turns a replay into one line of JSON and back, refusing input at the first thing that does not
 * fit. Reading goes from cheap checks to dear ones: the size, the nesting, the parse, the set of
 * fields, then each value. The order of the fields matters, since the frame rate sets the cap on
 * frames and the frame count bounds the taps. The result is handed out only when every check has
 * passed, so a caller gets a whole replay or none.
 */
#include "race/RaceReplay.h"

#include <nlohmann/json.hpp>

#include "core/DailySeed.h"
#include "core/GameConst.h"
#include "engine/platform/BoundedRead.h"
#include "engine/platform/JsonNesting.h"
#include "engine/platform/Platform.h"
#include "progress/Utf8.h"

namespace {

using nlohmann::json;

// Takes only numbers that JSON stores as integers, so 1.0 and "1" are both refused. hi must not be
// negative, as it is compared unsigned. *out may have been written even when the answer is false,
// so callers use it only after true.
bool wholeIn(const json& v, int64_t lo, int64_t hi, int64_t* out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    // Compared before the cast: 18446744073709551615 would turn into -1 as an int64_t, and a value
    // past 2^63 could slip by a negative lo.
    if (u > static_cast<uint64_t>(hi)) return false;
    *out = static_cast<int64_t>(u);
  } else if (v.is_number_integer()) {
    *out = v.get<int64_t>();
  } else {
    return false;
  }
  return *out >= lo && *out <= hi;
}

}  // namespace

// The length is in bytes, not characters, so accented letters use up the limit faster. The UTF-8
// check has to come before the loop, which relies on whole sequences to step by.
bool isValidRiderName(const std::string& name) {
  if (name.empty() || name.size() > static_cast<size_t>(GameConst::MAX_PLAYER_NAME) || !utf8::isValid(name))
    return false;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f) return false;
    // U+0080 to U+009F, the C1 controls, are two bytes starting C2 80..9F.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0) return false;
    // Stepping by whole characters keeps c on a first byte, so a continuation byte is never taken
    // for the start of a control character.
    i += utf8::sequenceLength(name, i);
  }
  return true;
}

bool isValidGameVersion(const std::string& game) {
  if (game.empty() || game.size() > RaceReplay::MAX_GAME_VERSION) return false;
  for (const char c : game) {
    // Spelled out as ASCII ranges, so the locale has no say and a byte above 0x7F fails whether
    // char is signed or not.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                    c == '-' || c == '+' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string raceReplayToText(const RaceReplay& r) {
  json taps = json::array();
  // A tap at frame 120 with the next frame's input is written as [120,1].
  for (const RaceReplay::Tap& t : r.taps) taps.push_back({t.frame, static_cast<int>(t.slot)});
  json j{{"kind", RaceReplay::KIND}, {"format", r.format},     {"game", r.game},  {"fps", r.fps},
         {"seed", r.seed},           {"date", r.date},         {"name", r.name},  {"frames", r.frames},
         {"taps", std::move(taps)},  {"distance", r.distance}, {"score", r.score}};
  // The library keeps object keys sorted, so equal replays give equal text. dump throws on a
  // string that is not valid UTF-8, so the name must be well formed by now.
  return j.dump() + "\n";
}

std::optional<RaceReplay> raceReplayFromText(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<RaceReplay> {
    if (error) *error = "race replay: " + why;
    return std::nullopt;
  };
  if (text.size() > RaceReplay::MAX_BYTES)
    return fail("larger than " + std::to_string(RaceReplay::MAX_BYTES) + " bytes");
  // Counted without parsing (and so without recursion), as the save is:
  // deeper than the format ever goes is refused before the parser sees it.
  if (!engine::jsonNestsAtMost(text, RaceReplay::MAX_DEPTH)) return fail("nested deeper than the format");
  // With the last argument false a syntax error throws nothing and gives a discarded value, tested
  // next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("not JSON");
  if (!j.is_object()) return fail("not an object");
  static const char* const kFields[] = {"kind", "format", "game", "fps",      "seed", "date",
                                        "name", "frames", "taps", "distance", "score"};
  // The count and the names together leave no room for an unknown field. They also have to come
  // before the lookups below: reading a missing key of a const object is undefined.
  if (j.size() != std::size(kFields)) return fail("has other fields than its own");
  for (const char* f : kFields)
    if (!j.contains(f)) return fail(std::string("no \"") + f + "\"");
  // Every refusal below names its field, as a player or a server log reads it.
  auto bad = [&](const char* field, const std::string& why) { return fail("\"" + std::string(field) + "\": " + why); };
  if (!j["kind"].is_string() || j["kind"] != RaceReplay::KIND) return bad("kind", "not a race replay");
  RaceReplay r;
  int64_t n = 0;
  if (!wholeIn(j["format"], 1, 1000, &n)) return bad("format", "not a format number");
  if (n != RaceReplay::FORMAT)
    return bad("format", "format " + std::to_string(n) + ", this build reads " + std::to_string(RaceReplay::FORMAT));
  r.format = static_cast<int>(n);
  if (!j["game"].is_string() || !isValidGameVersion(j["game"].get<std::string>()))
    return bad("game", "not a game version");
  r.game = j["game"].get<std::string>();
  // The range alone would let 45 through, so the two rates are tested by value as well.
  if (!wholeIn(j["fps"], 30, 60, &n) || (n != 30 && n != 60)) return bad("fps", "the frame rate must be 30 or 60");
  r.fps = static_cast<int>(n);
  if (!wholeIn(j["seed"], 0, 0xFFFFFFFFll, &n)) return bad("seed", "must be a whole number below 2^32");
  r.seed = static_cast<uint64_t>(n);
  if (!j["date"].is_string() || !DailySeed::dayNumber(j["date"].get<std::string>()))
    return bad("date", "not a day (YYYY-MM-DD)");
  r.date = j["date"].get<std::string>();
  if (!j["name"].is_string() || !isValidRiderName(j["name"].get<std::string>()))
    return bad("name", "not a rider name the game keeps");
  r.name = j["name"].get<std::string>();
  // An hour of frames at the replay's own rate: 60 * 60 * 60 = 216000 at 60 fps, 108000 at 30.
  const int64_t maxFrames = RaceReplay::MAX_MINUTES * 60 * r.fps;
  if (!wholeIn(j["frames"], 1, maxFrames, &n)) return bad("frames", "must be 1 to " + std::to_string(maxFrames));
  r.frames = n;
  // What the race claims: never negative, never past what a race can score.
  if (!wholeIn(j["distance"], 0, RaceReplay::MAX_DISTANCE, &r.distance))
    return bad("distance", "must be 0 to " + std::to_string(RaceReplay::MAX_DISTANCE));
  if (!wholeIn(j["score"], 0, RaceReplay::MAX_SCORE, &r.score))
    return bad("score", "must be 0 to " + std::to_string(RaceReplay::MAX_SCORE));
  const json& taps = j["taps"];
  if (!taps.is_array()) return bad("taps", "must be a list");
  // Checked before the reserve, so the input cannot ask for more memory than the cap allows.
  if (taps.size() > RaceReplay::MAX_TAPS) return bad("taps", "more than " + std::to_string(RaceReplay::MAX_TAPS));
  r.taps.reserve(taps.size());
  for (size_t i = 0; i < taps.size(); ++i) {
    const json& t = taps[i];
    int64_t frame = 0, slot = 0;
    const std::string at = "\"taps\"[" + std::to_string(i) + "]";
    // The tests run left to right, so t[0] and t[1] are read only from a list of two. A tap at
    // r.frames itself is allowed: it comes after the last turn. Slot is held to 0 or 1, which
    // makes the cast to the enum below valid.
    if (!t.is_array() || t.size() != 2 || !wholeIn(t[0], 0, r.frames, &frame) || !wholeIn(t[1], 0, 1, &slot))
      return fail(at + ": a tap must be [frame, 0 or 1] within the race");
    const RaceReplay::Tap tap{frame, static_cast<RaceReplay::Slot>(slot)};
    if (!r.taps.empty()) {
      const RaceReplay::Tap& last = r.taps.back();
      // Ordered by frame, then by slot: [10,1] followed by [10,0] is refused, while the same tap
      // twice is accepted.
      if (tap.frame < last.frame || (tap.frame == last.frame && slot < static_cast<int>(last.slot)))
        return fail(at + ": taps out of order");
    }
    r.taps.push_back(tap);
  }
  return r;
}

std::optional<RaceReplay> loadRaceReplay(const std::string& path, std::string* error) {
  // A regular file of at most the cap, opened without blocking, or nothing.
  const engine::BoundedRead read = engine::readBounded(path, RaceReplay::MAX_BYTES);
  if (!read.ok()) {
    if (error) *error = "race replay: cannot read " + path + ": " + read.reason;
    return std::nullopt;
  }
  return raceReplayFromText(read.bytes, error);
}

// Nothing is checked here: a replay past the limits is written as it is and refused when it is
// loaded.
bool saveRaceReplay(const std::string& path, const RaceReplay& r) {
  return engine::writeFileAtomic(path, raceReplayToText(r));
}
