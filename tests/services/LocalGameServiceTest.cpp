// Our own game service (desktop and the browser): the two boards, the
// achievements with their unlock times, what a save proves, and files that
// are not what we wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/BackgroundWrites.h"
#include "progress/SaveData.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "support/ProgressEnv.h"

namespace {

namespace fs = std::filesystem;
using Board = LocalGameService::Board;
using Row = LocalGameService::Row;

// Gives each test a folder whose save is already on disk. The flush at the end of SetUp matters: a
// write still queued could otherwise land while a test is filling or emptying the same folder.
class LocalGameServiceTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    SaveData::init();
    SaveData::save();
    engine::flushBackgroundWrites();
  }
  void TearDown() override { ProgressEnv::TearDown(); }

  // Read in binary so that two results can be compared byte for byte. A file that can't be opened
  // gives an empty string, not a failure.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Finds the copies a repair put aside, by the prefix file + ".damaged-"; whatever follows the
  // prefix is left open. Only the folder itself is searched, not folders inside it.
  std::vector<fs::path> asideOf(const std::string& file) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().filename().string().rfind(file + ".damaged-", 0) == 0) out.push_back(e.path());
    return out;
  }
  // Asks the service about every key in Achievements::all() and returns a set, so a comparison
  // ignores order and also fails on an unlock too many.
  static std::set<std::string> unlockedKeys(const LocalGameService& s) {
    std::set<std::string> keys;
    for (const auto& a : Achievements::all())
      if (s.isUnlocked(a.key)) keys.insert(a.key);
    return keys;
  }
};

TEST_F(LocalGameServiceTest, BoardsKeepTheBestTwentyInOrderAndSurviveARestart) {
  LocalGameService s(dir().string());
  s.load();
  // Scores rise and fall; distance follows another order.
  for (int i = 0; i < 30; ++i) {
    // 37 and 30 share no factor, so the thirty rounds give each of 0 to 29 thousand exactly once,
    // out of order: 0, 7000, 14000, 21000, 28000, 5000 and so on.
    const int64_t score = (i * 37) % 30 * 1000;
    // The same trick with 11 gives each of 0 to 290 m once: 0, 110, 220, 30. A run good on one
    // board is thus often poor on the other.
    const int64_t metres = (i * 11) % 30 * 10;
    s.submitRun(score, metres, 1 + i % 4, 1000 + i);
  }
  ASSERT_EQ(s.board(Board::Score).size(), LocalGameService::BOARD_SIZE);
  ASSERT_EQ(s.board(Board::Distance).size(), LocalGameService::BOARD_SIZE);
  for (size_t i = 1; i < LocalGameService::BOARD_SIZE; ++i) {
    EXPECT_GE(s.board(Board::Score)[i - 1].score, s.board(Board::Score)[i].score);
    EXPECT_GE(s.board(Board::Distance)[i - 1].distance, s.board(Board::Distance)[i].distance);
  }
  EXPECT_EQ(s.bestScore(), 29000);
  EXPECT_EQ(s.board(Board::Score).back().score, 10000);  // 0..9 thousand fell off
  EXPECT_EQ(s.bestDistance(), 290);

  // Equal runs: the earlier keeps its place; a run too poor for both takes none.
  const auto tie = s.submitRun(29000, 0, 2, 5000);
  // Places count from 1, and 0 means the run did not get on that board. The equal score lands
  // second, behind the run that was there; 0 m is below the twenty distances kept, 100 to 290.
  EXPECT_EQ(tie.score, 2);
  EXPECT_EQ(tie.distance, 0);
  // The runs of the loop are dated 1000 to 1029, so a date under 5000 shows that the first place
  // did not change hands.
  EXPECT_LT(s.board(Board::Score)[0].date, 5000);
  // A Row lists date, distance, score and costume, while submitRun takes score, distance, costume
  // and date.
  EXPECT_EQ(s.board(Board::Score)[1], (Row{5000, 0, 29000, 2}));
  const auto none = s.submitRun(1, 1, 1, 6000);
  EXPECT_EQ(none.score, 0);
  EXPECT_EQ(none.distance, 0);

  // A second service on the same folder plays the restart. Nothing is saved or flushed by hand in
  // between, so submitRun alone has to leave the boards where load() can find them.
  LocalGameService again(dir().string());
  again.load();
  EXPECT_EQ(again.board(Board::Score), s.board(Board::Score));
  EXPECT_EQ(again.board(Board::Distance), s.board(Board::Distance));
  EXPECT_FALSE(again.boardsRepair().rebuilt);
}

