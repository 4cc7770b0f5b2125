/*
 * Holds the player's progress and settings as one JSON tree in progress().save and moves it to and
 * from the save file. Getters go through find and a reader that checks type and often range;
 * setters go through put, which changes memory alone. load swaps in a new tree only once size,
 * nesting and parsing have passed; when it returns false the tree is as it was, and init can fill
 * in the creation values. Changes reach the file when save turns the whole tree into text and
 * hands it to the writer.
 */
#include "progress/SaveData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/Platform.h"
#include "progress/Progress.h"
#include "progress/SaveText.h"
#include "progress/Utf8.h"

namespace SaveData {
namespace {

using json = nlohmann::json;

// The section names are part of the file format: under another name, values in existing saves
// would no longer be found and would read as defaults.
constexpr const char* MAIN = "main";
constexpr const char* TOBREL = "tobrel";

json& rootRef() {
  return progress().save.root;
}

// Looks a key up without ever inserting it, and gives nullptr when the root, section or key is
// missing. The pointer leads into the live tree, so use it before anything changes the tree.
const json* find(const char* section, const std::string& key) {
  if (!rootRef().is_object()) return nullptr;
  auto s = rootRef().find(section);
  if (s == rootRef().end() || !s->is_object()) return nullptr;
  auto k = s->find(key);
  if (k == s->end()) return nullptr;
  return &*k;
}

void put(const char* section, const std::string& key, json value) {
  if (!rootRef().is_object()) rootRef() = json::object();
  // For a missing section, operator[] inserts null, which the check below then turns into an empty
  // object.
  json& s = rootRef()[section];
  // A section that is not an object cannot hold keys; start it afresh.
  if (!s.is_object()) s = json::object();
  s[key] = std::move(value);
}

// There is no conversion from other types: a stored 1 or "true" reads as def.
bool readBool(const char* section, const std::string& key, bool def) {
  const json* v = find(section, key);
  return (v && v->is_boolean()) ? v->get<bool>() : def;
}

// Whole numbers; a stored fraction is cut toward zero, anything that is
// not a finite number reads as the default.
std::optional<int64_t> asWhole(const json& v) {
  if (v.is_number_integer()) {
    // Values above the signed maximum need this branch, since a plain conversion would turn 2^63
    // into a negative number. Here it reads as the largest int64_t.
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                            : static_cast<int64_t>(u);
    }
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // The limit sits a little under 2^63 (about 9.223e18), because casting a double that int64_t
    // cannot hold is undefined behaviour.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

int64_t readI64(const char* section, const std::string& key, int64_t def,
                int64_t lo = std::numeric_limits<int64_t>::min()) {
  const json* v = find(section, key);
  if (!v) return def;
  // With lo = 0 a stored -5 reads as 0, while text falls back to def. Large values are left alone,
  // as there is no upper limit.
  return std::max(asWhole(*v).value_or(def), lo);
}

// A counter: a stored value outside [lo, INT_MAX] reads as the nearer end,
// so arithmetic on it never starts from a value it cannot hold.
int readCount(const char* section, const std::string& key, int def, int lo = 0) {
  const json* v = find(section, key);
  if (!v) return def;
  auto n = asWhole(*v);
  if (!n) return def;
  // The clamp works on 64 bits before narrowing, so 4294967297 becomes INT_MAX instead of wrapping
  // round to 1. With lo = 0, -4 becomes 0.
  return static_cast<int>(std::clamp<int64_t>(*n, lo, std::numeric_limits<int>::max()));
}

// A number kept within [lo, hi]; outside it reads as the default, so a
// broken index never reaches a table lookup.
int readInt(const char* section, const std::string& key, int def, int64_t lo = std::numeric_limits<int>::min(),
            int64_t hi = std::numeric_limits<int>::max()) {
  const json* v = find(section, key);
  if (!v) return def;
  auto n = asWhole(*v);
  // The comparison is made on the 64-bit value, after any fraction has been cut: with a range of 1
  // to 25, 25.9 reads as 25 but 26 reads as def.
  if (!n || *n < lo || *n > hi) return def;
  return static_cast<int>(*n);
}

std::string readText(const char* section, const std::string& key, const std::string& def) {
  const json* v = find(section, key);
  return (v && v->is_string()) ? v->get<std::string>() : def;
}

// The modulo keeps the last two digits and the padding fills up short ones: 2026 gives "26" and 5
// gives "05".
std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}
// Day 7 of the year becomes "007"; Session parses the digits back into a number.
std::string threeDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", v % 1000);
  return buf;
}

// Each costume has a key of its own, such as "isEnabledCostume3", so a save that lacks one still
// reads the others.
std::string costumeKey(int n) {
  return "isEnabledCostume" + std::to_string(n);
}

// Builds a name such as path + ".damaged-20260305-142007" from local time. If that is taken, as
// when two files are set aside within one second, "-2", "-3" and so on are tried.
std::string damagedName(const std::string& path) {
  const engine::LocalTime t = engine::localTime(engine::now());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string base = path + stamp;
  std::string name = base;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a
  // taken name. The bound on i keeps the search finite.
  for (int i = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)) && i < 1000; ++i)
    name = base + "-" + std::to_string(i);
  return name;
}

