#pragma once
// Measuring and mastering the sounds. The generator sets every file to a
// loudness target and prints what it measured; the tests measure the decoded
// files with the same code, so a sound that drifts off its target fails.
// Pure C++ on float samples at 44.1 kHz: no dependency beyond the standard
// library, so the tests can compile it too.
#include <string>
#include <vector>

namespace ag {

using LevelSamples = std::vector<float>;

struct Levels {
  double lufs = -100;        // integrated, K-weighted, gated loudness
  double rmsDb = -100;       // plain RMS, dBFS
  double peakDb = -100;      // sample peak, dBFS
  double truePeakDb = -100;  // between the samples too (4x oversampled), dBTP
  int flatTop = 0;           // longest run of equal 16-bit samples at the peak
  double crestDb = 0;        // peak over RMS
  double dc = 0;             // mean sample value
  double low = 0;            // share of the energy below 300 Hz
  double mid = 0;            // 300 Hz to 5 kHz: what a phone speaker plays
  double high = 0;           // above 5 kHz
};

// Where a sound must land.
struct LevelTarget {
  double lufs;                 // aim
  double lufsTolerance = 1.0;  // +- LU accepted
  double minCrestDb = 0;       // music keeps its dynamics
  double minMid = 0;           // least share between 300 Hz and 5 kHz
  double minLow = 0;           // least share below 300 Hz (the body on headphones)
};

constexpr double kMaxDc = 0.002;
// Every file, decoded, stays this far under full scale between its samples,
// and never holds its peak for more than a couple of samples (a flat top is
// a clipped wave, heard as a crackle).
constexpr double kMaxTruePeakDb = -1.0;
constexpr int kMaxFlatTop = 2;
constexpr double kMusicLufs = -16.0;
constexpr double kEffectLufs = -14.0;

// The target of a sound by key ("title", "hit", ...).
LevelTarget levelTarget(const std::string& key);

// `loop`: the sound wraps round, so windows and filters read across the joint.
Levels measure(const LevelSamples& s, bool loop);

// The highest magnitude of the signal between its samples too, read from a
// 4x oversampled copy (the usual true-peak meter); linear, not dB.
double truePeak(const LevelSamples& s, bool loop);

// The longest run of equal samples at the sound's peak, in 16 bits.
int flatTopRun(const LevelSamples& s);

// Empty when the levels meet the target, else what is wrong.
std::string checkLevels(const Levels& l, const LevelTarget& t);

// One readable line: loudness, crest, DC and the three band shares.
std::string describe(const Levels& l);

// Second-order high-pass (Butterworth). A loop is filtered round its joint.
void highPass(LevelSamples& s, double hz, bool loop);

// Removes DC and rumble, sets the loudness to the target under a true-peak
// ceiling (dBTP), and leaves loops starting on a rising zero crossing. Peaks
// over the ceiling are taken down by a smooth gain, never cut off.
void master(LevelSamples& s, const LevelTarget& t, bool loop, double ceilingDb);

// Brings the true peak under `ceiling` (linear) by a gain that follows the
// peaks smoothly (about 1.5 ms either side), with a soft knee from 85% of it.
void limitPeaks(LevelSamples& s, double ceiling, bool loop);

// Power spectrum frames for the spectrogram sheet: `bins` per frame, from
// `frames` evenly spaced windows of 2048 samples.
std::vector<std::vector<float>> spectrogram(const LevelSamples& s, int frames);

}  // namespace ag
