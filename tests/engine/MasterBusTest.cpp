// The master bus: the game's own music and effects, summed at full volume
// as a busy moment of a race sums them, come out under -1 dBTP, measured
// with the asset generator's meter; a quiet mix passes untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assetgen/src/Levels.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MasterBus.h"

namespace audio = engine::audio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kBuild = PEDALRUSH_BUILD_DIR;

double db(double linear) {
  return linear > 0 ? 20 * std::log10(linear) : -200;
}

// The worst true peak of either side of an interleaved stereo stream.
double stereoTruePeakDb(const std::vector<float>& lr) {
  double worst = 0;
  for (size_t c = 0; c < 2; ++c) {
    std::vector<float> side(lr.size() / 2);
    for (size_t i = 0; i < side.size(); ++i) side[i] = lr[2 * i + c];
    worst = std::max(worst, ag::truePeak(side, false));
  }
  return db(worst);
}

struct BusFixture : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(audio::init(true)); }
  void TearDown() override {
    audio::setCapture(nullptr);
    audio::shutdown();
  }
  // A sound's samples as the mixer holds them, as floats.
  std::vector<float> samples(const std::string& rel, int* channels) {
    auto s = audio::loadSound((kBuild / rel).string());
    const int16_t* data = nullptr;
    size_t frames = 0;
    if (!s || !audio::pcm(s, &data, &frames)) return {};
    *channels = audio::outputChannels();
    std::vector<float> out(frames * size_t(*channels));
    for (size_t i = 0; i < out.size(); ++i) out[i] = data[i] / 32768.0f;
    return out;
  }
};

const char* const kLoudEffects[] = {"audios/ios/hit.mp3", "audios/ios/cannon.mp3", "audios/ios/jumpramp.mp3",
                                    "audios/ios/result.mp3", "audios/ios/crow.mp3"};

}  // namespace

TEST_F(BusFixture, MusicAndEffectsAtFullVolumeStayUnderMinusOneDbtp) {
  int ch = 0;
  std::vector<float> mix = samples("audios/pazuno2.mp3", &ch);
  ASSERT_FALSE(mix.empty());
  ASSERT_EQ(ch, 2);
  mix.resize(std::min(mix.size(), size_t(2 * 44100 * 8)));  // eight seconds
  // Effects on top of the music every 200 ms, two or three at a time, the
  // motor all along: a stomp on a ramp under a cannon's shot.
  std::vector<float> motor = samples("audios/ios/motor.mp3", &ch);
  ASSERT_FALSE(motor.empty());
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += motor[i % motor.size()];
  size_t k = 0;
  for (size_t at = 0; at < mix.size() / 2; at += 8820, ++k) {
    for (size_t e = 0; e < 2 + k % 2; ++e) {
      std::vector<float> fx = samples(kLoudEffects[(k + e) % 5], &ch);
      ASSERT_FALSE(fx.empty());
      for (size_t i = 0; i < fx.size() && 2 * at + i < mix.size(); ++i) mix[2 * at + i] += fx[i];
    }
  }
  // Without the bus this mix goes well over full scale.
  ASSERT_GT(stereoTruePeakDb(mix), 0.0);

  audio::MasterBus bus(2, audio::MasterBus::headroomGain());
  bus.process(mix.data(), mix.size() / 2);
  EXPECT_LE(stereoTruePeakDb(mix), -1.0);
  // And in 16 bits, as the device takes it.
  std::vector<int16_t> pcm(mix.size());
  std::vector<float> again = samples("audios/pazuno2.mp3", &ch);
  again.resize(mix.size());
  for (size_t i = 0; i < again.size(); ++i) pcm[i] = int16_t(std::clamp(again[i] * 3.0f, -1.0f, 0.9999f) * 32767);
  audio::MasterBus device(2, 1.0f);
  device.process(pcm.data(), pcm.size() / 2);
  std::vector<float> back(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) back[i] = pcm[i] / 32768.0f;
  EXPECT_LE(stereoTruePeakDb(back), -1.0);
}

TEST_F(BusFixture, AQuietMixOnlyLosesTheHeadroomAndComesOutLate) {
  std::vector<float> in(2 * 4410);
  for (size_t i = 0; i < in.size() / 2; ++i)
    in[2 * i] = in[2 * i + 1] = float(0.1 * std::sin(6.283185307179586 * 440 * double(i) / 44100));
  std::vector<float> out = in;
  audio::MasterBus bus(2, 0.5f);
  bus.process(out.data(), out.size() / 2);
  EXPECT_FLOAT_EQ(bus.lastGain(), 1.0f);
  const size_t d = audio::MasterBus::LOOKAHEAD;
  for (size_t i = d; i < in.size() / 2; i += 97) EXPECT_NEAR(out[2 * i], 0.5f * in[2 * (i - d)], 1e-6f) << i;
  for (size_t i = 0; i < d; ++i) EXPECT_EQ(out[2 * i], 0.0f);
}

// What reaches the device while the game's loudest sounds play together on
// the mixer at full volume (the dummy driver still pulls the mix in real
// time).
TEST_F(BusFixture, TheDeviceMixOfALoudMomentStaysUnderMinusOneDbtp) {
  std::mutex m;
  std::vector<float> captured;
  audio::setCapture([&](const int16_t* s, size_t frames, int channels) {
    std::lock_guard<std::mutex> lock(m);
    for (size_t f = 0; f < frames; ++f) {
      captured.push_back(s[f * size_t(channels)] / 32768.0f);
      captured.push_back(s[f * size_t(channels) + (channels > 1 ? 1 : 0)] / 32768.0f);
    }
  });
  auto music = audio::loadSound((kBuild / "audios/pazuno2.mp3").string());
  auto motor = audio::loadSound((kBuild / "audios/ios/motor.mp3").string());
  ASSERT_TRUE(music && motor);
  audio::play(music, -1, -1);
  audio::play(motor, -1, -1);
  std::vector<audio::SoundPtr> fx;
  for (const char* f : kLoudEffects) fx.push_back(audio::loadSound((kBuild / f).string()));
  for (int round = 0; round < 8; ++round) {
    for (int e = 0; e < 3; ++e) audio::play(fx[size_t(round + e) % fx.size()], -1, 0);
    std::this_thread::sleep_for(150ms);
  }
  std::this_thread::sleep_for(200ms);
  audio::setCapture(nullptr);
  std::lock_guard<std::mutex> lock(m);
  ASSERT_GT(captured.size(), size_t(2 * 44100 / 2)) << "the device pulled under half a second";
  double peak = 0;
  for (float v : captured) peak = std::max(peak, double(std::fabs(v)));
  EXPECT_GT(db(peak), -12.0) << "silent";
  EXPECT_LE(stereoTruePeakDb(captured), -1.0);
}
