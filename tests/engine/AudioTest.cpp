// The mixer layer on the dummy driver: loading, channel bookkeeping over
// real (short) time, and finished events reaching the game thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Display.h"

namespace audio = engine::audio;
using namespace std::chrono_literals;

namespace {

// A mono 16-bit sine tone of the given length.
void writeWav(const std::string& path, int ms) {
  const uint32_t rate = 22050;
  const uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000;
  const uint32_t dataBytes = samples * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVE", 4);
  f.write("fmt ", 4);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>((i % 50) * 400 - 10000)));
}

// Polls until pred holds or the time runs out.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return pred();
}

struct AudioFixture : ::testing::Test {
  std::string dir;
  std::string tone;  // 100 ms
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("prtest_audio_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    tone = dir + "/tone.wav";
    writeWav(tone, 100);
    ASSERT_TRUE(audio::init(true));
  }
  void TearDown() override {
    audio::setChannelFinishedListener(nullptr);
    audio::shutdown();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace

TEST_F(AudioFixture, LoadsWholeSoundsAndRefusesMissingOnes) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(audio::durationMs(s), 100, 2);
  EXPECT_EQ(audio::loadSound(dir + "/missing.wav"), nullptr);
  EXPECT_EQ(audio::play(nullptr, -1, 0), -1);
  EXPECT_GE(audio::channelCount(), 8);
}

TEST_F(AudioFixture, ALoopingSoundSurvivesPauseAndResumeAndEndsOnlyWhenStopped) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  std::vector<int> finished;
  audio::setChannelFinishedListener([&](int ch) { finished.push_back(ch); });
  int ch = audio::play(s, -1, -1);
  ASSERT_GE(ch, 0);
  std::this_thread::sleep_for(250ms);  // past two lengths of the sound
  audio::pumpEvents();
  EXPECT_TRUE(audio::isPlaying(ch));
  EXPECT_FALSE(audio::isPaused(ch));

  audio::pause(ch);
  EXPECT_TRUE(audio::isPaused(ch));
  EXPECT_TRUE(audio::isPlaying(ch));  // paused still counts as playing
  std::this_thread::sleep_for(150ms);
  audio::resume(ch);
  EXPECT_FALSE(audio::isPaused(ch));
  std::this_thread::sleep_for(150ms);
  audio::pumpEvents();
  EXPECT_TRUE(audio::isPlaying(ch));
  EXPECT_TRUE(finished.empty());

  audio::stop(ch);
  EXPECT_FALSE(audio::isPlaying(ch));
  audio::pumpEvents();
  EXPECT_EQ(finished, std::vector<int>{ch});
}

TEST_F(AudioFixture, AFinishedChannelIsReportedOnTheGameThreadOnlyWhenPumped) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  std::vector<int> finished;
  std::thread::id calledOn;
  audio::setChannelFinishedListener([&](int c) {
    finished.push_back(c);
    calledOn = std::this_thread::get_id();
  });
  int ch = audio::play(s, -1, 0);
  ASSERT_GE(ch, 0);
  ASSERT_TRUE(waitFor([&] { return !audio::isPlaying(ch); }, 2000ms));
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(finished.empty()) << "delivered before the frame loop pumped";
  audio::pumpEvents();
  EXPECT_EQ(finished, std::vector<int>{ch});
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  audio::pumpEvents();
  EXPECT_EQ(finished.size(), 1u);  // delivered once
}

TEST_F(AudioFixture, ReservedChannelsStayOffTheFreePoolAndEventSoundsAreUntracked) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  audio::reserveChannels(2);
  std::vector<int> finished;
  audio::setChannelFinishedListener([&](int c) { finished.push_back(c); });
  std::vector<int> used;
  for (int i = 0; i < 4; ++i) {
    int ch = audio::play(s, -1, -1);
    ASSERT_GE(ch, 2);
    used.push_back(ch);
  }
  // A music slot plays on its own reserved channel when asked by number.
  EXPECT_EQ(audio::play(s, 1, -1), 1);
  audio::playEvent(s);
  audio::playEvent(s);
  std::this_thread::sleep_for(300ms);
  audio::pumpEvents();
  EXPECT_TRUE(finished.empty()) << "event sounds report nothing";
  for (int ch : used) audio::stop(ch);
  audio::stop(1);
  audio::pumpEvents();
  EXPECT_EQ(finished.size(), 5u);
}

