// The level meter the generator masters with and the sound tests check
// with: known signals give the known figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assetgen/src/Levels.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<float> sine(double hz, double amplitude, double seconds, double offset = 0) {
  std::vector<float> s(size_t(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(offset + amplitude * std::sin(kTwoPi * hz * double(i) / 44100));
  return s;
}

TEST(SoundLevels, ASineMeasuresItsKnownFigures) {
  // A full-scale 1 kHz sine reads -3.01 LUFS; 20 dB down reads -23.01.
  const ag::Levels l = ag::measure(sine(1000, 0.1, 2), true);
  EXPECT_NEAR(l.lufs, -23.0, 0.2);
  EXPECT_NEAR(l.peakDb, -20.0, 0.05);
  EXPECT_NEAR(l.crestDb, 3.01, 0.05);
  EXPECT_NEAR(l.dc, 0.0, 1e-4);
  EXPECT_GT(l.mid, 0.99);
}

TEST(SoundLevels, BandsSplitAtThreeHundredHertzAndFiveKilohertz) {
  struct Case {
    double hz;
    double ag::Levels::*band;
  };
  for (const Case& c : {Case{100, &ag::Levels::low}, Case{1000, &ag::Levels::mid}, Case{9000, &ag::Levels::high}}) {
    SCOPED_TRACE(c.hz);
    EXPECT_GT(ag::measure(sine(c.hz, 0.5, 1), false).*c.band, 0.98);
  }
  // Half the energy each side of the speaker's lower edge.
  std::vector<float> mixed = sine(100, 0.3, 1);
  const std::vector<float> upper = sine(2000, 0.3, 1);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] += upper[i];
  const ag::Levels l = ag::measure(mixed, false);
  EXPECT_NEAR(l.low, 0.5, 0.03);
  EXPECT_NEAR(l.mid, 0.5, 0.03);
}

TEST(SoundLevels, ShortAndSilentSoundsAreMeasuredWithoutFault) {
  // Shorter than one 400 ms block: the whole sound is the block.
  EXPECT_NEAR(ag::measure(sine(1000, 0.1, 0.1), false).lufs, -23.0, 0.5);
  const ag::Levels quiet = ag::measure(std::vector<float>(1000, 0.0f), false);
  EXPECT_LE(quiet.lufs, -70);
  EXPECT_EQ(ag::measure({}, false).lufs, ag::Levels{}.lufs);
}

TEST(SoundLevels, MasteringRemovesDcAndLandsOnTheTarget) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    std::vector<float> s = sine(440, 0.05, 3, -0.13);
    const ag::LevelTarget target{-14.0};
    ag::master(s, target, loop, 20 * std::log10(0.93));
    const ag::Levels l = ag::measure(s, loop);
    EXPECT_NEAR(l.lufs, -14.0, 0.2);
    EXPECT_LE(std::fabs(l.dc), 0.002);
    EXPECT_LE(l.truePeakDb, 20 * std::log10(0.93) + 0.01);
    EXPECT_TRUE(ag::checkLevels(l, target).empty()) << ag::checkLevels(l, target);
    if (loop) {
      // A loop starts on a rising zero crossing.
      EXPECT_GE(s.front(), 0.0f);
      EXPECT_LT(s.back(), 0.0f);
      EXPECT_LT(s.front() - s.back(), 0.05f);
    }
  }
}

TEST(SoundLevels, MasteringHoldsLoudSoundsUnderTheCeiling) {
  // A very peaky sound cannot reach -10 LUFS by gain alone: the limiter
  // rounds the peaks off rather than letting it clip.
  std::vector<float> s(44100, 0.0f);
  for (size_t i = 0; i < s.size(); i += 4410) s[i] = 1.0f;
  ag::master(s, {-10.0}, false, 20 * std::log10(0.9));
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 0.9f);
}

TEST(SoundLevels, TruePeakReadsBetweenTheSamples) {
  // A quarter-rate sine sampled 45 degrees off its crests: every sample sits
  // at 0.707 of the wave's true height.
  std::vector<float> s(4410);
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.9 * std::sin(kTwoPi * (double(i) / 4 + 0.125)));
  const ag::Levels l = ag::measure(s, true);
  EXPECT_NEAR(l.peakDb, 20 * std::log10(0.9 * 0.7071), 0.05);
  EXPECT_NEAR(l.truePeakDb, 20 * std::log10(0.9), 0.25);
  EXPECT_LE(l.flatTop, 2);
}

TEST(SoundLevels, AClippedWaveIsFlatTopped) {
  std::vector<float> s = sine(200, 1.5, 0.5);
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  EXPECT_GT(ag::flatTopRun(s), 10);
  EXPECT_LE(ag::flatTopRun(sine(200, 0.9, 0.5)), 2);
}

TEST(SoundLevels, MasteringAHotSoundLeavesNoFlatTopAndMeetsTheTruePeakCeiling) {
  // A square-ish burst far too loud for its target: the limiter turns it
  // down smoothly instead of squaring it off at the ceiling.
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    std::vector<float> s = sine(120, 1.0, 1.0);
    for (float& v : s) v = std::clamp(v * 3.0f, -1.0f, 1.0f);
    ag::master(s, {-8.0}, loop, -2.0);
    const ag::Levels l = ag::measure(s, loop);
    EXPECT_LE(l.truePeakDb, -2.0 + 1e-3);
    EXPECT_LE(l.flatTop, ag::kMaxFlatTop);
  }
}

TEST(SoundLevels, CheckNamesWhatIsOffTarget) {
  ag::Levels l;
  l.lufs = -20;
  l.dc = 0.01;
  l.crestDb = 8;
  l.mid = 0.2;
  l.low = 0.0;
  l.truePeakDb = -0.2;
  l.flatTop = 7;
  const std::string why = ag::checkLevels(l, {-16, 1.0, 12, 0.5, 0.05});
  for (const char* part : {"loudness", "DC", "crest", "300 Hz-5 kHz", "below 300 Hz", "true peak", "flat top"})
    EXPECT_NE(why.find(part), std::string::npos) << part << " in " << why;
  EXPECT_EQ(ag::checkLevels(ag::measure(sine(1000, 0.1, 1), true), {-23, 0.5}), "");
}

}  // namespace
