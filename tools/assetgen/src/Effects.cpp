// The sound effects. One-shots fade in and out so they never click; the
// loops are rendered a little long and their tail is crossfaded over their
// head, so the sound runs on seamlessly when the mixer repeats it.
#include <cmath>
#include <functional>
#include <random>

#include "Instruments.h"

namespace ag {

namespace {
constexpr double kTwoPi = 6.283185307179586;

size_t secs(double s) {
  return size_t(s * kRate);
}

// Turns a buffer of loopLen + fade samples into a seamless loop of loopLen.
void closeLoop(Samples& s, size_t loopLen) {
  const size_t fade = s.size() - loopLen;
  for (size_t i = 0; i < fade; ++i) {
    double t = double(i) / double(fade);
    float a = float(std::sin(t * kTwoPi / 4)), b = float(std::cos(t * kTwoPi / 4));
    s[i] = s[i] * a + s[loopLen + i] * b;
  }
  s.resize(loopLen);
}

Samples finish(Samples s, float peak = 0.85f) {
  fadeEdges(s, 64, secs(0.01));
  normalize(s, peak);
  return s;
}

// A jump: a springy upward glide. `step` 0, 1, 2 for the first, second and
// third jump of a combo: each starts higher, sweeps further and adds a
// sparkle on top, so a combo climbs audibly.
Samples jump(int step) {
  static const double kFrom[3] = {330, 494, 740}, kTo[3] = {740, 1175, 1976};
  const double from = kFrom[step], to = kTo[step];
  const double glide = 0.09 + 0.02 * step;
  Samples s(secs(glide + 0.22 + 0.06 * step));
  ToneSpec t;
  t.hz = from;
  t.slideToHz = to;
  t.seconds = glide;
  t.wave = Wave::Triangle;
  t.env = {0.002, 0.06, 0.7, 0.09};
  mixInto(s, tone(t), 0, 0.8f, false);
  ToneSpec edge = t;
  edge.wave = Wave::Square;
  edge.cutoffHz = 3500;
  mixInto(s, tone(edge), 0, 0.25f, false);
  // A little air rushing past, rising with the pitch.
  Samples air(secs(glide + 0.05));
  Noise nz(uint32_t(91 + step));
  Svf f;
  for (size_t i = 0; i < air.size(); ++i) {
    const double k = double(i) / double(air.size());
    f.set(1500 + 2500 * k + 800 * step, 2.0);
    f.run(nz.next());
    air[i] = float(f.band * std::sin(M_PI * k));
  }
  mixInto(s, air, 0, 0.18f, false);
  // The top of the jump: one blip per jump of the combo so far.
  for (int k = 0; k < step; ++k) {
    ToneSpec b;
    b.hz = to * (k == 0 ? 1.26 : 1.5);
    b.seconds = 0.04;
    b.wave = Wave::Square;
    b.env = {0.001, 0.03, 0.5, 0.05};
    b.cutoffHz = 6000;
    mixInto(s, tone(b), secs(glide + 0.045 * k), 0.3f, false);
  }
  return finish(s, 0.7f);
}

// Bumping into something: a dull thud, a wooden crack and a tinny rattle,
// falling in pitch (the classic cartoon "bonk").
Samples hit() {
  Samples s(secs(0.45));
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += (80 + 140 * std::exp(-t * 30)) / kRate;
    s[i] = float(std::sin(kTwoPi * ph) * std::exp(-t * 16) * 0.7);
  }
  mixInto(s, noiseBurst(1700, 1.4, 0.2, 35, 7), 0, 3.5f, false);
  mixInto(s, noiseBurst(3600, 2.5, 0.08, 60, 8), 0, 1.2f, false);
  // "Bonk": a hollow knock sliding down.
  ToneSpec b;
  b.hz = 720;
  b.slideToHz = 380;
  b.seconds = 0.12;
  b.wave = Wave::Square;
  b.env = {0.001, 0.05, 0.4, 0.08};
  b.cutoffHz = 2500;
  mixInto(s, tone(b), secs(0.004), 0.45f, false);
  mixInto(s, struck(610, {1, 1.93, 2.87, 4.1}, 0.4, 14), secs(0.006), 0.25f, false);
  // A 3 ms onset: still a hit, but the MP3 encoder no longer overshoots it.
  fadeEdges(s, secs(0.003), 0);
  return finish(s, 0.9f);
}

Samples arpeggio(const std::vector<int>& notes, double stepSec, double holdLast, Wave w, float gain) {
  Samples s(secs(stepSec * double(notes.size()) + holdLast + 0.4));
  for (size_t k = 0; k < notes.size(); ++k) {
    ToneSpec t;
    t.hz = midiHz(notes[k]);
    t.seconds = (k + 1 == notes.size()) ? holdLast : stepSec * 1.2;
    t.wave = w;
    t.env = {0.003, 0.1, 0.5, 0.2};
    t.vibratoHz = 6;
    t.vibratoCents = (k + 1 == notes.size()) ? 15 : 0;
    t.cutoffHz = 6000;
    mixInto(s, tone(t), secs(stepSec * double(k)), gain, false);
    ToneSpec b = t;
    b.hz *= 2;
    b.wave = Wave::Sine;
    mixInto(s, tone(b), secs(stepSec * double(k)), gain * 0.3f, false);
  }
  return s;
}

Samples start() {
  return finish(arpeggio({72, 76, 79, 84}, 0.07, 0.35, Wave::Square, 0.5f));
}

Samples lot() {
  // A quick drum roll, then a bright bell.
  Samples s(secs(1.3));
  for (int k = 0; k < 14; ++k) mixInto(s, snare(uint32_t(k + 3)), secs(0.04 * k), 0.15f + 0.03f * float(k), false);
  Samples bell = arpeggio({84, 91, 96}, 0.05, 0.6, Wave::Triangle, 0.6f);
  mixInto(s, bell, secs(0.58), 1.0f, false);
  mixInto(s, crash(5), secs(0.58), 0.25f, false);
  return finish(s);
}

Samples result() {
  Samples s = arpeggio({67, 72, 76, 79, 76, 79, 84}, 0.1, 0.6, Wave::Pulse25, 0.5f);
  Samples drums(s.size());
  for (int k = 0; k < 6; ++k) mixInto(drums, snare(uint32_t(k + 40)), secs(0.1 * k), 0.25f, false);
  mixInto(drums, kick(), secs(0.6), 0.6f, false);
  mixInto(drums, crash(9), secs(0.6), 0.3f, false);
  mixInto(s, drums, 0, 1.0f, false);
  return finish(s);
}

Samples jumpramp() {
  // A spring board: a thump, then a metal spring twanging upwards with a
  // fast wobble, and its zing on top.
  Samples s(secs(0.55));
  double ph = 0;
  Svf body;
  body.set(1400, 1.2);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double hz = 260 + 700 * t / 0.55 + 90 * std::sin(kTwoPi * 24 * t) * std::exp(-t * 5);
    ph += hz / kRate;
    double fr = ph - std::floor(ph);
    // A bright saw, softened by a band-pass that follows the pitch.
    double saw = 2 * fr - 1;
    body.set(hz * 3, 1.0);
    body.run(saw);
    double env = std::exp(-t * 5) * std::min(1.0, t * 1500);
    s[i] = float((0.55 * std::sin(kTwoPi * ph) + 0.9 * body.band) * env);
  }
  Samples thump(secs(0.12));
  double tp = 0;
  for (size_t i = 0; i < thump.size(); ++i) {
    double t = double(i) / kRate;
    tp += (70 + 90 * std::exp(-t * 40)) / kRate;
    thump[i] = float(std::sin(kTwoPi * tp) * std::exp(-t * 30));
  }
  mixInto(s, thump, 0, 0.6f, false);
  mixInto(s, noiseBurst(6500, 3, 0.25, 14, 12), 0, 0.9f, false);
  mixInto(s, struck(1900, {1, 2.4, 3.7}, 0.4, 9), secs(0.01), 0.12f, false);
  return finish(s);
}