TEST_F(LocalGameServiceTest, UnlocksAreRememberedWithTheirTimeOnceEach) {
  LocalGameService s(dir().string());
  s.load();
  std::vector<std::string> heard;
  // The listener should hear new unlocks only: the repeated "share" and the unknown key below must
  // not reach it.
  s.setUnlockListener([&](const Achievements::Achievement& a) { heard.push_back(a.key); });
  EXPECT_TRUE(s.unlock("share"));
  // Moves the clock so that a second unlock which wrongly renewed the time would show: "share" has
  // to stay at now() - 60.
  clock_->advance(60);
  EXPECT_FALSE(s.unlock("share"));
  EXPECT_FALSE(s.unlock("no_such_thing"));
  EXPECT_TRUE(s.unlock("lot"));
  EXPECT_EQ(heard, (std::vector<std::string>{"share", "lot"}));
  EXPECT_EQ(s.unlockedAt("share"), now() - 60);

  LocalGameService again(dir().string());
  again.load();
  EXPECT_EQ(again.unlockedAt("share"), now() - 60);
  EXPECT_EQ(again.unlockedAt("lot"), now());
  EXPECT_EQ(again.unlockedCount(), 2u);
  EXPECT_FALSE(again.achievementsRepair().rebuilt);
}

TEST_F(LocalGameServiceTest, AnAchievementTheSaveProvesIsUnlockedAtTheNextCheck) {
  // A save from before our own service: no achievements file, no boards.
  SaveData::setBestScore(1200000);
  // 12,000 m is past the 10 km step, as the score of 1,200,000 is past the 100k, 500k and 1m steps
  // but not the next.
  SaveData::setTotalDistance(12000);
  SaveData::setAllLotGemNum(320);
  // One draw short of the 30 that "lot" asks for, so that key must be absent from the set below.
  SaveData::setTotalGachaCount(29);
  SaveData::setStartTimeRangeFlgs({true, true, true, true, true, true, true, true});
  SaveData::setMaxFQPlayingDayCount(6);
  // The save counts seconds: 3600 are the 60 minutes "total_session" needs, just reached.
  SaveData::setTotlaSessionTime(3600);
  SaveData::save();
  LocalGameService s(dir().string());
  s.load();
  EXPECT_EQ(unlockedKeys(s),
            (std::set<std::string>{"hiscore_100k", "hiscore_500k", "hiscore_1m", "total_distance_10km", "ridiz_gem_100",
                                   "ridiz_gem_300", "start_session_time", "total_session"}));
  // The unlock carries the time of the check that found it, not a time from the save.
  EXPECT_EQ(s.unlockedAt("hiscore_1m"), now());

  // The longest ride is on the distance board, which proves the rides.
  s.submitRun(5000, 3100, 1, now());
  LocalGameService again(dir().string());
  again.load();
  // The ride of 3100 m lies between the two steps. No unlock call was made for it, so the row on
  // the board has to be proof enough.
  EXPECT_TRUE(again.isUnlocked("long_ride_3km"));
  EXPECT_FALSE(again.isUnlocked("long_ride_5km"));
  EXPECT_EQ(again.unlockedAt("hiscore_1m"), s.unlockedAt("hiscore_1m"));  // kept, not unlocked again
}