// Keeps an undecodable save beside the new one so nothing is thrown away.
void keepDamaged(const std::string& path, const std::string& content) {
  const std::string aside = damagedName(path);
  // A rename needs no second copy of the data. If it fails, the bytes already in memory are
  // written under the new name and the original stays where it is.
  if (engine::renameFile(path, aside)) return;
  engine::writeFileAtomic(aside, content);
}

}  // namespace

std::string filePath() {
  return engine::documentsPath(FILE_NAME);
}
// This is a reference to the live tree, not a snapshot: later setters, load and init show through
// it.
const nlohmann::json& object() {
  return rootRef();
}
void setFileWriter(FileWriter w) {
  progress().save.writer = std::move(w);
}
bool load() {
  const std::string path = filePath();
  engine::removeStaleTempFiles(path);
  auto text = engine::readFile(path, MAX_FILE_BYTES);
  if (!text) {
    // Something is there but cannot be read: move it aside rather than let
    // the fresh save replace it (or fail against it for ever).
    std::error_code ec;
    // A file that is simply absent, as on a first start, fails this test and nothing is renamed.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) engine::renameFile(path, damagedName(path));
    return false;
  }
  if (text->size() > MAX_FILE_BYTES) {
    keepDamaged(path, *text);
    return false;
  }
  // Depth is checked before decoding: the reader copes, but writing such a
  // tree back out at the next save would run out of stack.
  SaveText::Checked checked = SaveText::check(*text, MAX_NESTING);
  if (checked.tooDeep) {
    keepDamaged(path, *text);
    return false;
  }
  // With exceptions off, a syntax error yields a discarded value, which the next test catches.
  // That test also turns away valid JSON with another root, such as [] or 5.
  json parsed = json::parse(checked.text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    // The raw text is passed on, not checked.text, so the file set aside has the original bytes
    // even if characters were mended before parsing failed.
    keepDamaged(path, *text);
    return false;
  }
  // The save itself stays in place until the next save rewrites it mended,
  // so a copy of the original bytes goes aside.
  if (checked.repaired) engine::writeFileAtomic(damagedName(path), *text);
  // The whole tree is replaced, with no merging into old values. Keys that the file lacks are not
  // added here; the getters supply their defaults.
  rootRef() = std::move(parsed);
  return true;
}

bool save() {
  std::string text;
  try {
    // Under the default strict handler, one string with broken UTF-8 would make dump throw and
    // stop the whole save. The replace handler writes U+FFFD for it instead. The text is a
    // snapshot, so setters called later do not alter this write.
    text = rootRef().dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception&) {
    return false;
  }
  const std::string path = filePath();
  // The fsyncs happen on the engine's writer, in order, off the frame.
  return progress().save.writer ? progress().save.writer(path, text)
                                : engine::writeFileInBackground(path, std::move(text));
}

