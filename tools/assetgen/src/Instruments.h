#pragma once
// Note renderers shared by the music and the sound effects: each returns a
// short buffer that the caller mixes in where the note falls.
#include <algorithm>

#include "Audio.h"

namespace ag {

enum class Wave { Sine, Square, Saw, Triangle, Pulse25 };

struct Envelope {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.08;
};

struct ToneSpec {
  double hz = 440;
  double seconds = 0.25;  // held time, before the release
  Wave wave = Wave::Square;
  Envelope env;
  double vibratoHz = 0, vibratoCents = 0;
  double slideToHz = 0;    // glide to this pitch over the held time (0: none)
  double cutoffHz = 0;     // one-pole low-pass (0: none)
  double detuneCents = 0;  // a second oscillator for width (0: none)
};

Samples tone(const ToneSpec& t);

// State-variable filter (trapezoidal): low, band and high outputs at once,
// stable while its frequency moves, which the sweeps need.
struct Svf {
  double a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;
  void set(double hz, double q) {
    const double g = std::tan(3.14159265358979 * std::min(hz, kRate * 0.45) / kRate);
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void run(double x) {
    const double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
  }
};

// A struck body: inharmonic partials (ratios to `hz`) with a hard attack,
// the higher ones dying faster. Bells, pot lids, clanks.
Samples struck(double hz, const std::vector<double>& ratios, double seconds, double decay);
// A plucked string (Karplus-Strong): bright attack, mellow tail.
Samples pluck(double hz, double seconds, double brightness, uint32_t seed);
// Noise through a band-pass with an exponential decay: knocks, cracks, grit.
Samples noiseBurst(double hz, double q, double seconds, double decay, uint32_t seed);
Samples kick(double punch = 1.0);
Samples snare(uint32_t seed);
Samples hat(uint32_t seed, bool open);
Samples clap(uint32_t seed);
Samples crash(uint32_t seed);

}  // namespace ag