TEST_F(LocalGameServiceTest, ProgressReadsAsThePlayerSeesIt) {
  Achievements::Facts f;
  f.bestDistance = 2140;
  // 1410 seconds are 23.5 minutes; the text below shows 23, so the part of a minute is dropped,
  // not rounded up.
  f.sessionSeconds = 1410;
  f.draws = 40;
  EXPECT_EQ(Achievements::progressText(*Achievements::find("long_ride_3km"), f), "2,140 / 3,000 m");
  EXPECT_EQ(Achievements::progressText(*Achievements::find("total_session"), f), "23 / 60 min");
  EXPECT_EQ(Achievements::progressText(*Achievements::find("lot"), f), "30 / 30");  // capped at the goal
  // For this key and the next the text is empty, rather than a count that stands at zero.
  EXPECT_EQ(Achievements::progressText(*Achievements::find("share"), f), "");
  EXPECT_EQ(Achievements::progressText(*Achievements::find("login_bonus_30"), f), "");
}

// Each way a file can be not what we wrote, for either file.
struct Hostile {
  const char* name;
  // Puts the bad entry at the given path. The name must be free, since create_symlink and mkfifo
  // fail on one that exists.
  std::function<void(const fs::path&)> make;
  // Compared word for word with the reason the repair reports.
  const char* reason;
};

// The contents go from broken JSON to well-formed JSON with wrong values; the last three entries
// are not regular files at all. Those must be told apart before reading: /dev/zero never ends, and
// opening a pipe for reading normally waits for a writer.
std::vector<Hostile> hostileFiles() {
  return {
      {"bad json", [](const fs::path& p) { std::ofstream(p) << "{\"version\": 1, \"unlocked\": [{\"key\":"; }, "json"},
      {"deep nesting", [](const fs::path& p) { std::ofstream(p) << std::string(1000, '[') << std::string(1000, ']'); },
       "nesting"},
      {"huge",
       [](const fs::path& p) {
         // Spaces between JSON tokens are legal, so only the size is wrong here: the padding alone
         // is MAX_FILE_BYTES, and the 14 other characters take the file over it.
         std::ofstream(p) << "{\"version\": 1" << std::string(LocalGameService::MAX_FILE_BYTES, ' ') << "}";
       },
       "size"},
      {"wrong types: root", [](const fs::path& p) { std::ofstream(p) << "[1, 2, 3]"; }, "types"},
      {"wrong types: version", [](const fs::path& p) { std::ofstream(p) << "{\"version\": \"1\"}"; }, "types"},
      {"wrong types: rows",
       [](const fs::path& p) {
         // One text with bad rows for both files: a number as key and a word as time for the
         // achievements, a negative score and an object in place of a list for the boards.
         std::ofstream(p) << "{\"version\":1,\"unlocked\":[{\"key\":7,\"time\":\"x\"}],"
                             "\"score\":[{\"date\":1,\"distance\":1,\"score\":-5,\"costume\":9}],\"distance\":{}}";
       },
       "types"},
      {"too many rows",
       [](const fs::path& p) {
         std::string rows;
         // The comma goes before every row but the first, which keeps the JSON valid. Each row is
         // fine by itself; a hundred are more than the BOARD_SIZE a board keeps.
         for (int i = 0; i < 100; ++i)
           rows += std::string(i ? "," : "") + "{\"date\":1,\"distance\":1,\"score\":1,\"costume\":1}";
         std::ofstream(p) << "{\"version\":1,\"score\":[" << rows << "],\"distance\":[],\"unlocked\":["
                          << "]}";
       },
       "types"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a file"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a file"},
  };
}

