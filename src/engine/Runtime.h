#pragma once
// The frame loop and the runner's options.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One line of an --input script. Frames count from 0: the events of frame F
// run at the start of the frame in which frameCount() == F.
struct ScriptEvent {
  enum class Kind { Tap, Down, Move, Up, Key, Suspend, Resume, Clock, Screenshot, Quit };
  int64_t frame = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;  // tap, down, move, up
  std::string arg;     // key name (back, volumeup, volumedown) or screenshot path
  double seconds = 0;  // clock +SECONDS
  int line = 0;        // line in the script, from 1
};
// Parses a whole script; blank lines and lines starting with "#" are skipped.
// Lines are bytes: a control character (NUL among them) or anything after a
// number refuses the line. On the first bad line returns nullopt and an
// error naming that line, cut to a readable length.
std::optional<std::vector<ScriptEvent>> parseInputScript(const std::string& text, const std::string& fileName,
                                                         std::string* error);

// The farthest a --course-preview may draw: its picture is ten pixels a
// metre, 480 high.
inline constexpr double kMaxPreviewDistance = 5000;
// A window's side, --window's and a replay's, in pixels.
inline constexpr int kMinWindowSide = 64, kMaxWindowSide = 8192;

struct Options {
  bool daily = false;                 // --daily: straight into today's Daily Race
  std::string raceReplay;             // --race-replay FILE: the race replay, written at the claim
  std::string verifyRace;             // --verify-race FILE: ride it headless and report
  std::optional<std::string> server;  // --server URL (empty: offline), kept in desktop.json
  std::string dataDir, tempDir;
  bool headless = false;
  bool draw = false;              // with headless: draw every frame
  std::optional<int64_t> frames;  // quit after N frames
  std::optional<uint64_t> seed;
  std::optional<std::string> clock;
  std::string platform = "desktop";
  std::string inputFile;
  std::string screenshot;
  std::string scene;
  bool autoplay = false;
  // With autoplay: every run of at least this many metres is shared once
  // from its result dialog (the desktop's video share).
  std::optional<int> autoplayShare;
  int64_t exportFrom = 0;                 // --export-from F: the video starts at runner frame F
  std::optional<int> runs;                // with autoplay: recorded runs to play, then quit
  std::optional<int64_t> autoplayMetres;  // with autoplay: the autopilot lets go of a race past this
  std::string report;
  std::string coursePreview;
  double distance = 0;
  bool debugPhysics = false;
  bool debugNotifications = false;
  std::optional<bool> fullscreen;         // --fullscreen / --windowed, over the remembered choice
  int windowWidth = 0, windowHeight = 0;  // --window WxH: the window's size (headless: the screen's shape)
  std::string record;                     // --record FILE
  std::string replay;                     // --replay FILE
  std::string exportVideo;                // --export-video FILE.mp4 (with --replay)
  std::string tracePhysics;               // --trace-physics FILE: a line a physics step
  std::vector<ScriptEvent> script;        // the --input script, read and checked
};

// Parses argv (and reads and checks the --input script, and that each
// output can be written where asked). On a bad option or script returns
// nullopt with a message in *error; the runner exits with 2.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);
const Options& options();
// Text edited in a browser's own input over the game's field: `deletes`
// backspaces, then the text typed, recorded as the keys and text they are.
void typeText(const std::string& text, int deletes);
// The browser input's Enter.
void submitText();
// The device's back key, from a browser's back gesture.
void pressBackKey();

// Whether a restart (engine::requestRestart) brings the game straight back:
// in the browser, and natively for a player's own window only. A headless,
// scripted, replayed, autoplayed or otherwise instrumented run ends instead,
// as it was asked to (starting it again would repeat it); a phone's system
// starts the app again itself.
bool restartsInPlaceFor(const Options& opt);

// The frame rate the display runs at: exactly "30" in the file gives 30;
// anything else, or no file, gives 60.
int frameRateFromFile(const std::string& path);
// The file's own answer: exactly "30" or "60", else none (the one parse of fps.txt).
std::optional<int> frameRateSettingFromFile(const std::string& path);

struct Replay;
// Plays a replay in the next init and run: its documents (in a folder of its
// own unless --data-dir says where), frame rate, clock and inputs.
void playReplay(const Replay& r);

// Opens the window (or the offscreen renderer), fonts, audio. Reads fps.txt
// from the documents folder first and fixes the frame rate.
bool init(const Options& opt);
void shutdown();
// Ends a headless process at once: the game state is torn down and every
// file write finished (saves, the replay's documents folder goes), then the
// process leaves without unwinding the platform (audio thread, renderer,
// libraries' exit handlers), which the system takes back anyway. Builds
// with the address sanitizer shut down in order instead, so their leak
// check still runs. Returns only in those builds.
void endHeadlessProcess(int code);

