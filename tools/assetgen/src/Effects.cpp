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

Samples jump(double from, double to) {
  ToneSpec t;
  t.hz = from;
  t.slideToHz = to;
  t.seconds = 0.11;
  t.wave = Wave::Square;
  t.env = {0.002, 0.05, 0.6, 0.06};
  t.cutoffHz = 5000;
  Samples s = tone(t);
  ToneSpec h = t;
  h.hz = from * 2;
  h.slideToHz = to * 2;
  h.wave = Wave::Sine;
  mixInto(s, tone(h), 0, 0.35f, false);
  return finish(s, 0.7f);
}

Samples hit() {
  Samples s(secs(0.3));
  Noise nz(7);
  OnePole lp;
  lp.lowpass(2500);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += (90 + 160 * std::exp(-t * 25)) / kRate;
    s[i] = float(std::sin(kTwoPi * ph) * std::exp(-t * 14) + lp.lp(nz.next()) * std::exp(-t * 30) * 1.2);
  }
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
  // A spring: a wobbling rise.
  Samples s(secs(0.45));
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double hz = 180 + 500 * t / 0.45 + 60 * std::sin(kTwoPi * 22 * t) * std::exp(-t * 4);
    ph += hz / kRate;
    s[i] = float((std::sin(kTwoPi * ph) + 0.3 * std::sin(2 * kTwoPi * ph)) * std::exp(-t * 5));
  }
  return finish(s);
}

Samples cannon() {
  Samples s(secs(0.9));
  Noise nz(21);
  OnePole lp, lp2;
  lp.lowpass(900);
  lp2.lowpass(300);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += (40 + 120 * std::exp(-t * 12)) / kRate;
    double boom = std::sin(kTwoPi * ph) * std::exp(-t * 5);
    double blast = lp.lp(nz.next()) * std::exp(-t * 7) * 2.0;
    double rumble = lp2.lp(nz.next()) * std::exp(-t * 3) * 2.5;
    s[i] = float(boom + blast + rumble);
  }
  softClip(s, 1.8f);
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
  closeLoop(s, len);
  normalize(s, 0.8f);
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
  normalize(s, 0.7f);
  return s;
}

Samples motorLoop() {
  // A small two-stroke engine: a pulse train at the firing rate, filtered.
  const size_t len = secs(0.5), fade = secs(0.03);
  Samples s(len + fade);
  Noise nz(55);
  OnePole lp;
  lp.lowpass(1200);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    ph += 36.0 / kRate;
    double frac = ph - std::floor(ph);
    double pulse = std::exp(-frac * 9) * (1 + 0.3 * nz.next());
    double hum = std::sin(kTwoPi * 72 * t) * 0.25;
    s[i] = float(lp.lp(float(pulse + hum)));
  }
  // Remove the pulse train's DC so the loop sits around zero.
  double mean = 0;
  for (float x : s) mean += x;
  mean /= double(s.size());
  for (float& x : s) x -= float(mean);
  closeLoop(s, len);
  normalize(s, 0.75f);
  return s;
}

Samples rockLoop() {
  // Rumbling earth with rocks clattering now and then.
  const size_t len = secs(2.0), fade = secs(0.1);
  Samples s(len + fade);
  Noise nz(66);
  OnePole lp;
  lp.lowpass(160);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    s[i] = float(lp.lp(nz.next()) * (3.0 + std::sin(kTwoPi * 1.5 * t)));
  }
  for (double at : {0.15, 0.62, 0.9, 1.4, 1.75}) {
    Samples knock = kick(0.4);
    mixInto(s, knock, secs(at), 0.5f, false);
    Samples cl = snare(uint32_t(at * 100));
    mixInto(s, cl, secs(at + 0.02), 0.25f, false);
  }
  closeLoop(s, len);
  normalize(s, 0.8f);
  return s;
}

Samples donabeLoop() {
  // The magic pot: bubbling pops rising in pitch over a shimmering chord.
  const size_t len = secs(2.0), fade = secs(0.08);
  Samples s(len + fade);
  for (int k = 0; k < 3; ++k) {
    ToneSpec t;
    static const int kChord[3] = {72, 76, 79};
    t.hz = midiHz(kChord[k]);
    t.seconds = 2.2;
    t.wave = Wave::Triangle;
    t.env = {0.01, 0.1, 1.0, 0.01};
    t.vibratoHz = 6;
    t.vibratoCents = 25;
    mixInto(s, tone(t), 0, 0.12f, false);
  }
  std::mt19937 rng(77);
  for (int k = 0; k < 16; ++k) {
    double at = 0.125 * k;
    ToneSpec b;
    b.hz = 300 + double(rng() % 500);
    b.slideToHz = b.hz * 2.2;
    b.seconds = 0.05;
    b.wave = Wave::Sine;
    b.env = {0.002, 0.02, 0.6, 0.03};
    mixInto(s, tone(b), secs(at), 0.5f, true);
  }
  closeLoop(s, len);
  normalize(s, 0.75f);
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
  out.push_back(effect("jump1", true, false, [] { return jump(440, 880); }));
  out.push_back(effect("jump2", true, false, [] { return jump(587, 1175); }));
  out.push_back(effect("jump3", true, false, [] { return jump(784, 1568); }));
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
