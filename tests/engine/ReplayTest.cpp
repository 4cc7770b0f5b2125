// Replays: the file keeps what it was given, refuses what it cannot trust,
// and the game plays a recorded run again byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "EngineTestUtil.h"
#include "engine/platform/DesktopShare.h"
#include "engine/platform/Platform.h"
#include "engine/runner/Replay.h"

using namespace engine;

namespace {

class ReplayTest : public enginetest::EngineTest {};

Replay sample() {
  Replay r;
  r.game = gameVersion();
  r.fps = 30;
  r.seed = 1234567890123ull;
  r.platform = "ios";
  r.autoplay = true;
  r.scene = "Game";
  r.windowWidth = 390;
  r.windowHeight = 844;
  r.documents["save.dat"] = std::string("{\"a\":1}\n\0\xff\x01 binary", 17);
  r.documents["fps.txt"] = "30";
  r.length = 4;
  r.clock = {{0, 1766210340000}, {3, 1766210340000 + 86400000}};
  ReplayEvent tap;
  tap.frame = 1;
  tap.phase = TouchPhase::Began;
  tap.x = 320.5f;
  tap.y = 700;
  tap.id = 3;
  ReplayEvent key;
  key.frame = 2;
  key.kind = ReplayEvent::Kind::Key;
  key.key = Key::Enter;
  key.keyPhase = KeyPhase::Up;
  key.text = "buttonA";
  ReplayEvent text;
  text.frame = 2;
  text.kind = ReplayEvent::Kind::Text;
  text.text = "Ünï";
  text.editing = true;
  ReplayEvent away;
  away.frame = 3;
  away.kind = ReplayEvent::Kind::Suspend;
  ReplayEvent jump;
  jump.frame = 3;
  jump.kind = ReplayEvent::Kind::Clock;
  jump.ms = 86400000;
  r.events = {tap, key, text, away, jump};
  return r;
}

TEST_F(ReplayTest, WhatIsWrittenIsReadBackWhole) {
  const Replay a = sample();
  std::string err;
  auto b = replayFromText(replayToText(a), &err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->fps, 30);
  EXPECT_EQ(b->seed, a.seed);
  EXPECT_EQ(b->platform, "ios");
  EXPECT_TRUE(b->autoplay);
  EXPECT_EQ(b->scene, "Game");
  EXPECT_EQ(b->windowWidth, 390);
  EXPECT_EQ(b->windowHeight, 844);
  EXPECT_EQ(b->length, 4);
  EXPECT_EQ(b->documents, a.documents);
  EXPECT_EQ(b->clock, a.clock);
  ASSERT_EQ(b->events.size(), a.events.size());
  EXPECT_EQ(replayToText(*b), replayToText(a));
  EXPECT_EQ(b->events[0].x, 320.5f);
  EXPECT_EQ(b->events[1].key, Key::Enter);
  EXPECT_EQ(b->events[2].text, "Ünï");
  EXPECT_EQ(b->events[4].ms, 86400000);
}

TEST_F(ReplayTest, DamagedForeignAndOtherVersionFilesAreRefusedWithTheReason) {
  const std::string good = replayToText(sample());
  auto with = [&](const char* key, const nlohmann::json& v) {
    auto j = nlohmann::json::parse(good);
    j[key] = v;
    return j.dump();
  };
  struct Case {
    std::string text, reason;
  } cases[] = {
      {good.substr(0, good.size() / 2), "cut short"},
      {[&] {
         auto j = nlohmann::json::parse(good);
         j.erase("end");
         return j.dump();
       }(),
       "no end mark"},
      {"", "not a replay"},
      {"{\"hello\":1}", "not a Pedal Rush replay"},
      {with("format", kReplayFormat + 1), "format"},
      {with("game", "0.0.0-other"), "0.0.0-other"},
      {with("fps", 45), "frame rate"},
      {with("events", nlohmann::json::parse("[[1,\"touch\",\"began\",1,2]]")), "\"events\"[0] touch needs"},
      {with("events", nlohmann::json::parse("[[9,\"suspend\"]]")), "past the end"},
      {with("clock", nlohmann::json::parse("[1,2]")), "clock"},
      {with("format", 1), "replay format 1, this game plays format 2"},
      {with("documents", nlohmann::json::parse("{\"../x\":\"\"}")), "documents"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(replayFromText(c.text, &err)) << c.reason;
    EXPECT_NE(err.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\", got: " << err;
  }
}

TEST_F(ReplayTest, TheRecorderCutsARunOutOfWhatWasPlayed) {
  Replay header = sample();
  recorder::start(header);
  // At the game's own pace but for one jump of a minute at frame 7.
  for (int64_t f = 0; f < 10; ++f) {
    recorder::frame(f, frameClockMs(1000 + (f >= 7 ? 60000 : 0), 30, f));
    ReplayEvent e;
    e.frame = f;
    recorder::add(e);
  }
  const Replay whole = recorder::snapshot();
  EXPECT_EQ(whole.length, 10);
  EXPECT_EQ(whole.events.size(), 10u);
  const Replay cut = recorder::snapshot(5);
  EXPECT_EQ(whole.clock, (std::vector<ClockRun>{{0, 1000}, {7, 61000}}));
  EXPECT_EQ(cut.length, 6);
  EXPECT_EQ(cut.clock, (std::vector<ClockRun>{{0, 1000}}));
  EXPECT_EQ(clockAt(whole.clock, 30, 9), 61000 + 300);
  EXPECT_EQ(cut.events.size(), 6u);
  recorder::stop();
  std::string err;
  EXPECT_TRUE(replayFromText(replayToText(cut), &err)) << err;
}

// Hand-made and mutated replays that once crashed, hung or were taken: each
// is refused with the field it fails on.
TEST_F(ReplayTest, HostileFieldsAreRefusedByName) {
  const std::string good = replayToText(sample());
  auto with = [&](const char* key, const std::string& raw) {
    auto j = nlohmann::json::parse(good);
    j.erase(key);
    std::string t = j.dump();
    return t.substr(0, t.size() - 1) + ",\"" + key + "\":" + raw + "}";
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string bigDoc = "\"" + std::string((kMaxReplayDocumentBytes + 3) / 3 * 4 + 4, 'A') + "\"";
  const std::string longName(kMaxReplayDocumentName + 1, 'n');
  struct Case {
    std::string text, reason;
  } cases[] = {
      {with("events", deep), "nested too deep"},
      {with("frames", "-5"), "\"frames\""},
      {with("frames", "1e300"), "\"frames\""},
      {with("frames", "9223372036854775807"), "\"frames\""},
      {with("fps", "60.7"), "\"fps\""},
      {with("seed", "18446744073709551616"), "\"seed\""},
      {with("seed", "-1"), "\"seed\""},
      {with("clock", "[[0, 1.5]]"), "\"clock\"[0]"},
      {with("clock", "[[0, 4611686018427387904]]"), "\"clock\"[0]"},
      {with("clock", "[[0, 1], [0, 2]]"), "\"clock\"[1]"},
      {with("events", "[[3, \"clock\", 9223372036854775807]]"), "\"events\"[0]"},
      {with("events", "[[1, \"touch\", \"began\", 1e300, 2, 0]]"), "\"events\"[0]"},
      {with("documents", "[\"aGk=\"]"), "\"documents\""},
      {with("documents", "{\"_902114385_quarnel_save.dat\\u0000junk\": \"\"}"), "\"documents\""},
      {with("documents", "{\"a/b\": \"\"}"), "\"documents\""},
      {with("documents", "{\"" + longName + "\": \"\"}"), "\"documents\""},
      {with("documents", "{\"big\": " + bigDoc + "}"), "at most"},
      {with("documents", "{\"desktop.json\": \"\"}"), "\"documents\""},
      {with("window", "[390]"), "\"window\""},
      {with("window", "[390, 10]"), "\"window\""},
      {with("window", "[390.5, 844]"), "\"window\""},
      {with("window", "[390, 1e9]"), "\"window\""},
      {with("window", "\"390x844\""), "\"window\""},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(replayFromText(c.text, &err)) << c.reason;
    EXPECT_NE(err.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\", got: " << err.substr(0, 200);
    // The reason names the field; it never carries the file along.
    EXPECT_LT(err.size(), 200u) << c.reason;
  }
  // A name of the most bytes that leave room for the temporary name is taken.
  std::string err;
  const std::string longest(kMaxReplayDocumentName, 'n');
  EXPECT_TRUE(replayFromText(with("documents", "{\"" + longest + "\": \"aGk=\"}"), &err)) << err;
  EXPECT_TRUE(writeFileAtomic(documentsPath(longest), "hi"));
}

// A file whose name is not UTF-8 beside the save is left out of the replay,
// never an abort when the replay is written.
TEST_F(ReplayTest, DocumentsWithNamesThatAreNotUtf8AreLeftOut) {
  ASSERT_TRUE(writeFileAtomic(documentsPath("\xff.txt"), "x"));
  ASSERT_TRUE(writeFileAtomic(documentsPath("kept.txt"), "y"));
  Replay r = sample();
  r.documents = snapshotFolder(documentsDir());
  EXPECT_EQ(r.documents.size(), 1u);
  EXPECT_EQ(r.documents.count("kept.txt"), 1u);
  r.documents["\xfe"] = "written by hand";
  std::string err;
  auto back = replayFromText(replayToText(r), &err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->documents.count("\xfe"), 0u);
}

TEST_F(ReplayTest, ClockArithmeticSaturates) {
  const std::vector<ClockRun> runs = {{0, kMaxReplayClockMs}};
  EXPECT_EQ(clockAt(runs, 30, kMaxReplayFrames), kMaxReplayClockMs + kMaxReplayFrames / 30 * 1000);
  EXPECT_EQ(frameClockMs(INT64_MAX - 5, 60, 600), INT64_MAX);
  EXPECT_EQ(frameClockMs(INT64_MIN, 60, 0), INT64_MIN);
}

// ---- The built game ----

int runGame(const std::string& args, std::string* err = nullptr) {
  const std::string errFile = tempPath("stderr.txt");
  const std::string cmd = std::string(PEDALRUSH_BINARY) + " " + args + " 2>" + errFile;
  const int st = std::system(cmd.c_str());
  if (err) *err = readFile(errFile).value_or("");
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST_F(ReplayTest, AnAutoplayRunReplayedGivesTheSameRunsAndScreenshotAndBadFilesExitWithTwo) {
  const std::string dir = tempPath("rec");
  const std::string replay = dir + "/run.replay";
  std::string err;
  // Away for a second in the middle, back to the pause screen, and on again
  // through the keyboard's ring: the replay must do all of it at the same frames.
  const std::string script = tempPath("away.txt");
  ASSERT_TRUE(writeFileAtomic(script, "200 suspend\n260 resume\n320 key down\n321 key enter\n"));
  ASSERT_EQ(
      runGame("--headless --seed 11 --clock 2026-12-20T10:00:00 --scene Game --autoplay --frames 1500 --data-dir " +
                  dir + " --input " + script + " --record " + replay + " --report " + dir + "/a.json --screenshot " +
                  dir + "/a.png",
              &err),
      0)
      << err;
  ASSERT_EQ(
      runGame("--headless --replay " + replay + " --report " + dir + "/b.json --screenshot " + dir + "/b.png", &err), 0)
      << err;
  const auto a = nlohmann::json::parse(readFile(dir + "/a.json").value_or("{}"));
  const auto b = nlohmann::json::parse(readFile(dir + "/b.json").value_or("{}"));
  ASSERT_FALSE(a["runs"].empty());
  EXPECT_GT(a["runs"][0]["distance"].get<int>(), 0);
  EXPECT_EQ(a["runs"], b["runs"]);
  // Sixty frames away ran no logic.
  EXPECT_EQ(a["frames"], 1440);
  EXPECT_EQ(b["frames"], 1440);
  const std::string shotA = readFile(dir + "/a.png").value_or("");
  ASSERT_FALSE(shotA.empty());
  EXPECT_EQ(shotA, readFile(dir + "/b.png").value_or(""));

  const std::string text = readFile(replay).value_or("");
  ASSERT_TRUE(writeFileAtomic(dir + "/cut.replay", text.substr(0, text.size() * 2 / 3)));
  auto j = nlohmann::json::parse(text);
  j["game"] = "0.0.0";
  ASSERT_TRUE(writeFileAtomic(dir + "/old.replay", j.dump()));
  for (const char* bad : {"cut.replay", "old.replay", "missing.replay"}) {
    EXPECT_EQ(runGame("--headless --replay " + dir + "/" + bad, &err), 2) << bad;
    EXPECT_NE(err.find("replay"), std::string::npos) << err;
  }
  EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
}

// The buttons kept to the screen's edges stand elsewhere in a tall window:
// a replay plays back in the window's shape it was recorded in, and one
// recorded before the shape was kept plays at the logical screen's.
TEST_F(ReplayTest, AReplayPlaysInTheWindowShapeItWasRecordedIn) {
  const std::string dir = tempPath("shape");
  const std::string replay = dir + "/run.replay";
  // The race's pause button, top left: in a 390x844 window its logical
  // place is above the 640x960 screen's top.
  const std::string script = tempPath("pause.txt");
  ASSERT_TRUE(writeFileAtomic(script, "200 tap 50 -162\n"));
  std::string err;
  ASSERT_EQ(runGame("--headless --seed 5 --clock 2026-12-20T10:00:00 --scene Game --frames 260 --window 390x844 "
                    "--data-dir " +
                        dir + " --input " + script + " --record " + replay + " --screenshot " + dir + "/a.png",
                    &err),
            0)
      << err;
  auto j = nlohmann::json::parse(readFile(replay).value_or("{}"));
  EXPECT_EQ(j["window"], nlohmann::json::parse("[390, 844]"));
  ASSERT_EQ(runGame("--headless --replay " + replay + " --screenshot " + dir + "/b.png", &err), 0) << err;
  const std::string shotA = readFile(dir + "/a.png").value_or("");
  ASSERT_FALSE(shotA.empty());
  EXPECT_EQ(shotA, readFile(dir + "/b.png").value_or(""));

  // Without the field: the logical screen's shape, where the tap lands on
  // no button (read, played, and another picture).
  j.erase("window");
  ASSERT_TRUE(writeFileAtomic(dir + "/old.replay", j.dump()));
  auto old = loadReplay(dir + "/old.replay", &err);
  ASSERT_TRUE(old) << err;
  EXPECT_EQ(old->windowWidth, 640);
  EXPECT_EQ(old->windowHeight, 960);
  ASSERT_EQ(runGame("--headless --replay " + dir + "/old.replay --screenshot " + dir + "/c.png", &err), 0) << err;
  const std::string shotC = readFile(dir + "/c.png").value_or("");
  ASSERT_FALSE(shotC.empty());
  EXPECT_NE(shotA, shotC);
}

// A replay holds the frames recorded, not the --frames asked for: a run that
// quit at frame 300 of 100000 replays 301 frames and stops.
TEST_F(ReplayTest, AReplayEndsWhereItsRecordingEnded) {
  const std::string dir = tempPath("end");
  const std::string script = tempPath("quit.txt");
  ASSERT_TRUE(writeFileAtomic(script, "300 quit\n"));
  std::string err;
  ASSERT_EQ(runGame("--headless --seed 2 --frames 100000 --data-dir " + dir + " --input " + script + " --record " +
                        dir + "/q.replay --report " + dir + "/a.json",
                    &err),
            0)
      << err;
  ASSERT_EQ(runGame("--headless --replay " + dir + "/q.replay --report " + dir + "/b.json", &err), 0) << err;
  const auto a = nlohmann::json::parse(readFile(dir + "/a.json").value_or("{}"));
  const auto b = nlohmann::json::parse(readFile(dir + "/b.json").value_or("{}"));
  EXPECT_EQ(a["runner_frames"], 301);
  EXPECT_EQ(b["runner_frames"], 301);
  EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/q.replay").value_or("{}"))["frames"], 301);
  // A link to an endless device is refused before a byte is read.
  EXPECT_EQ(runGame("--headless --replay /dev/zero", &err), 2);
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
}

}  // namespace

namespace {

// What FFmpeg's own probe reads back from a file: one value per stream.
std::string probe(const std::string& file, const std::string& entries) {
  const std::string out = engine::tempPath("probe.txt");
  const std::string cmd = "ffprobe -v error -count_frames -show_entries stream=" + entries +
                          " -of default=noprint_wrappers=1 '" + file + "' >" + out + " 2>&1";
  if (std::system(cmd.c_str()) != 0) return "ffprobe failed: " + engine::readFile(out).value_or("");
  return engine::readFile(out).value_or("");
}

TEST_F(ReplayTest, AReplayExportsToAnH264VideoWithSoundFrameForFrame) {
  ASSERT_EQ(std::system("command -v ffprobe >/dev/null"), 0) << "scripts/bootstrap installs ffmpeg";
  const std::string dir = tempPath("video");
  const std::string replay = dir + "/short.replay";
  std::string err;
  ASSERT_EQ(runGame("--headless --seed 4 --clock 2026-12-20T10:00:00 --scene Game --autoplay --frames 90 --data-dir " +
                        dir + " --record " + replay,
                    &err),
            0)
      << err;
  const std::string mp4 = dir + "/short.mp4";
  ASSERT_EQ(runGame("--export-video " + mp4 + " --replay " + replay, &err), 0) << err;
  EXPECT_NE(err.find("90/90 frames (100%)"), std::string::npos) << err;
  const std::string streams = probe(mp4, "codec_name,width,height,r_frame_rate,nb_read_frames");
  EXPECT_EQ(streams.substr(0, streams.find("codec_name", 1)),
            "codec_name=h264\nwidth=640\nheight=960\nr_frame_rate=60/1\nnb_read_frames=90\n");
  EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
  // And the sound track is not silence: the race's music is in it.
  const std::string vol = tempPath("vol.txt");
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -i '" + mp4 + "' -af volumedetect -vn -f null - 2>" + vol).c_str()), 0);
  const std::string v = readFile(vol).value_or("");
  const size_t at = v.find("max_volume: ");
  ASSERT_NE(at, std::string::npos) << v;
  EXPECT_GT(std::stod(v.substr(at + 12)), -40.0) << v;
  // Without a replay there is nothing to export.
  EXPECT_EQ(runGame("--export-video " + mp4, &err), 2);
  EXPECT_NE(err.find("--replay"), std::string::npos) << err;
}

}  // namespace

namespace {

// The desktop's share: the same exporter, as a second process that this
// one only polls, from a chosen frame on.
TEST_F(ReplayTest, ABackgroundVideoIsMadeFromItsFrameOnWhileTheCallerPolls) {
  ASSERT_EQ(std::system("command -v ffprobe >/dev/null"), 0) << "scripts/bootstrap installs ffmpeg";
  const std::string dir = tempPath("bg");
  const std::string replay = dir + "/run.replay";
  std::string err;
  ASSERT_EQ(runGame("--headless --seed 4 --clock 2026-12-20T10:00:00 --scene Game --autoplay --frames 120 --data-dir " +
                        dir + " --record " + replay,
                    &err),
            0)
      << err;
  const std::string mp4 = dir + "/part.mp4";
  engine::BackgroundVideo video;
  ASSERT_TRUE(video.start(replay, mp4, 80, dir + "/work", &err, PEDALRUSH_BINARY)) << err;
  EXPECT_TRUE(video.isRunning());
  double seen = 0;
  for (int i = 0; i < 6000 && video.isRunning(); ++i) {  // at most a minute
    video.poll();
    EXPECT_GE(video.progress(), seen);
    seen = video.progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(video.isRunning());
  EXPECT_TRUE(video.succeeded());
  EXPECT_DOUBLE_EQ(video.progress(), 1.0);
  EXPECT_GT(video.longestFrameMs(), 0);
  EXPECT_EQ(probe(mp4, "codec_name,nb_read_frames").substr(0, 34), "codec_name=h264\nnb_read_frames=40\n");

  // Dropped while it works, it is stopped and leaves no half a file.
  const std::string cut = dir + "/cut.mp4";
  {
    engine::BackgroundVideo early;
    ASSERT_TRUE(early.start(replay, cut, 0, dir + "/work2", &err, PEDALRUSH_BINARY)) << err;
    // The file is begun as the exporter opens, long before its last frame.
    for (int i = 0; i < 3000 && early.isRunning() && !std::filesystem::exists(cut); ++i) {
      early.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(early.isRunning());
    ASSERT_TRUE(std::filesystem::exists(cut));
  }
  EXPECT_FALSE(std::filesystem::exists(cut));
}

}  // namespace
