// The whole loop through the real binary: --autoplay plays from the title
// through the menu, the races and the dialogs after each, waits in the menu
// for the life timer when the lives run out, and quits after --runs recorded
// runs. The save it leaves must tell the same story as the report.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(AutoplayRuns, TheSaveAgreesWithTheReportAfterThreeRecordedRuns) {
  const fs::path dir = fs::temp_directory_path() / ("pedalrush-runs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  // One life whose refill interval has just begun, and the cycle at its
  // first gold place: the first run is a gold run that spends the last life,
  // so the autopilot must wait in the menu for the timer.
  std::ofstream(dir / "data" / "_902114385_quarnel_save.dat")
      << R"({"main":{"point":1,"pointTime":1798106400,"gem":100,"all_gem":100},"tobrel":{"stageIndex":4}})";
  // The autopilot lets go past 3 km: it would ride tens of kilometres a run,
  // minutes of a sanitized build, and three short runs show the same flow.
  const fs::path report = dir / "r.json";
  const fs::path errors = dir / "stderr.txt";
  const std::string cmd =
      std::string("'") + PEDALRUSH_BINARY +
      "' --headless --autoplay --autoplay-metres 3000 --runs 3 --seed 16 --clock 2026-12-24T10:00:00 --data-dir '" +
      (dir / "data").string() + "' --temp-dir '" + (dir / "tmp").string() + "' --report '" + report.string() +
      "' 2> '" + errors.string() + "'";
  const int status = std::system(cmd.c_str());
  std::stringstream err;
  err << std::ifstream(errors).rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << err.str();
  ASSERT_EQ(WEXITSTATUS(status), 0) << err.str();

  const auto r = nlohmann::json::parse(std::ifstream(report), nullptr, false);
  const auto save = nlohmann::json::parse(std::ifstream(dir / "data" / "_902114385_quarnel_save.dat"), nullptr, false);
  fs::remove_all(dir);
  ASSERT_TRUE(r.is_object());
  ASSERT_TRUE(save.is_object());
  // The autopilot's own thinking is timed apart from the game's update.
  for (const char* q : {"p50", "p99", "max"}) EXPECT_TRUE(r["driver_us"].contains(q)) << q;
  EXPECT_GT(r["driver_us"]["max"].get<int64_t>(), 0);
  // Its look ahead counts its work, and a frame's update and driver together
  // are at least either.
  EXPECT_GT(r["driver_work"]["max"].get<int64_t>(), 0);
  EXPECT_GE(r["update_driver_us"]["max"].get<int64_t>(), r["update_us"]["max"].get<int64_t>());
  EXPECT_GE(r["update_driver_us"]["max"].get<int64_t>(), r["driver_us"]["max"].get<int64_t>());

  const auto& runs = r["runs"];
  ASSERT_EQ(runs.size(), 3u) << runs.dump();
  long long total = 0, best = 0;
  int spent = 0, gems = 0, beaten = 0;
  for (const auto& run : runs) {
    ASSERT_TRUE(run["recorded"].get<bool>()) << run.dump();
    EXPECT_NE(run["crash"], "none");
    total += run["distance"].get<long long>();
    best = std::max(best, run["score"].get<long long>());
    spent += run["life_spent"].get<bool>() ? 1 : 0;
    gems += run["big_gems"].get<int>();
    beaten += run["challenge_beaten"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(runs[0]["game_mode"], "gold");
  EXPECT_EQ(runs[1]["game_mode"], "normal");

  // The autopilot draws the lottery once a menu visit while the gems pay;
  // a bike repair drawn gives lives back too.
  int draws = 0, repaired = 0;
  for (const auto& d : r["draws"]) {
    ++draws;
    repaired += d["livesAdded"].get<int>();
  }
  EXPECT_GE(draws, 1);
  EXPECT_EQ(save["tobrel"].value("totalGachaCount", 0), draws);

  const auto& main = save["main"];
  EXPECT_EQ(main["total"].get<long long>(), total);
  EXPECT_EQ(main["best"].get<long long>(), best);
  EXPECT_EQ(main["gem"].get<int>(), 100 + gems - 10 * draws);
  EXPECT_EQ(main["all_gem"].get<int>(), 100 + gems);
  EXPECT_EQ(main.value("tabirane_challenge_no", 1), 1 + beaten);
  EXPECT_EQ(save["tobrel"]["stageIndex"].get<int>(), 4 + 3);
  // Lives: the one held, less those spent, plus those the timer gave back
  // while the autopilot waited and those a bike repair gave; every life
  // spent after the first had to be waited for or repaired.
  const int refilled = r["lives_refilled"].get<int>();
  EXPECT_GE(spent, 1);
  EXPECT_GE(refilled + repaired, spent - 1);
  EXPECT_EQ(main["point"].get<int>(), 1 - spent + refilled + repaired);
}

}  // namespace
