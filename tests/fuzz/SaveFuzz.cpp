// Fuzz target for the save loader: whatever the file holds, a start on it
// runs every clock-driven rule, saves, and leaves a file that loads again
// with both sections. Built with clang's libFuzzer; see tests/fuzz/run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "app/Notification.h"
#include "engine/Runtime.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "meta/LoginBonusDialog.h"
#include "progress/LifeTimer.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "progress/Session.h"
#include "services/ServiceWiring.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Each input is a start of its own: a fresh Game, wired as the app wires it.
std::unique_ptr<Game> g_game;
std::shared_ptr<engine::FakeClock> g_clock;
fs::path g_dir;
engine::GroupPtr g_layer;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "save fuzz: %s\n", what);
  std::abort();
}

// Both sections present as objects: what every later start relies on.
void requireWhole(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) fail("saved text does not parse into an object");
  if (!j.contains("main") || !j["main"].is_object()) fail("no \"main\" section");
  if (!j.contains("tobrel") || !j["tobrel"].is_object()) fail("no \"tobrel\" section");
}

void writePlain(const fs::path& p, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) fail("cannot write the input file");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

uint64_t hashOf(const uint8_t* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A zone with summer time, so the notification delays cross changes.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  engine::initForTests(60, PEDALRUSH_BUILD_DIR);
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  g_dir = base / ("pedalrush-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(g_dir);
  engine::setDocumentsDir(g_dir.string());
  engine::setTempDir(g_dir.string());
  g_clock = std::make_shared<engine::FakeClock>();
  engine::setClock(g_clock);
  g_layer = engine::newGroup(&engine::stage());
  std::atexit([] {
    g_game.reset();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(g_dir, ec)) fs::remove_all(e.path(), ec);
  g_game.reset();
  g_game = std::make_unique<Game>();
  ServiceWiring::install();
  engine::notifications::cancelAll();

  // The clock comes from the input too: mostly around now, sometimes a dead
  // clock at the epoch, sometimes far off in either direction.
  const uint64_t h = hashOf(data, size);
  int64_t start = engine::makeLocalTime(2026, 12, 23, 12, 0, 0);
  switch (h % 4) {
    case 0:
      start += static_cast<int64_t>((h >> 8) % (800 * 86400)) - 400 * 86400;
      break;
    case 1:
      start = static_cast<int64_t>((h >> 8) % 86400);
      break;
    case 2:
      start += static_cast<int64_t>((h >> 8) % (int64_t{160} * 365 * 86400)) - int64_t{60} * 365 * 86400;
      break;
    default:
      start += static_cast<int64_t>((h >> 8) % (14 * 86400));
      break;
  }
  g_clock->set(start);

  const fs::path save = g_dir / SaveData::FILE_NAME;
  // The last input's saves land off the game thread: done before this one's file goes down.
  engine::flushBackgroundWrites();
  writePlain(save, data, size);

  // Start-up as the game does it.
  if (!SaveData::load()) {
    SaveData::init();
    SaveData::save();
  }
  Session::start();
  LifeTimer::check();
  LoginBonusDialog::payIfDue(*g_layer, {});
  engine::runLogicFrame();
  LifeTimer::useLife();
  (void)LifeTimer::getString();
  (void)SaveData::getPlayerName();
  (void)SaveData::getTobrelUID();

  // Away for a day and a bit, then back.
  Session::suspend();
  Notification::scheduleOnSuspend();
  g_clock->advance(86400 + 3600 + static_cast<int64_t>(h % 7200));
  Session::resume();
  LifeTimer::check();
  // A second bonus replaces a dialog still showing.
  LoginBonusDialog::payIfDue(*g_layer, {});
  engine::runLogicFrame();
  (void)LifeTimer::getString();

  if (!SaveData::save()) fail("save failed");
  const auto written = engine::readFile(save.string());
  if (!written) fail("saved file cannot be read");
  requireWhole(*written);
  const json inMemory = SaveData::object();

  // The next start reads the file into a fresh Progress.
  Progress next;
  ProgressBinding nextBinding{next};
  if (!SaveData::load()) fail("the game's own save does not load");
  if (SaveData::object() != inMemory) fail("the save does not read back as it was written");
  requireWhole(SaveData::object().dump());
  return 0;
}