// One whole frame in the fixed order: input events, audio events, due timers,
// per-frame listeners, physics step and body sync, tweens, sprites, post-frame
// hooks, render, deferred scene change; then logic time moves one frame on.
void runFrame();
// Runs frames until quit, --frames or exit; returns the exit code. In the
// browser it hands the loop to the browser and never returns.
int run();
// The browser's loop: how many whole game frames a screen refresh runs, for
// the time since the last refresh, carrying the part of a frame still owed.
// At most kMaxFramesPerRefresh, so a slow device slows down instead of
// spiralling; a fast screen does not speed the game up.
inline constexpr int kMaxFramesPerRefresh = 4;
int framesDue(double& owedMs, double elapsedMs, int framesPerSecond);

namespace detail {
// The pieces of run() the browser's loop (BrowserLoop.cpp) drives itself:
// one frame, drawn or not; whether the run is over; its end (screenshot,
// recording, report) and exit code.
void stepFrame(bool present);
bool loopDone();
int finishRun();
void runInBrowser();  // emscripten only; never returns
}  // namespace detail
void requestQuit(int code = 0);

// The game goes away (window unfocused or minimised, script "suspend") and
// comes back. Away, a frame runs no logic and moves no logic time: the
// runner only looks for the way back; sounds hold and go on at return.
void suspend();
void resume();
bool isSuspended();
// Passes of the frame loop so far, away ones included (frameCount() is logic
// frames only). Script lines and --frames count these.
int64_t runnerFrames();

// F11 and Alt+Enter: the window becomes desktop fullscreen or back, and the
// choice is remembered for the next launch.
void toggleFullscreen();

// Logic-only frame for tests: no input polling and no drawing.
void runLogicFrame();

// Time a test driver (the autopilot behind --autoplay) spent inside this
// frame's logic. It is no part of the game's own work: the report's
// update_us leaves it out and gives it on its own as driver_us.
// cpuMicros: the same stretch in the thread's own CPU time (threadCpuMicros).
void addDriverMicros(int64_t micros, int64_t cpuMicros = 0);
int64_t driverMicrosThisFrame();
int64_t driverCpuMicrosThisFrame();
// The calling thread's CPU time: what a frame cost, however busy the machine.
// A system call (half a microsecond here): read only while frames are timed.
int64_t threadCpuMicros();
// Whether frame times are kept (a report was asked for).
bool framesTimed();
// The driver's work this frame in its own units (the autopilot's bounded
// look ahead counts what it rides), reported as driver_work: a budget of
// work rather than of time keeps a seeded race the same on every machine.
void addDriverWork(int64_t units);
int64_t driverWorkThisFrame();

// Sets up the engine for unit tests without a window: the given frame rate,
// time at 0, random seed 1, a FakeClock at 2026-01-05 12:00:00 local (a
// Monday), desktop platform, an empty stage with its scene layer, fonts ready
// for measuring, and fresh documents and temp folders of this process's own
// (removed again by resetForTests). Assets come from assetRoot when given;
// tests are built with PEDALRUSH_BUILD_DIR, which is then the default; else
// the PEDALRUSH_ASSET_ROOT environment variable, else the binary's folder.
#ifdef PEDALRUSH_BUILD_DIR
#define PEDALRUSH_DEFAULT_TEST_ASSETS PEDALRUSH_BUILD_DIR
#else
#define PEDALRUSH_DEFAULT_TEST_ASSETS ""
#endif
void initForTests(int fps = 60, const std::string& assetRoot = PEDALRUSH_DEFAULT_TEST_ASSETS);
// Tears down the scene, the stage, every timer, tween and listener, and the
// pending local notifications.
void resetForTests();

// Saves the current frame as a PNG (renders it if needed).
bool saveScreenshot(const std::string& path);
// Full-resolution capture of the logical screen into the temp directory.
bool captureScreen(const std::string& fileName);

// Report: subsystems add their sections, written with --report at exit.
void setReportSection(const std::string& key, std::function<nlohmann::json()> fn);
// The report as it would be written now.
nlohmann::json buildReport();

// Called at the end of every runner frame, away ones too, once the frame is
// drawn (a video export takes its picture and sound there).
void setFrameSink(std::function<void()> fn);

// One hook run with each frame's input, before its timers: what a player
// would do then, played by a driver (a race replay's taps). nullptr clears it.
using FrameHook = std::function<void()>;
void setInputHook(FrameHook fn);

// Hooks that run after the logic of each frame (autopilot, soak checks).
void addPostFrameHook(FrameHook fn);

}  // namespace engine