Samples cannon() {
  // A sharp report, the boom under it, a ringing barrel and falling debris.
  Samples s(secs(0.95));
  Noise nz(21);
  OnePole lp2;
  lp2.lowpass(250);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += (45 + 110 * std::exp(-t * 14)) / kRate;
    double boom = std::sin(kTwoPi * ph) * std::exp(-t * 6) * 0.5;
    double rumble = lp2.lp(nz.next()) * std::exp(-t * 4) * 0.7;
    s[i] = float(boom + rumble);
  }
  mixInto(s, noiseBurst(1200, 0.7, 0.5, 11, 22), 0, 5.2f, false);
  mixInto(s, noiseBurst(2800, 1.2, 0.1, 45, 23), 0, 2.0f, false);
  mixInto(s, struck(420, {1, 2.32, 3.9, 5.4}, 0.8, 6), secs(0.005), 0.25f, false);
  std::mt19937 rng(24);
  for (int k = 0; k < 14; ++k) {
    double at = 0.12 + 0.55 * double(rng() % 1000) / 1000.0;
    mixInto(s, noiseBurst(2000 + double(rng() % 2500), 6, 0.03, 120, uint32_t(30 + k)), secs(at),
            0.9f * float(std::exp(-at * 3)), false);
  }
  softClip(s, 1.4f);
  return finish(s, 0.9f);
}