TEST_F(AudioFixture, TheMasterScalesMixedSoundsButNotEventSounds) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  audio::setVolume(5, 0.5f);
  EXPECT_NEAR(audio::volume(5), 0.5f, 0.01f);
  audio::setVolume(5, 2.0f);
  EXPECT_FLOAT_EQ(audio::volume(5), 1.0f);
  audio::setVolume(5, 0.5f);
  ASSERT_EQ(audio::play(s, 5, -1), 5);
  audio::setMasterVolume(0.3f);
  EXPECT_FLOAT_EQ(audio::masterVolume(), 0.3f);
  EXPECT_NEAR(audio::effectiveVolume(5), 0.15f, 0.01f);
  EXPECT_NEAR(audio::volume(5), 0.5f, 0.01f);

  audio::playEvent(s);
  int eventChannel = -1;
  for (int ch = 0; ch < audio::channelCount(); ++ch)
    if (ch != 5 && audio::isPlaying(ch)) eventChannel = ch;
  ASSERT_GE(eventChannel, 0);
  EXPECT_NEAR(audio::effectiveVolume(eventChannel), 1.0f, 0.01f);

  // The same channel used for a mixed sound afterwards is scaled again.
  audio::stop(eventChannel);
  ASSERT_EQ(audio::play(s, eventChannel, 0), eventChannel);
  EXPECT_NEAR(audio::effectiveVolume(eventChannel), 0.3f, 0.01f);
  audio::setMasterVolume(1.0f);
  EXPECT_NEAR(audio::effectiveVolume(5), 0.5f, 0.01f);

  // Bad channels are ignored.
  audio::setVolume(-1, 0.2f);
  audio::pause(-1);
  audio::stop(999);
  EXPECT_FALSE(audio::isPlaying(999));
}

TEST_F(AudioFixture, WithEveryFreeChannelBusyAPlayIsRefused) {
  auto s = audio::loadSound(tone);
  ASSERT_NE(s, nullptr);
  audio::reserveChannels(2);
  std::vector<int> got;
  for (int i = 2; i < audio::channelCount(); ++i) got.push_back(audio::play(s, -1, -1));
  EXPECT_EQ(std::count(got.begin(), got.end(), -1), 0);
  EXPECT_EQ(audio::play(s, -1, 0), -1);
  audio::playEvent(s);  // nowhere to play: dropped
  EXPECT_FALSE(audio::isPlaying(0));
  EXPECT_FALSE(audio::isPlaying(1));
  EXPECT_EQ(audio::play(s, 0, 0), 0) << "a reserved channel asked by number still plays";
  audio::reserveChannels(0);
}

TEST(AudioClosed, EveryCallIsASafeNoOpWithoutADevice) {
  audio::shutdown();
  ASSERT_FALSE(audio::isInitialized());
  EXPECT_EQ(audio::loadSound("audios/title.mp3"), nullptr);
  EXPECT_EQ(audio::play(nullptr, 0, -1), -1);
  EXPECT_EQ(audio::channelCount(), 0);
  audio::pause(0);
  audio::resume(0);
  audio::stop(0);
  audio::reserveChannels(2);
  EXPECT_FALSE(audio::isPlaying(0));
  audio::pumpEvents();
}

TEST(AudioClosed, SoundsHeldPastShutdownAreHarmless) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("prtest_audio_held_" + std::to_string(::getpid()) + ".wav")).string();
  writeWav(path, 50);
  ASSERT_TRUE(audio::init(true));
  auto s = audio::loadSound(path);
  ASSERT_NE(s, nullptr);
  ASSERT_GE(audio::play(s, -1, -1), 0);
  audio::shutdown();
  EXPECT_EQ(audio::play(s, -1, 0), -1);
  s.reset();
  std::filesystem::remove(path);
}

// The generated game sounds decode through the same path the game uses.
TEST(AudioAssets, EveryGeneratedSoundLoadsWholeRelativeToTheAssetRoot) {
  const std::string root = PEDALRUSH_BUILD_DIR;
  if (!std::filesystem::exists(root + "/audios/title.mp3")) GTEST_SKIP() << "generated sounds not built yet";
  const std::string oldRoot = engine::assetRoot();
  engine::setAssetRoot(root);
  ASSERT_TRUE(audio::init(true));
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/audios")) {
    if (!entry.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(entry.path(), root).string();
    auto s = audio::loadSound(rel);
    ASSERT_NE(s, nullptr) << rel;
    EXPECT_GT(audio::durationMs(s), 10) << rel;
    ++loaded;
  }
  EXPECT_GE(loaded, 5);
  auto title = audio::loadSound("audios/title.mp3");
  int ch = audio::play(title, 0, -1);
  EXPECT_EQ(ch, 0);
  EXPECT_TRUE(audio::isPlaying(0));
  audio::shutdown();
  engine::setAssetRoot(oldRoot);
}

