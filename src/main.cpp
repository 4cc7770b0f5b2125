// The runner: options, engine start-up, the application, the frame loop,
// then the report and screenshot on the way out.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppMain.h"
#include "app/Game.h"
#include "app/OnlineBoard.h"
#include "app/RaceVerifier.h"
#include "course/CoursePreview.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/runner/ForkedRides.h"
#include "engine/runner/Replay.h"
#include "engine/video/VideoExport.h"

namespace {

int runGame(int argc, char** argv) {
  // Everything the game keeps lives in here. The engine's shutdown still
  // asks the game for its report, so the Game ends after it. Static, not on
  // main's stack: in the browser main unwinds when the page's frame loop
  // takes over, and the Game must outlive that.
  static std::optional<Game> game;
  game.emplace();
  auto endEngine = [] {
    engine::shutdown();
    game.reset();
  };
  std::string error;
  auto opt = engine::parseOptions(argc, argv, &error);
  int64_t videoFrames = 0;
  if (!opt) {
    std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
    return 2;
  }
  if (!opt->coursePreview.empty()) return CoursePreview::run(*opt);
  // A race replay is ridden headless in a folder of its own.
  std::optional<RaceVerifier> verifier;
  if (!opt->verifyRace.empty()) {
    verifier.emplace();
    if (!verifier->prepare(*opt, &error)) {
      std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
      return 2;
    }
  }
  if (!opt->replay.empty()) {
    // A damaged replay, or one from another build, would only play something else.
    auto replay = engine::loadReplay(opt->replay, &error);
    if (!replay) {
      std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
      return 2;
    }
    engine::applyReplayOptions(*replay, *opt);
    engine::playReplay(*replay);
    // A video is drawn offscreen, however the replay was played.
    if (!opt->exportVideo.empty()) opt->headless = true;
    videoFrames = std::max<int64_t>(0, opt->frames.value_or(replay->length) - opt->exportFrom);
  }
  if (!engine::init(*opt)) {
    endEngine();
    return 1;
  }
  // Open before the game starts, so the first sound is in it too.
  std::unique_ptr<engine::VideoExport> video;
  if (!opt->exportVideo.empty()) {
    video = std::make_unique<engine::VideoExport>();
    if (!video->open(opt->exportVideo, engine::fps(), videoFrames, &error)) {
      std::fprintf(stderr, "pedalrush: --export-video: %s\n", error.c_str());
      endEngine();
      return 1;
    }
    const int64_t from = opt->exportFrom;
    engine::setFrameSink([&video, from] {
      // Called before the frame counter moves on: this is frame runnerFrames().
      if (engine::runnerFrames() >= from)
        video->addFrame();
      else
        video->skipFrame();
    });
  }
  AppMain::install();
  if (verifier) verifier->install();
  // The online boards: not while a ride is verified or a replay plays.
  // Static as the Game is: in the browser it must outlive main's unwinding,
  // as its frame hook and the service hooks point at it.
  static std::optional<OnlineBoard> online;
  if (!verifier && opt->replay.empty()) {
    online.emplace(OnlineBoard::serverFromSettings(opt->server));
    online->install();
  }
  // Every ending: what was installed goes before the Game it points at, and
  // a verified ride's folder with it.
  auto endInstalled = [&verifier] {
    AppMain::shutdown();
    online.reset();
    verifier.reset();
  };
  // A mistyped scene must not quietly become the title.
  if (const std::string bad = AppMain::sceneError(opt->scene); !bad.empty()) {
    std::fprintf(stderr, "pedalrush: %s\n", bad.c_str());
    endInstalled();
    endEngine();
    return 2;
  }
  int code = engine::run();
  if (verifier) code = verifier->exitCode(code);
  if (video) {
    engine::setFrameSink(nullptr);
    if (video->finish(&error)) {
      std::fprintf(stderr, "pedalrush: wrote %s (%lld frames at %d fps)\n", opt->exportVideo.c_str(),
                   static_cast<long long>(video->framesWritten()), engine::fps());
    } else {
      std::fprintf(stderr, "pedalrush: --export-video: %s\n", error.c_str());
      code = 1;
    }
    video.reset();
  }
  [[maybe_unused]] const bool again = code == 0 && engine::restartRequested() && engine::restartsInPlace();
  endInstalled();
  // Nothing left to see or hear: what the system frees anyway is not
  // freed first (half the process's exit, every test and bench pays it).
  if (opt->headless) engine::endHeadlessProcess(code);
  endEngine();
#ifndef __EMSCRIPTEN__
  // The frame rate is read once at start: a player's change takes effect by
  // the program starting itself again, once everything above is saved.
  if (again) {
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "pedalrush: could not start again (%s): start the game again for the new frame rate\n",
                 std::strerror(errno));
  }
#endif
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A verifier's game: loaded once, every ride a child of its own, forked
  // before anything of the game has started.
  if (argc == 2 && std::string_view(argv[1]) == "--verify-jobs") {
    const std::string self = argv[0];
    return engine::runner::serveForkedRides([&self](const std::string& dir) {
      std::vector<std::string> args = {self,          "--verify-race",      dir + "/race.json",
                                       "--report",    dir + "/report.json", "--data-dir",
                                       dir + "/docs", "--temp-dir",         dir + "/tmp"};
      std::vector<char*> rideArgv;
      for (auto& a : args) rideArgv.push_back(a.data());
      rideArgv.push_back(nullptr);
      return runGame(static_cast<int>(args.size()), rideArgv.data());
    });
  }
  return runGame(argc, argv);
}