// Starts from empty sections, so no key of an earlier tree survives, then fills them through the
// ordinary setters. Callers that want the result on disk must call save afterwards.
void init() {
  rootRef() = json::object();
  rootRef()[MAIN] = json::object();
  rootRef()[TOBREL] = json::object();
  const engine::LocalTime today = engine::localTime(engine::now());

  setBGMFlg(true);
  setSEFlg(true);
  setNotificationFlg(true);
  setPlayerName(MultiLanguage::get("player_name"));
  setChallengeNo(1);
  setChallengeTargetScore(GameConst::CHARITY_SOCRE);
  setBestScore(0);
  setTotalDistance(0);
  setLotGemNum(GameConst::DEFAULT_LOT_GEM_NUM);
  setAllLotGemNum(0);
  setLotLimitCount(0);
  setSkillNo(0);
  setLife(GameConst::MAX_LIFE_NUM);
  setLifeTime(0);

  setTobrelUID(ServiceHooks::createUserId());
  setGameModeIndex(1);
  setRateDone(false);
  // Dates the last rating time one full RATE_LATER_TIME back, so the time elapsed since then
  // starts at that length and not at zero. getLastRateTime falls back to the same value.
  setLastRateTime(engine::now() - GameConst::RATE_LATER_TIME);
  setTotalGachaCount(0);
  setStartTimeRangeFlgs({});
  // The creation day is already counted as play day 1 in the counters below. Session::start on the
  // same day therefore finds a difference of 0 and does not count it again.
  setLastPlayed(today);
  setPlayingDayCount(1);
  setFQPlayingDayCount(1);
  setMaxFQPlayingDayCount(1);
  setFQLoginBonus(false);
  setResultAdCounter(0);
  setResultAdFlg(false);
  setTotlaSessionTime(0);
  setTotlaLaunchCount(0);
  setRemainderIndex(1);
  setLifeVideoCount(0);
  setResultVideoCount(0);
  setGoldVideoCount(0);
  setLotVideoCount(0);
  setTobrelADIndex(1);
  setDailyShareBonus(false);
  setDailySecretLife(false);
  setCostumeID(1);
  setGoldModeLevel(1);
  setGoldDamage(0);
  setExtraGoldMode(false);
  setEnabledCostume(1, true);
  // "hasNewCostume" and costumes 2 to 4 stay absent until first written.
  setShownPreEventDialogFlg(false);
  setStartedEventFlg(false);
}