TEST_F(LocalGameServiceTest, AHostileFileIsMovedAsideAndRebuiltFromTheSaveWithTheSaveKept) {
  for (const char* file : {LocalGameService::ACHIEVEMENTS_FILE, LocalGameService::BOARDS_FILE}) {
    for (const Hostile& h : hostileFiles()) {
      SCOPED_TRACE(std::string(file) + ": " + h.name);
      // Lets writes queued by the round before finish first; one landing after the folder is
      // emptied would bring an old file back into this round.
      engine::flushBackgroundWrites();
      // remove_all also takes the folders and pipes of earlier rounds, and removes a link itself
      // without touching what it points to.
      for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
      SaveData::init();
      SaveData::setBestScore(600000);
      SaveData::setTotalDistance(11000);
      SaveData::save();
      engine::flushBackgroundWrites();
      // Taken after the flush, so these are the final bytes to hold the save against at the end of
      // the round.
      const std::string saveBytes = slurp(savePath());
      const fs::path path = dir() / file;
      h.make(path);
      // Asked before load(), which moves the entry away from this path.
      const bool wasLink = fs::is_symlink(path);

      LocalGameService s(dir().string());
      s.load();
      const bool achievements = std::string(file) == LocalGameService::ACHIEVEMENTS_FILE;
      // Only the file under test was damaged, so only its own repair is looked at; the other file
      // simply does not exist yet.
      const auto& repair = achievements ? s.achievementsRepair() : s.boardsRepair();
      EXPECT_TRUE(repair.rebuilt);
      EXPECT_EQ(repair.reason, h.reason);
      // The old one lies beside the new, untouched (a link stays a link).
      engine::flushBackgroundWrites();
      const auto aside = asideOf(file);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(fs::is_symlink(aside[0]), wasLink);
      // symlink_status does not follow links, so a link to a regular file left at this path would
      // fail here.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      // Rebuilt from what the save proves, and sound when read again.
      EXPECT_EQ(unlockedKeys(s), (std::set<std::string>{"hiscore_100k", "hiscore_500k", "total_distance_10km"}));
      if (!achievements) {
        ASSERT_EQ(s.board(Board::Score).size(), 1u);
        // The save knows the best score but not when or how far that ride went, so the row has
        // date 0 and distance UNKNOWN. The total of 11,000 m says nothing about a single ride,
        // hence the empty distance board.
        EXPECT_EQ(s.board(Board::Score)[0], (Row{0, LocalGameService::UNKNOWN, 600000, 1}));
        EXPECT_TRUE(s.board(Board::Distance).empty());
      }
      LocalGameService again(dir().string());
      again.load();
      EXPECT_FALSE(again.achievementsRepair().rebuilt);
      EXPECT_FALSE(again.boardsRepair().rebuilt);
      EXPECT_EQ(unlockedKeys(again), unlockedKeys(s));
      // No lost save: its bytes and its values are as they were.
      engine::flushBackgroundWrites();
      EXPECT_EQ(slurp(savePath()), saveBytes);
      // Loads again so that the value checked next comes from the file and not from what
      // setBestScore left in memory.
      ASSERT_TRUE(SaveData::load());
      EXPECT_EQ(SaveData::getBestScore(), 600000);
    }
  }
}

TEST_F(LocalGameServiceTest, GameServiceUsesOurOwnOnDesktopOnly) {
  auto local = std::make_shared<LocalGameService>(dir().string());
  local->load();
  GameService::setLocalService(local);
  std::string login;
  GameService::login([&](const std::string& r) { login = r; });
  EXPECT_EQ(login, "succeeded");
  EXPECT_TRUE(GameService::isLoggedIn());
  EXPECT_EQ(GameService::localService(), local.get());

  GameService::submitRun(1000000, 3200, false, 3);
  // 1,000,000 meets the "hiscore_1m" step exactly, so a step counts as reached when the value
  // equals it.
  GameService::unlockHiscoreAchievement(1000000);
  GameService::unlockLongRideAchievement(3200);
  EXPECT_EQ(unlockedKeys(*local),
            (std::set<std::string>{"hiscore_100k", "hiscore_500k", "hiscore_1m", "long_ride_1km", "long_ride_3km"}));
  ASSERT_EQ(local->board(Board::Score).size(), 1u);
  // No date was passed to GameService::submitRun; it stamps the row with the current time itself.
  EXPECT_EQ(local->board(Board::Score)[0], (Row{now(), 3200, 1000000, 3}));

  // The phones' branches never reach it.
  engine::setPlatform(engine::PlatformKind::Android);
  EXPECT_EQ(GameService::localService(), nullptr);
  EXPECT_FALSE(GameService::isLoggedIn());
  // "share" was not unlocked above, so the check on the service itself, past GameService, would
  // show a call that got through.
  GameService::unlockAchievement("share");
  EXPECT_FALSE(local->isUnlocked("share"));
}

}  // namespace
