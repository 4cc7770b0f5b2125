#pragma once
// Note renderers shared by the music and the sound effects: each returns a
// short buffer that the caller mixes in where the note falls.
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
Samples kick(double punch = 1.0);
Samples snare(uint32_t seed);
Samples hat(uint32_t seed, bool open);
Samples clap(uint32_t seed);
Samples crash(uint32_t seed);

}  // namespace ag