// ---- main ----
bool isBGMOn() {
  return readBool(MAIN, "setting_soundbgm", true);
}
void setBGMFlg(bool on) {
  put(MAIN, "setting_soundbgm", on);
}
bool isSEOn() {
  return readBool(MAIN, "setting_soundse", true);
}
void setSEFlg(bool on) {
  put(MAIN, "setting_soundse", on);
}
// init writes no vibration key, so a fresh save also relies on this default until the setting is
// first changed.
bool isVibrationOn() {
  return readBool(MAIN, "setting_vibration", true);
}
void setVibrationFlg(bool on) {
  put(MAIN, "setting_vibration", on);
}
bool isNotificationOn() {
  return readBool(MAIN, "setting_notification", true);
}
void setNotificationFlg(bool on) {
  put(MAIN, "setting_notification", on);
}
std::string getPlayerName() {
  // A name that came from outside (an edited file) may not be valid UTF-8.
  return utf8::sanitize(readText(MAIN, "playername", MultiLanguage::get("player_name")));
}
void setPlayerName(const std::string& name) {
  put(MAIN, "playername", utf8::truncateBytes(name, GameConst::MAX_PLAYER_NAME));
}
// A number outside 1 to 25 goes back to 1, not to the nearest end: a stored 26 reads as 1.
int getChallengeNo() {
  return readInt(MAIN, "tabirane_challenge_no", 1, 1, 25);
}
// Stores n unchecked; the range is applied by the getter. The other plain number setters work the
// same way.
void setChallengeNo(int n) {
  put(MAIN, "tabirane_challenge_no", n);
}
int64_t getChallengeTargetScore() {
  return readI64(MAIN, "tabirane_score", 0, 0);
}
void setChallengeTargetScore(int64_t s) {
  put(MAIN, "tabirane_score", s);
}
int64_t getBestScore() {
  return readI64(MAIN, "best", 0, 0);
}
void setBestScore(int64_t s) {
  put(MAIN, "best", s);
}
int64_t getTotalDistance() {
  return readI64(MAIN, "total", 0, 0);
}
void setTotalDistance(int64_t m) {
  put(MAIN, "total", m);
}
// A missing key reads as 0 here; the starting amount DEFAULT_LOT_GEM_NUM comes from init, not from
// this fallback.
int getLotGemNum() {
  return readCount(MAIN, "gem", 0);
}
void setLotGemNum(int n) {
  put(MAIN, "gem", n);
}
int getAllLotGemNum() {
  return readCount(MAIN, "all_gem", 0);
}
void setAllLotGemNum(int n) {
  put(MAIN, "all_gem", n);
}
int getLotLimitCount() {
  return readCount(MAIN, "lot_limit", 0);
}
void setLotLimitCount(int n) {
  put(MAIN, "lot_limit", n);
}
int getSkillNo() {
  return readInt(MAIN, "skill_no", 0, 0, 12);
}
void setSkillNo(int n) {
  put(MAIN, "skill_no", n);
}
// A negative stored value is out of range and so reads as MAX_LIFE_NUM, not as 0. Values above
// MAX_LIFE_NUM are returned as they are, since no upper limit is passed.
int getLife() {
  return readInt(MAIN, "point", GameConst::MAX_LIFE_NUM, 0);
}
void setLife(int n) {
  put(MAIN, "point", n);
}
int64_t getLifeTime() {
  return readI64(MAIN, "pointTime", 0, 0);
}
void setLifeTime(int64_t t) {
  put(MAIN, "pointTime", t);
}

