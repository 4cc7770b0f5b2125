/*
 * Checks how SaveData carries progress between memory and its JSON file. The usual path is to put
 * bytes at the save path, call load(), ask the getters, then save() and look at the file again. A
 * load is accepted as it stands, accepted with broken characters mended and the original copied
 * aside, or refused with whatever was there moved to a .damaged- name, after which init() supplies
 * a new player's values. Saves finish off the game thread, so background writes are flushed before
 * the disk is inspected. Progress outlives a single call, so a FreshPart stands in for restarting
 * the game.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/GoldModeInfo.h"
#include "engine/platform/BackgroundWrites.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"
#include "support/ProgressEnv.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

class SaveDataTest : public testsupport::ProgressEnv {
 protected:
  // Saves land off the game thread: the file is read or written by hand
  // once they are on disk, as the runner waits for them at exit.
  void writeRaw(const std::string& text) {
    // A queued save that landed after this write would replace the hand-made text, and load()
    // would then read the wrong content.
    engine::flushBackgroundWrites();
    std::ofstream f(savePath(), std::ios::binary);
    f << text;
  }
  std::string readRaw(const fs::path& p) {
    engine::flushBackgroundWrites();
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Throws when the text doesn't parse, which includes the empty string readRaw() gives for a file
  // it can't open, so a missing save fails the test instead of comparing as empty.
  json readJson() { return json::parse(readRaw(savePath())); }
  // Finds files by the start of their name, so any ending after .damaged- counts. It doesn't
  // flush: the tests call it right after load(), which must have put the file aside by the time it
  // returns.
  std::vector<fs::path> damagedFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().filename().string().rfind(std::string(SaveData::FILE_NAME) + ".damaged-", 0) == 0)
        out.push_back(e.path());
    return out;
  }
  // A set compares without regard to order and shows surplus keys as well as absent ones.
  static std::set<std::string> keysOf(const json& section) {
    std::set<std::string> keys;
    for (auto it = section.begin(); it != section.end(); ++it) keys.insert(it.key());
    return keys;
  }
};

// With no file load() returns false, and init() then creates the values. Both key lists are
// compared for equality, so a key added to the creation values has to be added here too.
TEST_F(SaveDataTest, FirstStartWritesEveryCreationValue) {
  setLocal(2026, 12, 22, 18, 30, 0);
  ASSERT_FALSE(SaveData::load());
  SaveData::init();
  ASSERT_TRUE(SaveData::save());

  const json f = readJson();
  const json& m = f.at("main");
  EXPECT_EQ(keysOf(m), (std::set<std::string>{"setting_soundbgm", "setting_soundse", "setting_notification",
                                              "playername", "tabirane_challenge_no", "tabirane_score", "best", "total",
                                              "gem", "all_gem", "lot_limit", "skill_no", "point", "pointTime"}));
  EXPECT_EQ(m["setting_soundbgm"], true);
  EXPECT_EQ(m["setting_soundse"], true);
  EXPECT_EQ(m["setting_notification"], true);
  EXPECT_EQ(m["playername"], "You");
  EXPECT_EQ(m["tabirane_challenge_no"], 1);
  EXPECT_EQ(m["tabirane_score"], 25000);
  EXPECT_EQ(m["best"], 0);
  EXPECT_EQ(m["total"], 0);
  EXPECT_EQ(m["gem"], 100);
  EXPECT_EQ(m["all_gem"], 0);
  EXPECT_EQ(m["lot_limit"], 0);
  EXPECT_EQ(m["skill_no"], 0);
  EXPECT_EQ(m["point"], 7);
  EXPECT_EQ(m["pointTime"], 0);

  const json& t = f.at("tobrel");
  EXPECT_EQ(keysOf(t), (std::set<std::string>{"tobrelUID",         "stageIndex",           "isRateDone",
                                              "lastLateTime",      "totalGachaCount",      "startTimeRange",
                                              "lastPlayedYear",    "lastPlayedDay",        "playingDayCount",
                                              "fqPlayingDayCount", "maxFQPlayingDayCount", "fqLoginBonus",
                                              "resultAdCounter",   "resultAdFlg",          "totalSessionTime",
                                              "totalLaunchCount",  "remainderIndex",       "lifeVideoCount",
                                              "resultVideoCount",  "goldVideoCount",       "lotVideoCount",
                                              "tobrelADIndex",     "isDailyShareBonus",    "isDailySecretLife",
                                              "costumeID",         "goldModeLevel",        "goldDamage",
                                              "isExtraGoldMode",   "isEnabledCostume1",    "isShownPreEventDialog",
                                              "isStartedEvent"}));
  // Without the bridge the id is the creation time in whole seconds.
  EXPECT_EQ(t["tobrelUID"], now());
  EXPECT_EQ(t["stageIndex"], 1);
  EXPECT_EQ(t["isRateDone"], false);
  // A day before creation, 86400 seconds, which is also what getLastRateTime() answers when the
  // key is absent.
  EXPECT_EQ(t["lastLateTime"], now() - 86400);
  EXPECT_EQ(t["startTimeRange"], json(std::vector<bool>(8, false)));
  EXPECT_EQ(t["lastPlayedYear"], "26");
  // 22 December is day 356 of a year without a leap day, counted from 1. Year and day are stored
  // as text, not as numbers.
  EXPECT_EQ(t["lastPlayedDay"], "356");
  EXPECT_EQ(t["playingDayCount"], 1);
  EXPECT_EQ(t["fqPlayingDayCount"], 1);
  EXPECT_EQ(t["maxFQPlayingDayCount"], 1);
  EXPECT_EQ(t["fqLoginBonus"], false);
  EXPECT_EQ(t["remainderIndex"], 1);
  EXPECT_EQ(t["tobrelADIndex"], 1);
  EXPECT_EQ(t["costumeID"], 1);
  EXPECT_EQ(t["goldModeLevel"], 1);
  EXPECT_EQ(t["goldDamage"], 0);
  EXPECT_EQ(t["isEnabledCostume1"], true);
}

// 1 February is day 32, stored as "032", and 2005 becomes "05". A number would drop the zeros.
TEST_F(SaveDataTest, LeadingZerosOfYearAndDayAreKept) {
  setLocal(2005, 2, 1, 9, 0, 0);
  SaveData::init();
  EXPECT_EQ(SaveData::getLastPlayedYear(), "05");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "032");
}

// The default for an absent key needn't be the creation value: gems read as 0 here, while a new
// save starts with 100. Defaults are answered without being stored, so saving gives back exactly
// the two keys that were loaded.
TEST_F(SaveDataTest, MissingKeysReadDefaultsAndStayAbsent) {
  writeRaw(R"({"main":{"best":10},"tobrel":{"tobrelUID":"kept"}})");
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 0);
  EXPECT_EQ(SaveData::getChallengeTargetScore(), 0);
  EXPECT_EQ(SaveData::getLastRateTime(), now() - 86400);
  EXPECT_TRUE(SaveData::isEnabledCostume(1));
  EXPECT_FALSE(SaveData::isEnabledCostume(3));
  EXPECT_FALSE(SaveData::hasNewCostume());
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_EQ(SaveData::getPlayerName(), "You");
  EXPECT_EQ(SaveData::getLastPlayedYear(), "26");
  EXPECT_EQ(SaveData::getTobrelUID(), "kept");
  ASSERT_TRUE(SaveData::save());
  EXPECT_EQ(readJson(), json::parse(R"({"main":{"best":10},"tobrel":{"tobrelUID":"kept"}})"));
}

// An empty object is a valid save, unlike an empty file. Each setter makes the section it needs,
// and nothing but the two values written appears in the file.
TEST_F(SaveDataTest, MissingSectionsReadDefaultsAndWritesCreateThem) {
  writeRaw("{}");
  ASSERT_TRUE(SaveData::load());
  EXPECT_TRUE(SaveData::isBGMOn());
  EXPECT_EQ(SaveData::getGameModeIndex(), 1);
  SaveData::setLotGemNum(5);
  SaveData::setGoldDamage(20);
  ASSERT_TRUE(SaveData::save());
  EXPECT_EQ(readJson(), json::parse(R"({"main":{"gem":5},"tobrel":{"goldDamage":20}})"));
}

TEST_F(SaveDataTest, ValuesRoundTripThroughTheFile) {
  SaveData::init();
  SaveData::setLife(17);  // beyond the maximum, kept as it is
  SaveData::setBestScore(1234567);
  SaveData::setEnabledCostume(3, true);
  SaveData::setNewCostumeFlg(true);
  SaveData::setStartTimeRangeFlgs({true, false, false, true, false, false, false, true});
  SaveData::setBGMFlg(false);
  ASSERT_TRUE(SaveData::save());
  // Drops the progress held in memory, so the checks below can't be met by what the setters left
  // there.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLife(), 17);
  EXPECT_EQ(SaveData::getBestScore(), 1234567);
  EXPECT_TRUE(SaveData::isEnabledCostume(3));
  EXPECT_FALSE(SaveData::isEnabledCostume(2));
  EXPECT_TRUE(SaveData::hasNewCostume());
  EXPECT_FALSE(SaveData::isBGMOn());
  EXPECT_EQ(SaveData::getStartTimeRangeFlgs(),
            (std::array<bool, 8>{true, false, false, true, false, false, false, true}));
}

TEST_F(SaveDataTest, UserIdIsStoredOnceAndNeverChanges) {
  writeRaw(R"({"main":{},"tobrel":{}})");
  ASSERT_TRUE(SaveData::load());
  const int64_t first = now();
  EXPECT_EQ(SaveData::getTobrelUID(), std::to_string(first));
  // Reading it stored it and wrote the file at once.
  EXPECT_EQ(readJson()["tobrel"]["tobrelUID"], first);
  // An id made now would be 5000 higher, so the unchanged answer shows that the stored one is
  // used.
  clock_->advance(5000);
  EXPECT_EQ(SaveData::getTobrelUID(), std::to_string(first));
  EXPECT_EQ(readJson()["tobrel"]["tobrelUID"], first);
}

TEST_F(SaveDataTest, BridgeIdIsAskedOnEveryReadButOnlyTheFirstIsKept) {
  // Platform and bridge have to be in place before init(), because that is where the id is first
  // asked for and stored.
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  bridge->userId = "first-id";
  SaveData::init();
  bridge->userId = "second-id";
  EXPECT_EQ(SaveData::getTobrelUID(), "first-id");
  // One call comes from init() and one from the getter. The getter asks again but still returns
  // the stored first-id.
  EXPECT_EQ(bridge->callsStartingWith("createUserID").size(), 2u);
}

// The user id getter may write the file, as tested above. These getters meet absent keys too, and
// must answer with defaults without saving.
TEST_F(SaveDataTest, ReadingOtherKeysNeverWritesTheFile) {
  writeRaw(R"({"main":{},"tobrel":{"tobrelUID":1}})");
  ASSERT_TRUE(SaveData::load());
  fs::remove(savePath());
  (void)SaveData::getLotGemNum();
  (void)SaveData::getLastRateTime();
  (void)SaveData::isEnabledCostume(2);
  EXPECT_FALSE(fs::exists(savePath()));
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct DamagedCase {
  const char* label;
  std::string content;
};
// gtest finds this by its name and signature. Without it, failure messages would show the raw
// bytes of the struct instead of the label.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.label;
}

// A save the game could have written, with something far too deep or too
// large hidden in it.
std::string nestedSave(int levels) {
  // The count leaves out the root object: nestedSave(2) gives "x":[[]], which is three levels
  // deep.
  return R"({"main":{"gem":5},"tobrel":{},"x":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}
// The padding alone is 1048576 + 100 characters, just over 1 MiB. The text is otherwise a
// well-formed save, so its size is the one thing to refuse.
std::string oversizedSave() {
  return R"({"main":{"gem":5,"pad":")" + std::string((1 << 20) + 100, 'x') + R"("},"tobrel":{}})";
}

class DamagedSaveTest : public SaveDataTest, public ::testing::WithParamInterface<DamagedCase> {};

// Whatever the content, load() must return false, move the file away with its bytes unchanged and
// leave the save path free for a new save.
TEST_P(DamagedSaveTest, IsKeptAsideAndPlayStartsAfresh) {
  const std::string content = GetParam().content;
  writeRaw(content);
  // Local time at the load goes into the name of the file put aside: 18:30:00 on 22 December 2026
  // gives 20261222-183000.
  setLocal(2026, 12, 22, 18, 30, 0);
  EXPECT_FALSE(SaveData::load());

  const auto aside = damagedFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].filename().string(), std::string(SaveData::FILE_NAME) + ".damaged-20261222-183000");
  EXPECT_EQ(readRaw(aside[0]), content);
  EXPECT_FALSE(fs::exists(savePath()));

  // The caller then starts as on a first start.
  SaveData::init();
  ASSERT_TRUE(SaveData::save());
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  // 100 is the creation value. Some of the damaged texts hold 5 gems, and an absent key would read
  // as 0, so neither old content nor a bare default could pass here.
  EXPECT_EQ(SaveData::getLotGemNum(), 100);
}

// Being valid JSON isn't enough: an array, a number, a text and null are refused because the root
// must be an object. The binary case passes its length, 5, since a string built from the literal
// alone would end at the leading zero byte. A broken byte after the closing brace is damage,
// whereas one inside a text is mended, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedSaveTest,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Truncated", R"({"main":{"gem":12,"be)"},
                      DamagedCase{"NotJson", "hello world"}, DamagedCase{"Array", "[1,2,3]"},
                      DamagedCase{"Number", "42"}, DamagedCase{"Text", "\"main\""}, DamagedCase{"Null", "null"},
                      DamagedCase{"Binary", std::string("\x00\xff\xfe{\x01", 5)},
                      DamagedCase{"BrokenCharacterOutsideText", "{\"main\":{}}\xff"},
                      DamagedCase{"DeeplyNested", nestedSave(60000)}, DamagedCase{"NestedPastTheLimit", nestedSave(16)},
                      DamagedCase{"Oversized", oversizedSave()}),
    [](const auto& info) { return std::string(info.param.label); });

// The other side of the NestedPastTheLimit case: fifteen arrays inside the root load, sixteen are
// put aside.
TEST_F(SaveDataTest, NestingUpToTheLimitStillLoads) {
  // The root object is one of the sixteen levels.
  writeRaw(nestedSave(15));
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 5);
  EXPECT_TRUE(SaveData::save());
}

// Reading /dev/zero never reaches an end, so load() has to turn the link away without trying to
// read it whole.
TEST_F(SaveDataTest, SaveLinkedToAnEndlessDeviceIsMovedAsideUnread) {
  fs::create_symlink("/dev/zero", savePath());
  // Real time, not the test clock, which moves only when a test moves it.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SaveData::load());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const auto aside = damagedFiles();
  ASSERT_EQ(aside.size(), 1u);
  // The link itself is renamed; the device it points to isn't touched.
  EXPECT_TRUE(fs::is_symlink(aside[0]));
  // symlink_status() looks at the link rather than its target, so a link still sitting at the save
  // path would be noticed whatever it points to.
  EXPECT_FALSE(fs::exists(fs::symlink_status(savePath())));
  SaveData::init();
  EXPECT_TRUE(SaveData::save());
}

TEST_F(SaveDataTest, BrokenCharactersReadAsReplacementAndEveryOtherValueStays) {
  // A Latin-1 name, a raw 0xFF, escaped surrogates without their other half
  // and one with it, and a text that only looks like an escape.
  const std::string original =
      "{\"main\":{\"gem\":345,\"best\":9999,\"tabirane_challenge_no\":7,\"playername\":\"Jos\xE9\","
      "\"note\":\"a\xFF"
      "b\",\"k\xC3\":1},"
      "\"tobrel\":{\"lone\":\"\\uD800x\",\"low\":\"\\udc00\",\"unpaired\":\"\\uD83D\\u0041\","
      "\"pair\":\"\\uD83D\\uDE00\",\"literal\":\"\\\\uD800\",\"goldModeLevel\":4}}";
  writeRaw(original);
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 345);
  EXPECT_EQ(SaveData::getBestScore(), 9999);
  EXPECT_EQ(SaveData::getChallengeNo(), 7);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 4);
  EXPECT_EQ(SaveData::getPlayerName(), "Jos\xEF\xBF\xBD");
  const json& o = SaveData::object();
  // The literal is split because a C++ hex escape takes in all the hex digits after it, and b is
  // one. The A further down is split off for the same reason.
  EXPECT_EQ(o["main"]["note"],
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(o["main"]["k\xEF\xBF\xBD"], 1);
  EXPECT_EQ(o["tobrel"]["lone"], "\xEF\xBF\xBDx");
  EXPECT_EQ(o["tobrel"]["low"], "\xEF\xBF\xBD");
  EXPECT_EQ(o["tobrel"]["unpaired"],
            "\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(o["tobrel"]["pair"], "\xF0\x9F\x98\x80");
  // In the file the backslash is itself escaped, so this is plain text of six characters and must
  // not be mended as half a pair.
  EXPECT_EQ(o["tobrel"]["literal"], "\\uD800");

  // The original bytes are kept aside; the save stays where it is until the
  // next save rewrites it mended.
  const auto aside = damagedFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readRaw(aside[0]), original);
  // Unlike a refused save, which is moved, a mended one is copied aside, so the file in place
  // still holds the original bytes until save().
  EXPECT_EQ(readRaw(savePath()), original);
  ASSERT_TRUE(SaveData::save());
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getPlayerName(), "Jos\xEF\xBF\xBD");
  EXPECT_EQ(SaveData::getLotGemNum(), 345);
  // Still one: loading the mended file finds nothing more to repair and puts no second copy aside.
  EXPECT_EQ(damagedFiles().size(), 1u);
}

TEST_F(SaveDataTest, StaleTemporaryFilesOfTheSaveGoAtLoad) {
  // A process that has ended, as one killed during a save.
  const pid_t child = ::fork();
  // _exit() ends the child at once, without running the rest of the test program or flushing
  // output buffers it shares with the parent.
  if (child == 0) ::_exit(0);
  // The child must also be waited for, because an ended process keeps its id until its parent
  // collects it, and the file would seem to have a living writer.
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  // A temporary file's name ends in the process id of its writer, and load() goes by that: it
  // deletes the file when no such process exists.
  const std::string prefix = "." + std::string(SaveData::FILE_NAME) + ".tmp";
  const fs::path dead = dir() / (prefix + std::to_string(child));
  const fs::path gone = dir() / (prefix + "2147483646");
  // The parent process is sure to be running and isn't this one, so it stands for another copy of
  // the game in the middle of a save.
  const fs::path alive = dir() / (prefix + std::to_string(::getppid()));
  const fs::path other = dir() / ".fps.txt.tmp2147483646";
  // The ending isn't a number, so no writer can be told from it and the file is left alone.
  const fs::path notOurs = dir() / (prefix + "old");
  for (const auto& p : {dead, gone, alive, other, notOurs}) std::ofstream(p) << "{\"main\":";
  writeRaw(R"({"main":{"gem":12},"tobrel":{}})");

  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 12);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(alive)) << "a live writer keeps its file";
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(notOurs));
}

// Counts outside their range are pulled to its nearest end instead of wrapping or falling back to
// a default: 1e30 gems read as INT_MAX and -5 as 0. The day counts have 1 as their lower end, so
// -3 reads as 1. Fractions are cut off, 3.9 to 3.
TEST_F(SaveDataTest, NumbersReadIntoTheirRange) {
  writeRaw(R"({"main":{"gem":1e30,"all_gem":-5,"pointTime":-9223372036854775808,"best":-1,"total":-7,
                        "tabirane_score":-25000},
               "tobrel":{"playingDayCount":-3,"fqPlayingDayCount":9000000000000000000,"maxFQPlayingDayCount":0,
                         "totalSessionTime":-100,"totalLaunchCount":4294967296,"lifeVideoCount":-1,
                         "totalGachaCount":3.9}})");
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), INT_MAX);
  EXPECT_EQ(SaveData::getAllLotGemNum(), 0);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_EQ(SaveData::getBestScore(), 0);
  EXPECT_EQ(SaveData::getTotalDistance(), 0);
  EXPECT_EQ(SaveData::getChallengeTargetScore(), 0);
  EXPECT_EQ(SaveData::getPlayingDayCount(), 1);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), INT_MAX);
  EXPECT_EQ(SaveData::getMaxFQPlayingDayCount(), 1);
  EXPECT_EQ(SaveData::getTotlaSessionTime(), 0);
  // The stored 4294967296 is 2 to the power of 32. Cut to 32 bits it would read as 0 launches.
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), INT_MAX);
  EXPECT_EQ(SaveData::getLifeVideoCount(), 0);
  EXPECT_EQ(SaveData::getTotalGachaCount(), 3);
}

// The top of the range depends on the stored level: damage stops at one below that level's hit
// points, so a loaded pot has at least one left. The limits come from GoldModeInfo, so the
// expected values follow its table.
TEST_F(SaveDataTest, GoldDamageReadsIntoThePotsRange) {
  struct Case {
    const char* tobrel;
    int damage;
  };
  const int hp1 = GoldModeInfo::hpFor(1, false), hp9 = GoldModeInfo::hpFor(9, false);
  const Case cases[] = {
      {R"({"goldModeLevel":1,"goldDamage":500})", hp1 - 1},  // at or past the pot's hit points
      {R"({"goldModeLevel":1,"goldDamage":-40})", 0},
      {R"({"goldModeLevel":9,"goldDamage":30})", std::min(30, hp9 - 1)},
      {R"({"goldModeLevel":1,"goldDamage":0})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tobrel);
    writeRaw(std::string(R"({"tobrel":)") + c.tobrel + "}");
    ASSERT_TRUE(SaveData::load());
    EXPECT_EQ(SaveData::getGoldDamage(), c.damage);
  }
}

// The clock stands still between the two loads, so both files would get the same timestamp. The
// second must take another name, still starting with .damaged-, instead of replacing the first.
TEST_F(SaveDataTest, TwoDamagedSavesInOneSecondBothSurvive) {
  writeRaw("garbage one");
  EXPECT_FALSE(SaveData::load());
  writeRaw("garbage two");
  EXPECT_FALSE(SaveData::load());
  const auto aside = damagedFiles();
  ASSERT_EQ(aside.size(), 2u);
  // A directory is listed in no fixed order, so the contents are compared as a set.
  std::set<std::string> contents;
  for (const auto& p : aside) contents.insert(readRaw(p));
  EXPECT_EQ(contents, (std::set<std::string>{"garbage one", "garbage two"}));
}

// A directory can't be read as a file, yet it must not block saving for good. It is moved aside
// whole, and the next save puts a regular file in its place.
TEST_F(SaveDataTest, UnreadableThingAtTheSavePathIsMovedAsideToo) {
  fs::create_directories(savePath());
  EXPECT_FALSE(SaveData::load());
  ASSERT_EQ(damagedFiles().size(), 1u);
  EXPECT_TRUE(fs::is_directory(damagedFiles()[0]));
  SaveData::init();
  EXPECT_TRUE(SaveData::save());
  // save() may return before the file is on disk, so the type is checked after the flush.
  engine::flushBackgroundWrites();
  EXPECT_TRUE(fs::is_regular_file(savePath()));
}

// A FIFO with no writer used to block the start in open() for ever.
TEST_F(SaveDataTest, FifoAtTheSavePathIsMovedAsideWithoutWaiting) {
  ASSERT_EQ(::mkfifo(savePath().c_str(), 0644), 0);
  EXPECT_FALSE(SaveData::load());
  ASSERT_EQ(damagedFiles().size(), 1u);
  EXPECT_TRUE(fs::is_fifo(damagedFiles()[0]));
  SaveData::init();
  EXPECT_TRUE(SaveData::save());
  engine::flushBackgroundWrites();
  EXPECT_TRUE(fs::is_regular_file(savePath()));
}

// A writer that follows the atomic protocol (temporary file beside the
// target, flush, rename) and can be made to die after any step.
enum class FailAt { CreateTemp, PartialWrite, BeforeFlush, BeforeRename, Never };

// Each round starts with 111 in memory and on disk, tries to save 222 and dies at one step. save()
// must report the failure, and the file must still parse and hold 111.
TEST_F(SaveDataTest, SaveInterruptedAtAnyStepLeavesAWholeFile) {
  SaveData::init();
  SaveData::setLotGemNum(111);
  ASSERT_TRUE(SaveData::save());

  for (FailAt fail : {FailAt::CreateTemp, FailAt::PartialWrite, FailAt::BeforeFlush, FailAt::BeforeRename}) {
    SCOPED_TRACE(static_cast<int>(fail));
    SaveData::setFileWriter([fail](const std::string& path, const std::string& content) {
      const std::string tmp = path + ".tmp";
      if (fail == FailAt::CreateTemp) return false;
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (fail == FailAt::PartialWrite) {
        out << content.substr(0, content.size() / 2);
        return false;  // died mid-write: the temporary file is left half done
      }
      out << content;
      if (fail == FailAt::BeforeFlush) return false;
      out.close();
      if (fail == FailAt::BeforeRename) return false;
      // This is the step that puts new content at the save path, so a return from any point above
      // it leaves the old file as it was.
      fs::rename(tmp, path);
      return true;
    });
    SaveData::setLotGemNum(222);
    EXPECT_FALSE(SaveData::save());
    // Memory keeps the new value; the file still holds the old one, whole.
    EXPECT_EQ(SaveData::getLotGemNum(), 222);
    // Hands writing back to the engine. No save happens before the file is read, so the check
    // below sees what the interrupted one left.
    SaveData::setFileWriter(nullptr);
    const json onDisk = readJson();
    EXPECT_EQ(onDisk["main"]["gem"], 111);
    // Makes memory agree with the file again, so the next round doesn't begin with the unsaved
    // 222.
    SaveData::setLotGemNum(111);
  }

  // The next successful save writes everything.
  SaveData::setLotGemNum(333);
  // Temporary files from the interrupted rounds are still lying in the directory and must not get
  // in the way of this save.
  ASSERT_TRUE(SaveData::save());
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 333);
}

TEST_F(SaveDataTest, EngineWriteReplacesTheFileWhole) {
  SaveData::init();
  SaveData::setBestScore(42);
  ASSERT_TRUE(SaveData::save());
  SaveData::setBestScore(4242);
  ASSERT_TRUE(SaveData::save());
  EXPECT_EQ(readJson()["main"]["best"], 4242);
  // No temporary file is left beside the save.
  int files = 0;
  // readJson() above has already waited for the writes, so what is counted is the finished state:
  // the save and nothing else.
  for (const auto& e : fs::directory_iterator(dir())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

// A value of the wrong type counts as absent and isn't converted: 0 doesn't turn the music off and
// the text "true" isn't true. An index outside its table goes back to 1 instead of to the nearest
// end, so remainderIndex 21 reads as 1. Counts differ in this, as they are clamped.
TEST_F(SaveDataTest, WrongTypedValuesReadAsDefaultsAndStayStored) {
  writeRaw(R"({"main":{"gem":"lots","point":"many","setting_soundbgm":0,"playername":12,
               "best":[1],"skill_no":{"a":1},"pointTime":null},
              "tobrel":{"lastPlayedYear":26,"startTimeRange":"yes","isRateDone":"true",
               "lastLateTime":"x","costumeID":9,"goldModeLevel":0,"stageIndex":-3,"remainderIndex":21,
               "tobrelADIndex":6,"tabirane":1}})");
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLotGemNum(), 0);
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_TRUE(SaveData::isBGMOn());
  EXPECT_EQ(SaveData::getPlayerName(), "You");
  EXPECT_EQ(SaveData::getBestScore(), 0);
  EXPECT_EQ(SaveData::getSkillNo(), 0);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_EQ(SaveData::getLastPlayedYear(), "26");
  EXPECT_EQ(SaveData::getStartTimeRangeFlgs(), (std::array<bool, 8>{}));
  EXPECT_FALSE(SaveData::isRateDone());
  EXPECT_EQ(SaveData::getLastRateTime(), now() - 86400);
  // Indexes outside their tables read as their defaults.
  EXPECT_EQ(SaveData::getCostumeID(), 1);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 1);
  EXPECT_EQ(SaveData::getGameModeIndex(), 1);
  EXPECT_EQ(SaveData::getRemainderIndex(), 1);
  EXPECT_EQ(SaveData::getTobrelADIndex(), 1);
  // The stored values are left as they are until something writes them.
  EXPECT_EQ(SaveData::object()["main"]["gem"], "lots");
  EXPECT_EQ(SaveData::object()["tobrel"]["costumeID"], 9);
  // A setter replaces what is stored whatever its type, here a number in place of a text.
  SaveData::setLotGemNum(3);
  EXPECT_EQ(SaveData::object()["main"]["gem"], 3);
}

// Valid numbers run up to 12, and 0 means none. Anything beyond reads as 0 and isn't clamped, even
// 1e30, while a whole number stored as 7.0 is accepted as 7.
TEST_F(SaveDataTest, SkillNumberOutsideTheTableReadsAsNone) {
  struct Case {
    json stored;
    int expected;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{12, 12}, Case{13, 0}, Case{-1, 0}, Case{7.0, 7}, Case{1e30, 0}}) {
    SCOPED_TRACE(c.stored.dump());
    // The nested braces build an object in an object: for 13 the file holds
    // {"main":{"skill_no":13}}. A double keeps its decimal point in the dump, so 7.0 reaches
    // load() as a floating-point value.
    writeRaw(json{{"main", {{"skill_no", c.stored}}}}.dump());
    ASSERT_TRUE(SaveData::load());
    EXPECT_EQ(SaveData::getSkillNo(), c.expected);
  }
}

// The name is cut between characters, never within one, and mended when it is set. By default
// nlohmann's dump() throws on invalid UTF-8, so a raw 0xFF kept in memory could make the whole
// save fail.
TEST_F(SaveDataTest, PlayerNameStaysValidUtf8AndIsCutOnACharacter) {
  SaveData::init();
  // Eight two-byte letters are 16 bytes; the cut keeps seven (14 bytes).
  SaveData::setPlayerName("\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
  EXPECT_EQ(SaveData::getPlayerName(), "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
  SaveData::setPlayerName("Bad\xFFName");
  // The one bad byte becomes the three bytes of the replacement character, and the letters on both
  // sides stay. The reload below must give the same name, with no further change.
  EXPECT_EQ(SaveData::getPlayerName(), "Bad\xEF\xBF\xBDName");
  ASSERT_TRUE(SaveData::save());
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getPlayerName(), "Bad\xEF\xBF\xBDName");
}

}  // namespace
