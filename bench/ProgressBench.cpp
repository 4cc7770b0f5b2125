// Costs of the progress work that runs during play: a full save (on every
// change), the once-a-second life check and a sound-effect play.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "BenchGame.h"
#include "engine/platform/Platform.h"
#include "progress/LifeTimer.h"
#include "progress/SaveData.h"
#include "ui/AudioManager.h"

namespace {

// Redirects the documents directory to a temporary folder and the time to a fake clock. Both are
// in place before SaveData::init runs, so loading and saving stay away from a player's own files.
struct Folder {
  Folder() {
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    path = std::filesystem::temp_directory_path() / ("pedalrush-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    engine::setDocumentsDir(path.string());
    clock = std::make_shared<engine::FakeClock>(engine::makeLocalTime(2026, 12, 22, 18, 0, 0) * 1000);
    engine::setClock(clock);
    SaveData::init();
  }
  ~Folder() {
    // With an error code a failed removal is ignored; an exception leaving the destructor would
    // end the process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
  std::shared_ptr<engine::FakeClock> clock;
};

void BM_SaveDataSave(benchmark::State& state) {
  Folder f;
  int gems = 0;
  for (auto _ : state) {
    // A new gem count each pass, so no save repeats the previous data.
    SaveData::setLotGemNum(++gems);
    benchmark::DoNotOptimize(SaveData::save());
  }
}
BENCHMARK(BM_SaveDataSave);

void BM_LifeTimerTick(benchmark::State& state) {
  Folder f;
  SaveData::setLife(3);
  SaveData::setLifeTime(engine::now() - 100);  // mid-interval: a tick, no save
  // Nothing in the loop moves the fake clock, so each pass checks the same moment.
  for (auto _ : state) LifeTimer::check();
}
BENCHMARK(BM_LifeTimerTick);

class NullMixer : public AudioManager::Backend {
 public:
  void reserveChannels(int) override {}
  bool load(const std::string&) override { return true; }
  // A requested channel is returned as it is. A negative one takes the next of 2 to 31 in turn:
  // the first call gives 2, the thirtieth 31, the one after that 2 again.
  int play(const std::string&, int channel, int) override { return channel >= 0 ? channel : 2 + (n_++ % 30); }
  void playEvent(const std::string&) override {}
  void pause(int) override {}
  void resume(int) override {}
  void stop(int) override {}
  bool isPlaying(int) override { return true; }
  bool isPaused(int) override { return false; }
  void setMasterVolume(float) override {}
  void setChannelFinishedListener(std::function<void(int)>) override {}

 private:
  int n_ = 0;
};

void BM_PlaySE(benchmark::State& state) {
  Folder f;
  // Set before init, so the start-up calls already reach the silent mixer.
  AudioManager::setBackend(std::make_shared<NullMixer>());
  AudioManager::init();
  for (auto _ : state) AudioManager::playSE("jump1");
  restartBenchGame();  // the next benchmark hears the engine's mixer again
}
BENCHMARK(BM_PlaySE);

}  // namespace