// ---- tobrel ----
std::string getTobrelUID() {
  json fresh = ServiceHooks::createUserId();
  const json* v = find(TOBREL, "tobrelUID");
  // id refers either to the stored value or to fresh, without a copy, so comparing addresses below
  // tells whether a new id has to be stored.
  const json& id = (v && (v->is_string() || v->is_number())) ? *v : fresh;
  // The text must be taken before put moves fresh away. A string is read directly because dump
  // would add quotes; a number such as 4711 becomes "4711".
  std::string text = id.is_string() ? id.get<std::string>() : id.dump();
  if (&id == &fresh) {
    put(TOBREL, "tobrelUID", std::move(fresh));
    // Saved at once, so that the new id does not depend on some later save to reach the file.
    save();
  }
  return text;
}
void setTobrelUID(const nlohmann::json& id) {
  put(TOBREL, "tobrelUID", id);
}
int getGameModeIndex() {
  return readInt(TOBREL, "stageIndex", 1, 1, 8);
}
void setGameModeIndex(int n) {
  put(TOBREL, "stageIndex", n);
}
bool isRateDone() {
  return readBool(TOBREL, "isRateDone", false);
}
void setRateDone(bool d) {
  put(TOBREL, "isRateDone", d);
}
// The key's spelling differs from the method's name and must stay, or times in existing saves
// would be lost. Without a stored number the fallback is worked out from the clock at each call,
// so it moves along with it.
int64_t getLastRateTime() {
  return readI64(TOBREL, "lastLateTime", engine::now() - GameConst::RATE_LATER_TIME);
}
void setLastRateTime(int64_t t) {
  put(TOBREL, "lastLateTime", t);
}
int getTotalGachaCount() {
  return readCount(TOBREL, "totalGachaCount", 0);
}
void setTotalGachaCount(int n) {
  put(TOBREL, "totalGachaCount", n);
}
// Anything but a stored true reads as false, a short array leaves the rest false and surplus
// entries are ignored. Session marks entry hour / 3, so a start at 14:00 sets entry 4.
std::array<bool, 8> getStartTimeRangeFlgs() {
  std::array<bool, 8> flags{};
  const json* v = find(TOBREL, "startTimeRange");
  if (!v || !v->is_array()) return flags;
  for (size_t i = 0; i < flags.size() && i < v->size(); ++i) flags[i] = (*v)[i].is_boolean() && (*v)[i].get<bool>();
  return flags;
}
void setStartTimeRangeFlgs(const std::array<bool, 8>& flags) {
  json a = json::array();
  for (bool f : flags) a.push_back(f);
  put(TOBREL, "startTimeRange", std::move(a));
}
// Falls back to today's year, as getLastPlayedDay does for the day, so with both missing Session
// finds no day passed. The text is not checked here; Session parses it and rejects impossible
// dates.
std::string getLastPlayedYear() {
  return readText(TOBREL, "lastPlayedYear", twoDigits(engine::localTime(engine::now()).year2()));
}
void setLastPlayedYear(const std::string& yy) {
  put(TOBREL, "lastPlayedYear", yy);
}
std::string getLastPlayedDay() {
  return readText(TOBREL, "lastPlayedDay", threeDigits(engine::localTime(engine::now()).yday));
}
void setLastPlayedDay(const std::string& ddd) {
  put(TOBREL, "lastPlayedDay", ddd);
}
// Both parts come from one LocalTime, so midnight cannot fall between them. 1 January 2027 is
// stored as "27" and "001".
void setLastPlayed(const engine::LocalTime& day) {
  setLastPlayedYear(twoDigits(day.year2()));
  setLastPlayedDay(threeDigits(day.yday));
}
// The least value is 1, so a stored 0 also reads as 1. Session adds the days passed: 1 and a gap
// of 3 give 4.
int getPlayingDayCount() {
  return readCount(TOBREL, "playingDayCount", 1, 1);
}
void setPlayingDayCount(int n) {
  put(TOBREL, "playingDayCount", n);
}
// Session adds 1 when exactly one day has passed and sets it back to 1 after a longer gap.
int getFQPlayingDayCount() {
  return readCount(TOBREL, "fqPlayingDayCount", 1, 1);
}
void setFQPlayingDayCount(int n) {
  put(TOBREL, "fqPlayingDayCount", n);
}
int getMaxFQPlayingDayCount() {
  return readCount(TOBREL, "maxFQPlayingDayCount", 1, 1);
}
void setMaxFQPlayingDayCount(int n) {
  put(TOBREL, "maxFQPlayingDayCount", n);
}
// Session sets this when the streak grows by a day; a longer gap does not touch it.
bool isFQLoginBonus() {
  return readBool(TOBREL, "fqLoginBonus", false);
}
void setFQLoginBonus(bool d) {
  put(TOBREL, "fqLoginBonus", d);
}
// Goes back to 0 on a new play day, along with the result ad flag and the daily flags.
int getResultAdCounter() {
  return readCount(TOBREL, "resultAdCounter", 0);
}
void setResultAdCounter(int n) {
  put(TOBREL, "resultAdCounter", n);
}
bool getResultAdFlg() {
  return readBool(TOBREL, "resultAdFlg", false);
}
void setResultAdFlg(bool f) {
  put(TOBREL, "resultAdFlg", f);
}
int64_t getTotlaSessionTime() {
  return readI64(TOBREL, "totalSessionTime", 0, 0);
}
void setTotlaSessionTime(int64_t s) {
  put(TOBREL, "totalSessionTime", s);
}
int getTotlaLaunchCount() {
  return readCount(TOBREL, "totalLaunchCount", 0);
}
void setTotlaLaunchCount(int n) {
  put(TOBREL, "totalLaunchCount", n);
}
int getRemainderIndex() {
  return readInt(TOBREL, "remainderIndex", 1, 1, 20);
}
void setRemainderIndex(int n) {
  put(TOBREL, "remainderIndex", n);
}
int getLifeVideoCount() {
  return readCount(TOBREL, "lifeVideoCount", 0);
}
void setLifeVideoCount(int n) {
  put(TOBREL, "lifeVideoCount", n);
}
int getResultVideoCount() {
  return readCount(TOBREL, "resultVideoCount", 0);
}
void setResultVideoCount(int n) {
  put(TOBREL, "resultVideoCount", n);
}
int getGoldVideoCount() {
  return readCount(TOBREL, "goldVideoCount", 0);
}
void setGoldVideoCount(int n) {
  put(TOBREL, "goldVideoCount", n);
}
int getLotVideoCount() {
  return readCount(TOBREL, "lotVideoCount", 0);
}
void setLotVideoCount(int n) {
  put(TOBREL, "lotVideoCount", n);
}
int getTobrelADIndex() {
  return readInt(TOBREL, "tobrelADIndex", 1, 1, 5);
}
void setTobrelADIndex(int n) {
  put(TOBREL, "tobrelADIndex", n);
}
bool isDailyShareBonus() {
  return readBool(TOBREL, "isDailyShareBonus", false);
}
void setDailyShareBonus(bool f) {
  put(TOBREL, "isDailyShareBonus", f);
}
bool isDailySecretLife() {
  return readBool(TOBREL, "isDailySecretLife", false);
}
void setDailySecretLife(bool f) {
  put(TOBREL, "isDailySecretLife", f);
}
// Only the number is checked, not whether isEnabledCostume holds for it.
int getCostumeID() {
  return readInt(TOBREL, "costumeID", 1, 1, GameConst::COSTUME_NUM);
}
void setCostumeID(int n) {
  put(TOBREL, "costumeID", n);
}
int getGoldModeLevel() {
  return readInt(TOBREL, "goldModeLevel", 1, 1, 9);
}
void setGoldModeLevel(int n) {
  put(TOBREL, "goldModeLevel", n);
}
int getGoldDamage() {
  // Into the pot's range: a hand-edited save with more damage than the pot
  // in play can take showed "-490/10" and a gauge out past the screen. A
  // pot that would have broken stands one point short of it.
  const int hp = GoldModeInfo::hpFor(getGoldModeLevel(), isExtraGoldMode());
  // With hp 10, a stored 500 reads as 9. The max keeps the upper bound at 0 or more, because
  // std::clamp is undefined when it lies below the lower one. The stored number itself is not
  // changed.
  return std::clamp(readInt(TOBREL, "goldDamage", 0, 0), 0, std::max(0, hp - 1));
}
void setGoldDamage(int n) {
  put(TOBREL, "goldDamage", n);
}
bool isExtraGoldMode() {
  return readBool(TOBREL, "isExtraGoldMode", false);
}
void setExtraGoldMode(bool f) {
  put(TOBREL, "isExtraGoldMode", f);
}
// Costume 1 counts as enabled even without a key, so the default costume is there in every save
// that does not say otherwise. Other numbers need a stored true.
bool isEnabledCostume(int n) {
  return readBool(TOBREL, costumeKey(n), n == 1);
}
void setEnabledCostume(int n, bool e) {
  put(TOBREL, costumeKey(n), e);
}
bool hasNewCostume() {
  return readBool(TOBREL, "hasNewCostume", false);
}
void setNewCostumeFlg(bool f) {
  put(TOBREL, "hasNewCostume", f);
}
// Cleared by Session on each new play day, unlike isStartedEvent, which keeps its value.
bool isShownPreEventDialog() {
  return readBool(TOBREL, "isShownPreEventDialog", false);
}
void setShownPreEventDialogFlg(bool f) {
  put(TOBREL, "isShownPreEventDialog", f);
}
bool isStartedEvent() {
  return readBool(TOBREL, "isStartedEvent", false);
}
void setStartedEventFlg(bool f) {
  put(TOBREL, "isStartedEvent", f);
}

}  // namespace SaveData