// --- loops ------------------------------------------------------------------

Samples crowLoop() {
  const size_t len = secs(1.6), fade = secs(0.05);
  Samples s(len + fade);
  Noise nz(33);
  // Two hoarse caws: a buzzy saw with a falling pitch, through a nasal band.
  for (double startAt : {0.1, 0.75}) {
    Samples caw(secs(0.32));
    OnePole lp, hp;
    lp.lowpass(2200);
    hp.lowpass(500);
    double ph = 0;
    for (size_t i = 0; i < caw.size(); ++i) {
      double t = double(i) / kRate;
      double hz = 520 - 260 * t / 0.32;
      ph += hz / kRate;
      double saw = 2 * (ph - std::floor(ph)) - 1 + 0.4 * nz.next();
      double a = std::sin(M_PI * t / 0.32);
      caw[i] = float(hp.hp(lp.lp(float(saw))) * a);
    }
    mixInto(s, caw, secs(startAt), 1.0f, false);
  }
  // A hoarse throat: the caws' tops rounded in the synth, so the master
  // need not hold back the whole loop for them.
  normalize(s, 1.0f);
  softClip(s, 1.6f);
  closeLoop(s, len);
  return s;
}

Samples propellerLoop() {
  // Whirring blades: noise chopped at the blade rate, with a low buzz.
  // 1.0 s holds a whole number of chops and buzz cycles.
  const size_t len = secs(1.0), fade = secs(0.05);
  Samples s(len + fade);
  Noise nz(44);
  OnePole lp;
  lp.lowpass(1800);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double chop = 0.5 + 0.5 * std::sin(kTwoPi * 24 * t);
    double buzz = std::sin(kTwoPi * 96 * t) * 0.3;
    s[i] = float(lp.lp(nz.next()) * (0.3 + chop * chop) * 1.5 + buzz);
  }
  closeLoop(s, len);
  return s;
}

Samples motorLoop() {
  // A small two-stroke engine: firing pulses (the low body) exciting the
  // rasp of the exhaust and a tinny casing, where a phone speaker plays.
  const size_t len = secs(0.5), fade = secs(0.03);
  Samples s(len + fade);
  Noise nz(55);
  OnePole lp;
  lp.lowpass(400);
  Svf rasp, casing;
  rasp.set(950, 3);
  casing.set(2300, 5);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += 36.0 / kRate;
    double frac = ph - std::floor(ph);
    double pulse = std::exp(-frac * 9);
    double kickOfFire = (0.4 + 0.6 * std::exp(-frac * 10)) * (1 + 0.6 * nz.next());
    rasp.run(kickOfFire);
    casing.run(kickOfFire);
    double body = lp.lp(float(pulse - 0.25)) + std::sin(kTwoPi * 72 * t) * 0.15;
    s[i] = float(0.5 * body + 1.7 * rasp.band + 0.9 * casing.band);
  }
  // The exhaust is driven into saturation: that grit is the engine's voice
  // on a small speaker (the master only turns peaks down, it adds none).
  normalize(s, 2.0f);
  softClip(s, 1.5f);
  closeLoop(s, len);
  return s;
}

