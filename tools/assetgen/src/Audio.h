#pragma once
// Sound synthesis and encoding. Everything is mono, 44.1 kHz float in
// [-1, 1] until it is written out as 16-bit WAV or MP3.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

constexpr int kRate = 44100;
using Samples = std::vector<float>;

// One sound and the files it is written to (paths relative to the build dir).
struct SoundDef {
  std::string key;
  bool loop = false;  // rendered so its end runs straight into its start
  int kbps = 96;
  std::function<Samples()> synth;
  std::vector<std::string> files;  // ".wav" or ".mp3" by extension
};

std::vector<SoundDef> musicList();
std::vector<SoundDef> effectList();

// Encoders. The MP3 carries a LAME info frame with the encoder delay and
// padding, so a gapless decoder returns exactly the samples given.
std::vector<uint8_t> encodeMp3(const Samples& s, int kbps);
std::vector<uint8_t> encodeWav(const Samples& s);
// Back to samples (encoder delay and padding kept): to measure what a
// player will hear.
Samples decodeMp3(const std::vector<uint8_t>& mp3);

// --- synthesis helpers -------------------------------------------------------
double midiHz(double note);
// Deterministic white noise in [-1, 1].
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state / 2147483648.0f) - 1.0f;
  }
};
// One-pole filters for a little colour.
struct OnePole {
  float a = 0, z = 0;
  void lowpass(double hz) { a = float(1.0 - std::exp(-2.0 * 3.14159265358979 * hz / kRate)); }
  float lp(float x) { return z += a * (x - z); }
  float hp(float x) { return x - lp(x); }
};
// Adds `src` into `dst` at `offset`, wrapping past the end when `wrap`
// (so tails of notes near the loop point sound at the loop's start).
void mixInto(Samples& dst, const Samples& src, size_t offset, float gain, bool wrap);
// Ramps the first and last `n` samples (one-shot sounds: no click).
void fadeEdges(Samples& s, size_t inSamples, size_t outSamples);
// Soft limiter to keep the mix inside [-1, 1].
void softClip(Samples& s, float drive);
void normalize(Samples& s, float peak);

}  // namespace ag