TEST_F(AudioFixture, BackgroundDecodingGivesTheSameSoundAndAnEarlyPlayWaitsForIt) {
  auto whole = audio::loadSound(tone);
  auto later = audio::loadSoundInBackground(tone);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(audio::loadSoundInBackground(dir + "/missing.wav"), nullptr);
  // Asked for at once: the play waits for its own decoding, then plays.
  const int ch = audio::play(later, -1, 0);
  EXPECT_GE(ch, 0);
  EXPECT_TRUE(audio::isPlaying(ch));
  EXPECT_NEAR(audio::durationMs(later), audio::durationMs(whole), 1);
  audio::waitForBackgroundDecoding();
  EXPECT_GE(audio::decodedBytes(), 4000u);
  audio::stop(ch);
}

// A run nobody listens to decodes a sound only at its first use: a file
// gone between the load and the use is not heard then, where one decoded
// ahead still is; a sound used is the same as one decoded ahead. A new
// device decodes ahead again.
TEST_F(AudioFixture, DecodingOnFirstUseWaitsForTheUseAndGivesTheSameSound) {
  const std::string doomed = dir + "/doomed.wav";
  auto loadThenLose = [&] {
    writeWav(doomed, 100);
    auto s = audio::loadSoundInBackground(doomed);
    audio::waitForBackgroundDecoding();
    std::filesystem::remove(doomed);
    return s;
  };
  auto whole = audio::loadSound(tone);
  audio::decodeOnFirstUse(true);
  auto measured = audio::loadSoundInBackground(tone);
  auto played = audio::loadSoundInBackground(tone);
  auto lost = loadThenLose();
  ASSERT_NE(measured, nullptr);
  ASSERT_NE(played, nullptr);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(audio::durationMs(lost), 0);  // never decoded: its file went first
  EXPECT_EQ(audio::durationMs(measured), audio::durationMs(whole));
  const int ch = audio::play(played, -1, 0);
  EXPECT_GE(ch, 0);
  EXPECT_TRUE(audio::isPlaying(ch));
  EXPECT_EQ(audio::durationMs(played), audio::durationMs(whole));
  audio::stop(ch);

  audio::shutdown();
  ASSERT_TRUE(audio::init(true));
  auto kept = loadThenLose();
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(audio::durationMs(kept), 100, 2);  // decoded ahead, before its file went
}

// The generated title music streams and closes its loop without a gap: the
// samples after the last one are the first ones again.
TEST(AudioAssets, StreamedMusicLoopsSeamlessly) {
  const std::string root = PEDALRUSH_BUILD_DIR;
  if (!std::filesystem::exists(root + "/audios/title.mp3")) GTEST_SKIP() << "generated sounds not built yet";
  const std::string oldRoot = engine::assetRoot();
  engine::setAssetRoot(root);
  ASSERT_TRUE(audio::init(true));
  auto music = audio::openMusic("audios/title.mp3");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(audio::isStreamed(music));
  EXPECT_EQ(audio::openMusic("audios/none.mp3"), nullptr);
  const double ms = audio::durationMs(music);
  ASSERT_GT(ms, 1000);
  EXPECT_EQ(audio::decodedBytes(), 0u);  // nothing decoded until it plays

  auto reader = audio::readStream(music);
  ASSERT_NE(reader, nullptr);
  const size_t frameBytes = 4;  // the dummy device: 16-bit stereo at the file's rate
  const size_t pass = static_cast<size_t>(ms * 44.1 + 0.5) * frameBytes;
  std::vector<uint8_t> pcm(pass * 2 + 65536);
  for (size_t at = 0; at < pcm.size(); at += 4096)
    audio::readStreamBytes(*reader, pcm.data() + at, static_cast<int>(std::min<size_t>(4096, pcm.size() - at)));
  // Sound from the first block on, and the whole second pass equals the first.
  EXPECT_TRUE(std::any_of(pcm.begin(), pcm.begin() + 8192, [](uint8_t b) { return b != 0; }));
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + static_cast<long>(pass), pcm.begin() + static_cast<long>(pass)));
  EXPECT_FALSE(std::equal(pcm.begin(), pcm.begin() + 8192, pcm.begin() + static_cast<long>(pass) - 4096));

  // Played on its slot, it is the channel's like any sound.
  const int ch = audio::play(music, 0, -1);
  EXPECT_EQ(ch, 0);
  EXPECT_TRUE(audio::isPlaying(0));
  audio::pause(0);
  EXPECT_TRUE(audio::isPaused(0));
  audio::resume(0);
  audio::stop(0);
  EXPECT_FALSE(audio::isPlaying(0));
  audio::shutdown();
  engine::setAssetRoot(oldRoot);
}