Samples rockLoop() {
  // A rock slide: rumbling earth, stones knocking and grit pattering down.
  const size_t len = secs(2.0), fade = secs(0.1);
  Samples s(len + fade);
  Noise nz(66);
  OnePole lp;
  lp.lowpass(160);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    s[i] = float(lp.lp(nz.next()) * (2.4 + 0.8 * std::sin(kTwoPi * 1.5 * t)));
  }
  // Stones: short resonant knocks at many pitches, some heavy with a thud.
  std::mt19937 rng(67);
  for (int k = 0; k < 26; ++k) {
    double at = 2.0 * double(rng() % 1000) / 1000.0;
    double hz = 450 + double(rng() % 1800);
    float g = 0.5f + 0.5f * float(rng() % 100) / 100.0f;
    mixInto(s, noiseBurst(hz, 9, 0.08, 55, uint32_t(100 + k)), secs(at), 3.0f * g, false);
    if (k % 5 == 0) mixInto(s, kick(0.4), secs(at), 0.35f * g, false);
  }
  for (int k = 0; k < 40; ++k) {
    double at = 2.0 * double(rng() % 1000) / 1000.0;
    mixInto(s, noiseBurst(3000 + double(rng() % 2000), 4, 0.02, 200, uint32_t(200 + k)), secs(at), 0.8f, false);
  }
  closeLoop(s, len);
  return s;
}

Samples donabeLoop() {
  // The magic pot: its clay lid knocked ("kon"), a bright chime struck over
  // it, and bubbles popping up between the strokes.
  const size_t len = secs(2.0), fade = secs(0.08);
  Samples s(len + fade);
  const std::vector<double> clay = {1, 2.76, 5.1, 8.2};
  for (double at : {0.0, 1.0}) mixInto(s, struck(at == 0 ? 392 : 330, clay, 0.7, 9), secs(at), 0.7f, false);
  for (double at : {0.0, 1.0}) mixInto(s, noiseBurst(2500, 2, 0.03, 150, uint32_t(at * 10 + 5)), secs(at), 0.8f, false);
  // The chime answers on the off beats: a rising triad.
  static const int kChime[4] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k)
    mixInto(s, struck(midiHz(kChime[k]), {1, 2.0, 3.01}, 0.6, 7), secs(0.5 * k + 0.25), 0.22f, false);
  std::mt19937 rng(77);
  for (int k = 0; k < 16; ++k) {
    double at = 0.125 * k + 0.06;
    ToneSpec b;
    b.hz = 300 + double(rng() % 500);
    b.slideToHz = b.hz * 2.2;
    b.seconds = 0.04;
    b.wave = Wave::Sine;
    b.env = {0.001, 0.02, 0.6, 0.03};
    mixInto(s, tone(b), secs(at), 0.35f, true);
  }
  closeLoop(s, len);
  return s;
}

SoundDef effect(const std::string& key, bool eventOnAndroid, bool loop, std::function<Samples()> fn) {
  SoundDef d;
  d.key = key;
  d.loop = loop;
  d.synth = std::move(fn);
  d.files = {"audios/android/" + key + (eventOnAndroid ? ".wav" : ".mp3"), "audios/ios/" + key + ".mp3"};
  return d;
}

}  // namespace

std::vector<SoundDef> effectList() {
  std::vector<SoundDef> out;
  // Jumps climb: each later jump of a combo sounds higher.
  out.push_back(effect("jump1", true, false, [] { return jump(0); }));
  out.push_back(effect("jump2", true, false, [] { return jump(1); }));
  out.push_back(effect("jump3", true, false, [] { return jump(2); }));
  out.push_back(effect("hit", true, false, hit));
  out.push_back(effect("start", true, false, start));
  out.push_back(effect("lot", true, false, lot));
  out.push_back(effect("result", true, false, result));
  out.push_back(effect("jumpramp", true, false, jumpramp));
  out.push_back(effect("cannon", true, false, cannon));
  out.push_back(effect("crow", false, true, crowLoop));
  out.push_back(effect("propeller", false, true, propellerLoop));
  out.push_back(effect("motor", false, true, motorLoop));
  out.push_back(effect("rock", false, true, rockLoop));
  out.push_back(effect("donabe", false, true, donabeLoop));
  return out;
}

}  // namespace ag
