// A long autopiloted race run through the real binary, headless at 60 frames
// per second: it must finish cleanly (a sanitizer report fails the exit code
// and shows on stderr) and must not grow what it keeps alive.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string errors;
  nlohmann::json report;
};

// frames 0: one race, to its crash.
RunResult runAutoplay(int seed, int frames, int fps = 60) {
  const fs::path dir =
      fs::temp_directory_path() / ("pedalrush-soak-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "fps.txt") << fps;
  const fs::path report = dir / "report.json";
  const fs::path errors = dir / "stderr.txt";
  const std::string cmd = std::string("'") + PEDALRUSH_BINARY + "' --headless --scene Game --autoplay --seed " +
                          std::to_string(seed) + (frames > 0 ? " --frames " + std::to_string(frames) : std::string()) +
                          " --data-dir '" + (dir / "data").string() + "' --temp-dir '" + (dir / "tmp").string() +
                          "' --report '" + report.string() + "' 2> '" + errors.string() + "'";
  RunResult r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errors);
  std::stringstream ss;
  ss << err.rdbuf();
  r.errors = ss.str();
  std::ifstream in(report);
  if (in) r.report = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return r;
}

TEST(RaceSoak, TenMinutesOfAutoplayFinishCleanlyWithoutGrowth) {
  constexpr int MINUTES = 10;
  const RunResult r = runAutoplay(3, MINUTES * 60 * 60);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
  ASSERT_TRUE(r.report.is_object());
  EXPECT_EQ(r.report["frames"], MINUTES * 3600);
  EXPECT_EQ(r.report["fps"], 60);

  // Real races were ridden: distance, score, and a crash that ended each
  // but the one still going when the frames ran out.
  const auto& runs = r.report["runs"];
  ASSERT_GE(runs.size(), 1u);
  int longest = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    longest = std::max(longest, runs[i]["distance"].get<int>());
    EXPECT_GT(runs[i]["score"].get<long long>(), 0);
    if (i + 1 < runs.size()) {
      EXPECT_NE(runs[i]["crash"], "none");
    }
  }
  EXPECT_GT(longest, 800);

  // Whatever a minute needed at its busiest, the last minute drops back to
  // it or below: nothing piles up from race to race or metre to metre.
  const auto& minutes = r.report["minutes"];
  ASSERT_EQ(minutes.size(), static_cast<size_t>(MINUTES));
  const auto& first = minutes.front();
  const auto& last = minutes.back();
  EXPECT_LE(last["display_objects_min"].get<long>(), first["display_objects_max"].get<long>()) << minutes.dump();
  EXPECT_LE(last["bodies_min"].get<long>(), first["bodies_max"].get<long>()) << minutes.dump();
  // A race torn down for the next one leaves nothing behind: between races
  // the counts fall back to where the first minute started.
  if (runs.size() >= 3) {
    long lowest = last["display_objects_min"].get<long>();
    long lowestBodies = last["bodies_min"].get<long>();
    for (size_t m = 1; m < minutes.size(); ++m) {
      lowest = std::min(lowest, minutes[m]["display_objects_min"].get<long>());
      lowestBodies = std::min(lowestBodies, minutes[m]["bodies_min"].get<long>());
    }
    EXPECT_LE(lowest, first["display_objects_min"].get<long>()) << minutes.dump();
    EXPECT_LE(lowestBodies, first["bodies_min"].get<long>()) << minutes.dump();
  }
  const auto& peak = r.report["peak"];
  EXPECT_GT(peak["display_objects"].get<long>(), 0);
  EXPECT_GT(peak["rss_kb"].get<long>(), 0);
}

// At 30 fps a frame covers twice the road, so the course must build twice
// the bodies a frame: a rider carried by the magic pot once outran the build
// queue there and fell through road that had no body yet.
TEST(RaceSoak, AThirtyFrameRaceNeverOutrunsTheCourseBuilding) {
  const RunResult r = runAutoplay(1, 0, 30);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_TRUE(r.report.is_object());
  EXPECT_EQ(r.report["fps"], 30);
  ASSERT_EQ(r.report["runs"].size(), 1u);
  const auto& run = r.report["runs"][0];
  const auto& sections = run["item_sections"];
  ASSERT_FALSE(sections.empty());
  const std::string last = sections.back();
  EXPECT_FALSE(run["crash"] == "fell" && (last == "db" || last == "db2"))
      << "fell at " << run["distance"] << " m in a pot section";
  EXPECT_GT(run["distance"].get<int>(), 5000);
}

}  // namespace
