/*
 * Feeds command lines and input scripts to their parsers and checks the values that come out, or
 * that a refusal carries a message. Script text becomes events sorted by frame, and --input puts a
 * script file through the same check while the options are read. Parsed options then decide
 * whether a run may restart in place, and a small file gives the frame rate. Tests that need a
 * file write it first, under the engine's temp or documents folder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestUtil.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

class OptionsTest : public enginetest::EngineTest {
 protected:
  // Builds argc and argv from args. The pointers lead into args' own strings, which are gone on
  // return, so the options must hold copies of what they keep.
  std::optional<Options> parse(std::vector<std::string> args, std::string* err = nullptr) {
    // The program name goes in before any pointer is taken, because the insertion moves the
    // strings.
    args.insert(args.begin(), "pedalrush");
    std::vector<char*> argv;
    // No null closes the list, so the count passed along is its only end.
    for (auto& a : args) argv.push_back(a.data());
    std::string e;
    auto o = parseOptions(static_cast<int>(argv.size()), argv.data(), &e);
    if (err) *err = e;
    return o;
  }
};

TEST_F(OptionsTest, EveryOptionIsRead) {
  // Some options lean on others: --runs is refused without --autoplay, and --export-video without
  // --replay.
  auto o = parse({"--data-dir",
                  "D",
                  "--temp-dir",
                  "T",
                  "--headless",
                  "--draw",
                  "--frames",
                  "120",
                  "--seed",
                  "7",
                  "--clock",
                  "2026-12-20T05:59:00",
                  "--platform",
                  "android",
                  "--screenshot",
                  "s.png",
                  "--scene",
                  "Game",
                  "--autoplay",
                  "--runs",
                  "5",
                  "--report",
                  "r.json",
                  "--course-preview",
                  "c.png",
                  "--distance",
                  "500",
                  "--debug-physics",
                  "--debug-notifications",
                  "--record",
                  "out.replay",
                  "--replay",
                  "in.replay",
                  "--export-video",
                  "v.mp4",
                  "--window",
                  "844x390",
                  "--windowed"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->dataDir, "D");
  EXPECT_EQ(o->tempDir, "T");
  EXPECT_TRUE(o->headless && o->draw && o->autoplay && o->debugPhysics && o->debugNotifications);
  // The fallbacks differ from the values asked for, so an option left unset fails the check
  // instead of reading an empty optional.
  EXPECT_EQ(o->frames.value_or(-1), 120);
  EXPECT_EQ(o->seed.value_or(0), 7u);
  EXPECT_EQ(o->clock.value_or(""), "2026-12-20T05:59:00");
  EXPECT_EQ(o->platform, "android");
  EXPECT_EQ(o->screenshot, "s.png");
  EXPECT_EQ(o->scene, "Game");
  EXPECT_EQ(o->report, "r.json");
  EXPECT_EQ(o->runs.value_or(0), 5);
  EXPECT_EQ(o->coursePreview, "c.png");
  EXPECT_DOUBLE_EQ(o->distance, 500);
  EXPECT_EQ(o->record, "out.replay");
  EXPECT_EQ(o->replay, "in.replay");
  EXPECT_EQ(o->exportVideo, "v.mp4");
  // An unset optional does not equal false, so this shows that --windowed was read and not merely
  // that full screen is off.
  EXPECT_EQ(o->fullscreen, false);
  EXPECT_EQ(o->windowWidth, 844);
  EXPECT_EQ(o->windowHeight, 390);
  // The last of the two window choices wins; neither leaves the remembered one.
  EXPECT_EQ(parse({"--windowed", "--fullscreen"})->fullscreen, true);
  EXPECT_FALSE(parse({})->fullscreen.has_value());
}

TEST_F(OptionsTest, BadOptionsAreRefusedWithAMessage) {
  // Where an option depends on another, its partner is given, so that the bad value alone is to
  // blame: --runs 0 comes with --autoplay. 10x10 has the right form and is refused for its size.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-1"},
      {"--seed", "-3"},
      {"--seed", "1x"},
      {"--clock", "yesterday"},
      {"--platform", "amiga"},
      {"--data-dir"},
      {"--distance", "0"},
      {"--distance", "1e9"},
      {"--course-preview", "c.png"},
      {"--input", "/nonexistent/script.txt"},
      {"--autoplay", "--runs", "0"},
      {"--runs", "3"},              // runs are the autopilot's to count
      {"--export-video", "v.mp4"},  // needs a replay to render
      {"--record"},
      {"--window", "390"},
      {"--window", "390x844x2"},
      {"--window", "10x10"},
      {"--window", "390x"},
  };
  for (const auto& args : bad) {
    std::string err;
    EXPECT_FALSE(parse(args, &err)) << args[0];
    EXPECT_FALSE(err.empty()) << args[0];
  }
}

TEST_F(OptionsTest, ScriptParsesEveryEvent) {
  const std::string text =
      "# a comment\n"
      "\n"
      "10 tap 320 480\n"
      "5 down 1.5 2\n"
      "6 move 3 4\n"
      "7 up 3 4\n"
      "20 key back\n"
      "21 key volumeup\n"
      "22 key volumedown\n"
      "30 suspend\n"
      "31 resume\n"
      "32 clock +3600\r\n"
      "40 screenshot shots/a.png\n"
      "50 quit\n";
  std::string err;
  auto ev = parseInputScript(text, "s.txt", &err);
  ASSERT_TRUE(ev) << err;
  ASSERT_EQ(ev->size(), 12u);
  // Sorted by frame, file order kept within a frame.
  EXPECT_EQ((*ev)[0].kind, ScriptEvent::Kind::Down);
  EXPECT_FLOAT_EQ((*ev)[0].x, 1.5f);
  EXPECT_EQ((*ev)[0].line, 4);
  // Frame 10 comes fourth, after 5, 6 and 7, although it stands first in the text.
  EXPECT_EQ((*ev)[3].kind, ScriptEvent::Kind::Tap);
  EXPECT_EQ((*ev)[3].frame, 10);
  EXPECT_EQ((*ev)[5].arg, "volumeup");
  EXPECT_EQ((*ev)[9].kind, ScriptEvent::Kind::Clock);
  EXPECT_DOUBLE_EQ((*ev)[9].seconds, 3600);
  EXPECT_EQ((*ev)[10].arg, "shots/a.png");
  EXPECT_EQ((*ev)[11].kind, ScriptEvent::Kind::Quit);
}

// A pad's Start is "pause"; the keyboard's Pause key and P have names of
// their own, as the game tells them apart (P also resumes).
TEST_F(OptionsTest, ScriptTakesTheKeyboardsPauseKeys) {
  std::string err;
  auto ev = parseInputScript("1 key pause\n2 key pausekey\n3 key p\n", "s.txt", &err);
  ASSERT_TRUE(ev) << err;
  ASSERT_EQ(ev->size(), 3u);
  EXPECT_EQ((*ev)[0].arg, "pause");
  EXPECT_EQ((*ev)[1].arg, "pausekey");
  EXPECT_EQ((*ev)[2].arg, "p");
  // Key names come from a fixed set, so a letter is not accepted just for being one.
  EXPECT_FALSE(parseInputScript("1 key q\n", "s.txt", &err));
}

TEST_F(OptionsTest, ScriptErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"1 tap 1 2\n2 jump\n", "s.txt:2:"},
      {"x tap 1 2\n", "s.txt:1:"},
      {"-1 quit\n", "s.txt:1:"},
      {"1 tap 1\n", "s.txt:1:"},
      {"1 tap 1 2 3\n", "s.txt:1:"},
      {"\n\n3 key home\n", "s.txt:3:"},
      {"1 clock 60\n", "s.txt:1:"},
      {"1 clock +soon\n", "s.txt:1:"},
      {"1 screenshot\n", "s.txt:1:"},
      {"1 suspend now\n", "s.txt:1:"},
      {"7\n", "s.txt:1:"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(parseInputScript(c.text, "s.txt", &err)) << c.text;
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
  }
}

TEST_F(OptionsTest, ScriptIsCheckedWhenOptionsAreRead) {
  const std::string path = tempPath("script.txt");
  ASSERT_TRUE(writeFileAtomic(path, "0 tap 1 1\n4 fly 2 2\n"));
  std::string err;
  EXPECT_FALSE(parse({"--input", path}, &err));
  // The script's name is its full path here, so only the line part is looked for.
  EXPECT_NE(err.find(":2:"), std::string::npos) << err;
  // The same path now holds a good script, so the refusal above came from the text and not from
  // the file's place.
  ASSERT_TRUE(writeFileAtomic(path, "0 tap 1 1\n"));
  EXPECT_TRUE(parse({"--input", path}));
}

// Starting a run again would repeat what it was asked to do: only a player's
// own desktop window comes straight back.
TEST_F(OptionsTest, OnlyAPlayersOwnWindowRestartsInPlace) {
  // The script must exist and parse, or --input would be refused and its case would stop before
  // the restart question is asked.
  const std::string script = documentsPath("taps.txt");
  ASSERT_TRUE(writeFileAtomic(script, "0 tap 1 1\n"));
  struct Case {
    std::vector<std::string> args;
    bool inPlace;
  };
  // Choices of data, seed and window leave the restart allowed. One option that automates, records
  // or limits the run is enough to rule it out, and so is naming a mobile platform.
  const Case cases[] = {
      {{}, true},
      {{"--data-dir", "D", "--seed", "4", "--fullscreen", "--window", "390x844", "--server", ""}, true},
      {{"--headless"}, false},
      {{"--frames", "3"}, false},
      {{"--input", script}, false},
      {{"--autoplay"}, false},
      {{"--report", documentsPath("r.json")}, false},
      {{"--screenshot", documentsPath("s.png")}, false},
      {{"--record", documentsPath("run.replay")}, false},
      {{"--platform", "android"}, false},
      {{"--platform", "ios"}, false},
  };
  for (const Case& c : cases) {
    std::string err;
    auto o = parse(c.args, &err);
    ASSERT_TRUE(o) << err;
    // Joins the arguments so that a failure names its case; the first case, with none, shows
    // nothing.
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(restartsInPlaceFor(*o), c.inPlace) << shown;
  }
}

TEST_F(OptionsTest, FrameRateFile) {
  const std::string path = documentsPath("fps.txt");
  struct Case {
    const char* content;
    int fps;
  };
  // The whole content must be exactly 30 to give 30. A newline after it or a space before it is
  // enough to fall back to 60.
  for (const Case& c :
       {Case{"30", 30}, Case{"60", 60}, Case{"30\n", 60}, Case{"garbage", 60}, Case{"", 60}, Case{" 30", 60}}) {
    ASSERT_TRUE(writeFileAtomic(path, c.content));
    EXPECT_EQ(frameRateFromFile(path), c.fps) << '"' << c.content << '"';
  }
  // A missing file gives the same 60 as an unreadable value, so callers need not check that it
  // exists.
  removeFile(path);
  EXPECT_EQ(frameRateFromFile(path), 60);
}

}  // namespace
