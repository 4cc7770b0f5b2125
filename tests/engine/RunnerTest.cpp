// The runner's harness: the input-script parser on hostile lines, the
// replay folders of killed processes, outputs that cannot be written, the
// wall clock's arithmetic.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "EngineTestUtil.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/runner/OwnedFolder.h"
#include "engine/runner/Replay.h"
#include "engine/runner/ReplayPlayer.h"
#include "engine/runner/RunClock.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class RunnerTest : public enginetest::EngineTest {};

TEST_F(RunnerTest, ScriptLinesAreBytesAndRefusedWhole) {
  using namespace std::string_literals;
  // Ten mebibytes of x, so a message that echoed the bad argument would break the 200-byte limit
  // checked below.
  const std::string longBad = "0 tap " + std::string(10 << 20, 'x') + " 1";
  // The s suffix keeps the embedded NUL bytes, where a plain literal turned into a string would
  // stop at the first one. Cut there, "0 tap 1\0junk 1" would fail for another reason than the one
  // wanted. The frame number must be plain decimal and in range: 0x10 is refused, and so is a
  // 20-digit number, which is past what 64 bits hold.
  const struct {
    std::string text, reason;
  } cases[] = {
      {"\0\0 0 tap 1 2\n"s, "control character"},
      {"\0 tap 1 2\n"s, "control character"},
      {"0 tap 1\0junk 1\n"s, "control character"},
      {"0 tap 1x 1\n", "tap needs X Y"},
      {"0 tap 1e300 1\n", "tap needs X Y"},
      {"0 clock +1e300\n", "clock needs +SECONDS"},
      {"99999999999999999999 quit\n", "frame must be"},
      {"0x10 quit\n", "frame must be"},
      {"0 quit\x01\n", "control character"},
      {longBad, "tap needs X Y"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(parseInputScript(c.text, "s.txt", &err)) << c.reason;
    // Only the head of the message is printed, so a failure on the ten-megabyte case stays
    // readable.
    EXPECT_NE(err.find(c.reason), std::string::npos) << err.substr(0, 200);
    EXPECT_LT(err.size(), 200u);
  }
  std::string err;
  // The tab and the carriage return at the line ends are control characters too, yet must pass, so
  // that scripts with Windows line ends are read. Each line gives one entry: a tap is not split in
  // two here.
  auto ok = parseInputScript("0 tap 1 2\t\n1 clock +36000\r\n", "s.txt", &err);
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(ok->size(), 2u);
}

// A folder or a FIFO given as the script is refused, never played as empty.
TEST_F(RunnerTest, AScriptThatIsNoFileIsRefused) {
  fs::create_directories(tempPath("folder"));
  // argv wants writable char pointers, so the strings own the bytes and must outlive the call. The
  // array has no closing null pointer; the count of 3 is its only bound.
  std::string a0 = "pedalrush", a1 = "--input", a2 = tempPath("folder");
  char* argv[] = {a0.data(), a1.data(), a2.data()};
  std::string err;
  EXPECT_FALSE(parseOptions(3, argv, &err));
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
}

TEST_F(RunnerTest, ReplayFoldersOfDeadProcessesAreSwept) {
  // A process id that is surely dead: a child that has exited and been reaped.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flush of buffers copied from the parent, so the child
  // leaves no trace in the test's output.
  if (child == 0) ::_exit(0);
  // A failed fork gives -1, and waitpid on -1 would wait for just any child. The wait matters:
  // until it is reaped, an exited child still holds its process id and could pass for alive.
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string root = tempPath("sweep");
  fs::create_directories(root + "/pedalrush-replay-dead00");
  // The owner file holds a process id in decimal, which is what tells a dead run's folder from a
  // live one's.
  ASSERT_TRUE(writeFileAtomic(root + "/pedalrush-replay-dead00/owner", std::to_string(child)));
  ASSERT_TRUE(writeFileAtomic(root + "/pedalrush-replay-dead00/_902114385_quarnel_save.dat", "{}"));
  fs::create_directories(root + "/pedalrush-replay-live00");
  // The test's own id, so this owner is certainly alive during the sweep.
  ASSERT_TRUE(writeFileAtomic(root + "/pedalrush-replay-live00/owner", std::to_string(::getpid())));
  // Too young to judge without an owner: it may be naming itself right now.
  fs::create_directories(root + "/pedalrush-replay-young0");
  fs::create_directories(root + "/pedalrush-replay-old000");
  // With no owner file, age decides. The time is set back after the folder is made, and nothing
  // may be created inside it afterwards, since that would make it young again.
  fs::last_write_time(root + "/pedalrush-replay-old000", fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::create_directories(root + "/something-else");
  // Two go: dead00 by its owner and old000 by its age. something-else lacks the prefix and is not
  // considered at all.
  EXPECT_EQ(runner::sweepDeadOwnedFolders(root, runner::kReplayFolderPrefix), 2);
  EXPECT_FALSE(fs::exists(root + "/pedalrush-replay-dead00"));
  EXPECT_FALSE(fs::exists(root + "/pedalrush-replay-old000"));
  EXPECT_TRUE(fs::exists(root + "/pedalrush-replay-live00"));
  EXPECT_TRUE(fs::exists(root + "/pedalrush-replay-young0"));
  EXPECT_TRUE(fs::exists(root + "/something-else"));
}

TEST_F(RunnerTest, ClockJumpsSaturate) {
  // The plain sum would pass the limit by 9, and signed overflow is undefined in C++, so the bound
  // has to be checked before adding.
  EXPECT_EQ(runner::saturatingAdd(INT64_MAX - 1, 10), INT64_MAX);
  EXPECT_EQ(runner::saturatingAdd(INT64_MIN + 1, -10), INT64_MIN);
  EXPECT_EQ(runner::saturatingAdd(5, -7), -2);
  runner::RunClock c;
  // Starting 1000 ms below the limit, the first jump already reaches it. The second jump and the
  // frame's step must then hold the value there instead of wrapping to a negative time.
  c.start(runner::RunClock::Mode::Headless, INT64_MAX - 1000, nullptr);
  c.jump(INT64_MAX, 0);
  c.jump(INT64_MAX, 0);
  c.afterFrame(100);
  // Read through the engine's clock and not from c, so this also shows that the run clock's
  // changes reach the engine.
  EXPECT_EQ(engine::clock().nowMs(), INT64_MAX);
  c.reset();
}

// ---- The built game ----

int runGame(const std::string& args, std::string* err) {
  // The arguments go to the shell unquoted, so paths in them must hold no spaces. Each call
  // overwrites the same error file, which is why it is read back before returning.
  const std::string errFile = tempPath("stderr.txt");
  const int st = std::system((std::string(PEDALRUSH_BINARY) + " " + args + " 2>" + errFile).c_str());
  *err = readFile(errFile).value_or("");
  // A process ended by a signal has no exit code; -1 stands for it and matches none of the codes
  // the tests expect.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The exit code tells when the fault was found: 2 for a path refused as an option, 1 for a run
// that went ahead but could not write its output.
TEST_F(RunnerTest, OutputsThatCannotBeWrittenFailTheRun) {
  const std::string dir = tempPath("out");
  fs::create_directories(dir + "/a-folder");
  ASSERT_TRUE(writeFileAtomic(dir + "/a-file", "x"));
  const std::string base = "--headless --frames 2 --data-dir " + dir + "/data ";
  std::string err;
  const struct {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"--report " + dir + "/a-folder", 2, "--report"},
      {"--screenshot " + dir + "/a-file/s.png", 2, "--screenshot"},
      {"--record " + dir + "/a-folder", 2, "--record"},
      // A folder that is never made: found out when the run ends.
      {"--report " + dir + "/missing/r.json", 1, "cannot write report"},
      {"--record " + dir + "/missing/x.replay", 1, "cannot write replay"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runGame(base + c.args, &err), c.code) << c.args;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
  }
  const std::string script = tempPath("shot.txt");
  // The script itself is valid, so this is not a refusal with 2: the write fails during the run,
  // which then ends with 1.
  ASSERT_TRUE(writeFileAtomic(script, "0 screenshot " + dir + "/missing/s.png\n"));
  EXPECT_EQ(runGame(base + "--input " + script, &err), 1);
  EXPECT_NE(err.find("cannot write screenshot"), std::string::npos) << err;

  // A video export never writes over the replay it plays.
  ASSERT_EQ(runGame(base + "--record " + dir + "/r.replay", &err), 0) << err;
  const std::string before = readFile(dir + "/r.replay").value_or("");
  // The same file spelled another way: dir ends in "out", so "/../out" leads back into it.
  // Comparing the two paths as text would miss this.
  EXPECT_EQ(runGame("--replay " + dir + "/r.replay --export-video " + dir + "/../out/r.replay", &err), 2);
  EXPECT_NE(err.find("write over the replay"), std::string::npos) << err;
  EXPECT_EQ(readFile(dir + "/r.replay").value_or(""), before);
}

// A recording beside a file whose name is not UTF-8 is written (that file
// left out), where it used to abort.
TEST_F(RunnerTest, RecordingBesideANameThatIsNotUtf8) {
  const std::string dir = tempPath("utf");
  fs::create_directories(dir);
  // The byte 0xff occurs nowhere in valid UTF-8, so this name cannot be stored as a JSON string.
  ASSERT_TRUE(writeFileAtomic(dir + "/\xff.txt", "x"));
  ASSERT_TRUE(writeFileAtomic(dir + "/kept.txt", "y"));
  std::string err;
  ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + dir + " --record " + dir + "/x.replay", &err), 0) << err;
  // With exceptions turned off, broken JSON gives a discarded value, which the is_object check
  // turns into an ordinary test failure.
  const auto j = nlohmann::json::parse(readFile(dir + "/x.replay").value_or("{}"), nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_FALSE(j["documents"].contains("\xff.txt"));
  EXPECT_TRUE(j["documents"].contains("kept.txt"));
}

TEST_F(RunnerTest, CoursePreviewDistanceIsBounded) {
  std::string err;
  EXPECT_EQ(runGame("--course-preview " + tempPath("p.png") + " --distance 1e9", &err), 2);
  EXPECT_NE(err.find("--distance"), std::string::npos) << err;
  // The distance is refused before any picture is written, so no file is left behind.
  EXPECT_FALSE(fs::exists(tempPath("p.png")));
}

}  // namespace
