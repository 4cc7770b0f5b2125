// The real game, saving as fast as it can, killed without warning at random
// moments: after every kill the save is whole, has both sections, has lost
// nothing it recorded before, and the game starts on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "progress/SaveData.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int KILLS = 30;

class SaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pedalrush-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "temp");
    // Every frame a suspend or a resume, each of which saves; every fifth
    // cycle a day passes, so play days, gems and session time keep growing.
    std::ofstream script(dir_ / "script.txt");
    for (int i = 0, f = 1; i < 20000; ++i, f += 2) {
      script << f << " suspend\n" << f + 1 << " resume\n";
      if (i % 5 == 4) script << f + 1 << " clock +90000\n";
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  pid_t launch(int frames, bool withScript) {
    std::vector<std::string> args = {PEDALRUSH_BINARY, "--headless",
                                     "--frames",       std::to_string(frames),
                                     "--seed",         "1",
                                     "--clock",        "2026-12-23T10:00:00",
                                     "--data-dir",     (dir_ / "data").string(),
                                     "--temp-dir",     (dir_ / "temp").string()};
    if (withScript) {
      args.push_back("--input");
      args.push_back((dir_ / "script.txt").string());
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  // Waits (at most 60 s, for a loaded machine) until the game has written
  // its save since `before`, so each kill lands while it is saving in a loop.
  bool waitForASave(std::optional<fs::file_time_type> before, pid_t pid) {
    const auto path = dir_ / "data" / SaveData::FILE_NAME;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      const auto t = fs::last_write_time(path, ec);
      if (!ec && (!before || t != *before)) return true;
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  std::optional<fs::file_time_type> saveTime() {
    std::error_code ec;
    const auto t = fs::last_write_time(dir_ / "data" / SaveData::FILE_NAME, ec);
    return ec ? std::nullopt : std::optional(t);
  }

  std::optional<json> readSave() {
    std::ifstream in(dir_ / "data" / SaveData::FILE_NAME, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
  }

  int countFiles(const std::string& marker) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
      n += e.path().filename().string().find(marker) != std::string::npos ? 1 : 0;
    return n;
  }

  fs::path dir_;
};

// The values that only ever grow while the game runs, and the id that never changes.
struct Recorded {
  int64_t launches = 0, playDays = 0, sessionTime = 0, allGems = 0;
  std::string uid;
};

void expectNothingLost(const json& save, Recorded& seen) {
  ASSERT_FALSE(save.is_discarded()) << "the save does not parse";
  ASSERT_TRUE(save.is_object());
  ASSERT_TRUE(save.contains("main") && save["main"].is_object());
  ASSERT_TRUE(save.contains("tobrel") && save["tobrel"].is_object());
  const json& t = save["tobrel"];
  const Recorded now{t.value("totalLaunchCount", int64_t{0}), t.value("playingDayCount", int64_t{0}),
                     t.value("totalSessionTime", int64_t{0}), save["main"].value("all_gem", int64_t{0}),
                     t.contains("tobrelUID") ? t["tobrelUID"].dump() : ""};
  EXPECT_GE(now.launches, seen.launches);
  EXPECT_GE(now.playDays, seen.playDays);
  EXPECT_GE(now.sessionTime, seen.sessionTime);
  EXPECT_GE(now.allGems, seen.allGems);
  if (!seen.uid.empty()) {
    EXPECT_EQ(now.uid, seen.uid);
  }
  seen = now;
}

TEST_F(SaveCrashTest, KilledWhileSavingNeverLosesTheSave) {
  std::mt19937 rng(13);
  // Once the game has saved for the first time it saves a few times a frame:
  // a kill at a random moment after that lands anywhere in a save.
  std::uniform_int_distribution<int> delayMs(0, 300);
  Recorded seen;
  for (int k = 0; k < KILLS; ++k) {
    SCOPED_TRACE(k);
    const auto before = saveTime();
    const pid_t pid = launch(1 << 30, true);
    ASSERT_GT(pid, 0);
    const bool saving = waitForASave(before, pid);
    if (saving) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(saving) << "the game never saved";
    const auto save = readSave();
    if (!save) {
      // Only before anything was ever saved.
      ASSERT_EQ(seen.launches, 0);
      continue;
    }
    expectNothingLost(*save, seen);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(countFiles(".damaged-"), 0);
    // Each start clears what the kill before it left half written: at most
    // the one write the kill cut short remains of each file (the save and,
    // on desktop, the achievements and the boards).
    for (const char* file : {SaveData::FILE_NAME, "achievements.json", "boards.json"})
      EXPECT_LE(countFiles("." + std::string(file) + ".tmp"), 1) << file;
  }
  EXPECT_GT(seen.launches, KILLS / 2) << "the kills came before the game had started";

  // The game starts on what is left and ends normally.
  const pid_t pid = launch(30, false);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto save = readSave();
  ASSERT_TRUE(save);
  expectNothingLost(*save, seen);
  EXPECT_EQ(countFiles(".tmp"), 0);
  EXPECT_EQ(countFiles(".damaged-"), 0);
}

}  // namespace
