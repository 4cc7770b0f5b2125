// --verify-race rides a file a stranger sent: whatever the file is, a ride
// it cannot trust is refused before the game starts, with exit 2 and the
// field named, and nothing is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RaceVerifier.h"
#include "core/DailySeed.h"
#include "engine/EngineTestUtil.h"
#include "engine/platform/Platform.h"
#include "engine/runner/Replay.h"
#include "race/RaceReplay.h"

namespace {

namespace fs = std::filesystem;

class RaceVerifierTest : public enginetest::EngineTest {};

std::string goodRace() {
  RaceReplay r;
  r.game = engine::gameVersion();
  r.fps = 60;
  r.date = "2026-12-26";
  r.seed = DailySeed::seedFor(r.date);
  r.name = "Ann";
  r.frames = 600;
  r.taps = {{100, RaceReplay::Slot::Input}};
  r.distance = 50;
  r.score = 5000;
  return raceReplayToText(r);
}

std::string withField(const std::string& good, const char* key, const std::string& raw) {
  auto j = nlohmann::json::parse(good);
  j.erase(key);
  const std::string t = j.dump();
  return t.substr(0, t.size() - 1) + ",\"" + key + "\":" + raw + "}";
}

TEST_F(RaceVerifierTest, AHostileRaceFileExitsTwoNamingTheFaultAndLeavesNothing) {
  const std::string dir = engine::tempPath("verify");
  const std::string tmp = dir + "/tmp";
  fs::create_directories(tmp);
  // A ride killed before it could remove its folder left this one; the next
  // ride sweeps it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string killed = tmp + "/" + RaceVerifier::FOLDER_PREFIX + "dead00";
  fs::create_directories(killed);
  ASSERT_TRUE(engine::writeFileAtomic(killed + "/owner", std::to_string(child)));
  const std::string good = goodRace();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string name, text, why;
    int code = 2;
  } cases[] = {
      {"fps", withField(good, "fps", "60.7"), "\"fps\""},
      {"frames", withField(good, "frames", "-5"), "\"frames\""},
      {"seed", withField(good, "seed", "18446744073709551616"), "\"seed\""},
      {"score", withField(good, "score", "-1"), "\"score\""},
      {"deep", withField(good, "taps", deep), "nested"},
      {"other", withField(good, "game", "\"0.0.0-other\""), "0.0.0-other"},
      {"zero", "", "not a regular file"},
      {"fifo", "", "not a regular file"},
      {"missing", "", "No such file"},
      // A whole race that rides to another claim: ridden in its own folder,
      // which goes at the end.
      {"mismatch", good, "", RaceVerifier::EXIT_MISMATCH},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name + ".json";
    if (c.name == "zero") {
      fs::create_symlink("/dev/zero", path);
    } else if (c.name == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (c.name != "missing") {
      ASSERT_TRUE(engine::writeFileAtomic(path, c.text));
    }
    const std::string errFile = dir + "/" + c.name + ".err";
    // No --data-dir: the ride would make a folder of its own in TMPDIR.
    const std::string cmd = "TMPDIR=" + tmp + " " + PEDALRUSH_BINARY + " --verify-race " + path + " --report " + dir +
                            "/" + c.name + ".report.json 2>" + errFile;
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st)) << c.name;
    EXPECT_EQ(WEXITSTATUS(st), c.code) << c.name;
    const std::string err = engine::readFile(errFile).value_or("");
    EXPECT_NE(err.find(c.why), std::string::npos) << c.name << ": " << err.substr(0, 200);
    EXPECT_LT(err.size(), 300u) << c.name;
    EXPECT_TRUE(fs::is_empty(tmp)) << c.name << " left a folder behind";
    EXPECT_EQ(fs::exists(dir + "/" + c.name + ".report.json"), c.code != 2) << c.name;
  }
  EXPECT_FALSE(fs::exists(killed));
}

}  // namespace
