// The five music loops. Each is composed from a style of its own: tempo,
// key, chord progression, lead instrument, groove, bass line and
// accompaniment, with a generated melody in phrases (A A' B A''). Everything
// is mixed into a buffer of exactly the loop's length with note tails
// wrapping round to the start, so the last sample runs straight into the
// first. The mix is left open (no clipping): the drums stand out of it, and
// the mastering stage sets the loudness.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "Instruments.h"

namespace ag {

namespace {

enum class Lead { Chip, Brass, Flute, Pluck, Mallet };
enum class Groove { Shuffle, FourFloor, Rock, Break, Samba };
enum class BassLine { Walking, Octave, RootFifth, Sync, Samba };
enum class Comp { Piano, Stabs, Pad, Arp, Offbeat };

// Each loop has its own tempo, key, lead, groove, bass line and
// accompaniment, chosen for where it plays.
struct Style {
  std::string key;
  double bpm;
  int bars;  // a multiple of 4
  int root;  // MIDI note of the key's tonic (lead octave)
  bool minor;
  std::vector<int> progression;  // scale degree of each bar's chord, cycled
  Lead lead;
  Groove groove;
  BassLine bass;
  Comp comp;
  int density;   // melody rhythm: 0 long notes, 1 eighths, 2 sixteenth runs
  double swing;  // delay of the off eighth, as a share of an eighth
  uint32_t seed;
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// A small room round the lead: parallel feedback combs into two allpasses
// (Schroeder), computed round the loop. Each filter runs over the buffer
// twice so that its state at the start is what the end of the loop leaves,
// and the reverb tail wraps into the start like everything else.
Samples loopReverb(const Samples& x) {
  const size_t n = x.size();
  Samples wet(n, 0.0f);
  const size_t combs[4] = {1557, 1617, 1491, 1422};
  const float feedback = 0.72f;
  Samples y(n, 0.0f);
  for (size_t d : combs) {
    std::fill(y.begin(), y.end(), 0.0f);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) y[i] = x[i] + feedback * y[(i + n - d) % n];
    for (size_t i = 0; i < n; ++i) wet[i] += y[i] * 0.25f;
  }
  for (size_t d : {size_t(225), size_t(556)}) {
    const float g = 0.5f;
    Samples in = wet;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        size_t j = (i + n - d) % n;
        wet[i] = -g * in[i] + in[j] + g * wet[j];
      }
  }
  // Darken it so it sits behind the dry line.
  OnePole lp;
  lp.lowpass(4500);
  for (int pass = 0; pass < 2; ++pass)
    for (float& v : wet) v = lp.lp(v);
  return wet;
}

struct Composer {
  const Style& st;
  Samples mix, leadBus;
  double stepSec;  // one sixteenth
  std::mt19937 rng;

  explicit Composer(const Style& s) : st(s), rng(s.seed) {
    stepSec = 60.0 / st.bpm / 4.0;
    mix.assign(size_t(std::lround(st.bars * 16 * stepSec * kRate)), 0.0f);
    leadBus.assign(mix.size(), 0.0f);
  }

  // Sample position of a sixteenth step; the off eighth is pushed late by
  // the swing.
  size_t at(int step) const {
    double t = step * stepSec;
    if (((step % 4) + 4) % 4 == 2) t += st.swing * 2 * stepSec;
    return size_t(std::lround(t * kRate));
  }

  // Loops repeat the same notes and hits many times; render each once.
  std::map<std::vector<double>, Samples> toneCache;
  const Samples& cachedTone(const ToneSpec& t) {
    std::vector<double> key{t.hz,          t.seconds,   double(int(t.wave)), t.env.attack, t.env.decay, t.env.sustain,
                            t.env.release, t.vibratoHz, t.vibratoCents,      t.slideToHz,  t.cutoffHz,  t.detuneCents};
    auto it = toneCache.find(key);
    if (it == toneCache.end()) it = toneCache.emplace(std::move(key), tone(t)).first;
    return it->second;
  }
  std::map<int, Samples> drumCache;
  // Drum hits come in a few variants (by seed) so repeats still differ a little.
  const Samples& drum(int kind, uint32_t seed) {
    int key = kind * 16 + int(seed % 4);
    auto it = drumCache.find(key);
    if (it != drumCache.end()) return it->second;
    Samples s;
    switch (kind) {
      case 0:
        s = kick();
        break;
      case 1:
        s = kick(0.5);
        break;
      case 2:
        s = snare(seed % 4 + 1);
        break;
      case 3:
        s = clap(seed % 4 + 11);
        break;
      case 4:
        s = hat(seed % 4 + 21, false);
        break;
      case 5:
        s = hat(seed % 4 + 31, true);
        break;
      case 7: {
        // A rim click: the snare's crack without its body.
        s = snare(seed % 4 + 51);
        s.resize(s.size() / 3);
        OnePole hp;
        hp.lowpass(1500);
        for (float& v : s) v = hp.hp(v);
        break;
      }
      case 8: {
        // A surdo: deep and round.
        s = Samples(size_t(0.4 * kRate));
        double ph = 0;
        for (size_t i = 0; i < s.size(); ++i) {
          double t = double(i) / kRate;
          ph += (90 + 40 * std::exp(-t * 20)) / kRate;
          s[i] = float(std::sin(6.283185307179586 * ph) * std::exp(-t * 7) * std::min(1.0, t * 2000));
        }
        break;
      }
      default:
        s = crash(seed % 4 + 41);
        break;
    }
    return drumCache.emplace(key, std::move(s)).first->second;
  }
  int pick(int n) { return int(rng() % uint32_t(n)); }

  // MIDI note of scale degree d (may run past an octave either way).
  int note(int degree, int octaveShift = 0) const {
    const int* sc = st.minor ? kMinor : kMajor;
    int oct = (degree >= 0) ? degree / 7 : -((6 - degree) / 7);
    int idx = degree - oct * 7;
    return st.root + 12 * (oct + octaveShift) + sc[idx];
  }
  int chordAt(int bar) const { return st.progression[size_t(bar) % st.progression.size()]; }

  // The kick and the bass are kept modest: their weight on the meter is
  // small but on the peaks large, and the loops keep room for their beats.
  void hit(int kind, int step, float gain, uint32_t seed = 0) {
    mixInto(mix, drum(kind, seed), at(step), kind == 0 ? 0.75f * gain : gain, true);
  }

  void drums() {
    for (int bar = 0; bar < st.bars; ++bar) {
      const bool fill = (bar % 8) == 7;
      for (int s = 0; s < 16; ++s) {
        const int step = bar * 16 + s;
        const uint32_t seed = uint32_t(step * 7919 + 17);
        switch (st.groove) {
          case Groove::Shuffle:
            // Light and laid back: kick on one and three, a rim on the
            // backbeat, a swung shaker.
            if (s == 0 || s == 8 || (s == 14 && bar % 2 == 1)) hit(0, step, s == 0 ? 0.8f : 0.6f);
            if (s == 4 || s == 12) hit(7, step, 0.55f, seed);
            if (s % 2 == 0) hit(4, step, s % 4 == 0 ? 0.09f : 0.13f, seed + 5);
            if (fill && s >= 12 && s % 2 == 0) hit(7, step, 0.3f, seed + 3);
            break;
          case Groove::FourFloor:
            if (s % 4 == 0) hit(0, step, 0.9f);
            if (s == 4 || s == 12) {
              hit(3, step, 0.5f, seed);
              hit(2, step, 0.25f, seed + 1);
            }
            if (s % 4 == 2) hit(5, step, 0.14f, seed + 5);
            if (s % 2 == 1) hit(4, step, 0.05f, seed + 6);
            if (fill && s >= 12) hit(2, step, 0.15f + 0.08f * float(s - 12), seed + 3);
            break;
          case Groove::Rock:
            if (s == 0 || s == 8 || s == 10 || (s == 14 && bar % 2 == 1)) hit(0, step, 0.9f);
            if (s == 4 || s == 12) hit(2, step, 0.7f, seed);
            if (s % 2 == 0) hit(4, step, s % 4 == 0 ? 0.12f : 0.08f, seed + 5);
            if (fill && s >= 8 && s % 2 == 0) hit(2, step, 0.2f + 0.06f * float(s - 8), seed + 3);
            break;
          case Groove::Break:
            // Broken: the kick dodges the grid, ghost snares in between.
            if (s == 0 || s == 6 || s == 10 || (s == 13 && bar % 4 == 3)) hit(0, step, 0.9f);
            if (s == 4 || s == 12) hit(2, step, 0.65f, seed);
            if (s == 7 || s == 15) hit(2, step, 0.12f, seed + 2);
            hit(4, step, s % 4 == 2 ? 0.1f : 0.045f, seed + 5);
            if (fill && s >= 12) hit(2, step, 0.2f + 0.1f * float(s - 12), seed + 3);
            break;
          case Groove::Samba:
            // A carnival: surdo answering the kick, tamborim figure, rolling hats.
            if (s % 4 == 0) hit(0, step, 0.75f);
            if (s == 4 || s == 12) hit(8, step, 0.8f);
            if (s == 0 || s == 3 || s == 6 || s == 10 || s == 12) hit(7, step, 0.3f, seed);
            if (s == 4 || s == 12) hit(3, step, 0.35f, seed + 1);
            hit(4, step, s % 2 == 0 ? 0.08f : 0.05f, seed + 5);
            if (fill && s >= 8) hit(2, step, 0.15f + 0.05f * float(s - 8), seed + 3);
            break;
        }
      }
      if (bar % 8 == 0 && st.groove != Groove::Shuffle) hit(6, bar * 16, 0.14f, uint32_t(bar + 99));
    }
  }

  // Bass notes are short and plucked, so the low end breathes between them.
  void bassNote(int midi, int step, double steps, float gain, Wave w, double cutoff) {
    ToneSpec t;
    t.hz = midiHz(midi);
    t.seconds = stepSec * steps;
    t.wave = w;
    t.env = {0.004, 0.12, 0.45, 0.05};
    t.cutoffHz = cutoff;
    mixInto(mix, cachedTone(t), at(step), 0.8f * gain, true);
  }

  void bass() {
    for (int bar = 0; bar < st.bars; ++bar) {
      const int chord = chordAt(bar), next = chordAt(bar + 1);
      const int r = note(chord, -2), third = note(chord + 2, -2), fifth = note(chord + 4, -2);
      const int b = bar * 16;
      switch (st.bass) {
        case BassLine::Walking: {
          // Root, third, fifth, and a step into the next chord.
          const int nr = note(next, -2);
          const int walk[4] = {r, third, fifth, nr > fifth ? nr - 1 : nr + 1};
          for (int q = 0; q < 4; ++q) bassNote(walk[q], b + q * 4, 3.2, 0.55f, Wave::Triangle, 900);
          break;
        }
        case BassLine::Octave:
          for (int e = 0; e < 8; ++e) bassNote(e % 2 ? r + 12 : r, b + e * 2, 1.4, 0.3f, Wave::Saw, 800);
          break;
        case BassLine::RootFifth: {
          const int line[8] = {r, r, fifth, r, r, fifth, third, fifth};
          for (int e = 0; e < 8; ++e) bassNote(line[e], b + e * 2, 1.6, 0.45f, Wave::Square, 600);
          break;
        }
        case BassLine::Sync: {
          const int steps[7] = {0, 3, 6, 8, 10, 12, 14};
          const int notes[7] = {r, r, r + 12, r, fifth, r + 12, fifth};
          for (int k = 0; k < 7; ++k) bassNote(notes[k], b + steps[k], 1.5, 0.42f, Wave::Saw, 1000);
          break;
        }
        case BassLine::Samba: {
          const int steps[6] = {0, 3, 4, 8, 11, 12};
          const int notes[6] = {r, r, fifth, r, r + 12, fifth};
          for (int k = 0; k < 6; ++k) bassNote(notes[k], b + steps[k], 1.2, 0.45f, Wave::Triangle, 1200);
          break;
        }
      }
    }
  }

  void chordTone(int midi, int step, double steps, Wave w, Envelope env, double cutoff, float gain, double detune = 0) {
    ToneSpec t;
    t.hz = midiHz(midi);
    t.seconds = stepSec * steps;
    t.wave = w;
    t.env = env;
    t.cutoffHz = cutoff;
    t.detuneCents = detune;
    mixInto(mix, cachedTone(t), at(step), gain, true);
  }

  std::map<std::pair<int, int>, Samples> struckCache;
  // An electric-piano or bell note: struck partials, cached by pitch and length.
  const Samples& bell(int midi, double seconds, bool bright) {
    const auto key = std::make_pair(midi * 2 + (bright ? 1 : 0), int(seconds * 1000));
    auto it = struckCache.find(key);
    if (it != struckCache.end()) return it->second;
    Samples s = bright ? struck(midiHz(midi), {1, 2.0, 3.0, 4.16, 5.43}, seconds, 5)
                       : struck(midiHz(midi), {1, 2.0, 3.0}, seconds, 3.5);
    fadeEdges(s, 0, std::min(s.size(), size_t(0.05 * kRate)));
    return struckCache.emplace(key, std::move(s)).first->second;
  }

  void chords() {
    for (int bar = 0; bar < st.bars; ++bar) {
      const int d = chordAt(bar), b = bar * 16;
      const int notes[3] = {note(d, -1), note(d + 2, -1), note(d + 4, -1)};
      switch (st.comp) {
        case Comp::Piano:
          // Charleston: on the one and the and of two.
          for (int s : {0, 6})
            for (int n : notes) mixInto(mix, bell(n, stepSec * (s == 0 ? 6 : 10), false), at(b + s), 0.07f, true);
          break;
        case Comp::Stabs:
          for (int s = 2; s < 16; s += 4)
            for (int n : notes) chordTone(n, b + s, 0.9, Wave::Square, {0.003, 0.05, 0.4, 0.04}, 2600, 0.04f);
          break;
        case Comp::Pad:
          for (int n : notes) chordTone(n, b, 16 - 0.3, Wave::Saw, {0.15, 0.4, 0.6, 0.3}, 1400, 0.045f, 9);
          break;
        case Comp::Arp:
          for (int s = 0; s < 16; ++s) {
            static const int kOrder[4] = {0, 1, 2, 1};
            chordTone(notes[kOrder[s % 4]] + 12, b + s, 0.5, Wave::Triangle, {0.002, 0.04, 0.3, 0.05}, 0, 0.06f);
          }
          break;
        case Comp::Offbeat:
          // Bright bells on every off eighth.
          for (int s = 2; s < 16; s += 4)
            for (int n : notes) mixInto(mix, bell(n + 12, stepSec * 1.5, true), at(b + s), 0.04f, true);
          break;
      }
    }
  }

  struct Note {
    int step, len, degree;
  };

  // A four-bar phrase: chord tones on strong beats, steps in between.
  std::vector<Note> phrase(int firstBar, int startDegree) {
    using Rhythms = std::vector<std::vector<std::pair<int, int>>>;
    static const Rhythms kLong = {
        {{0, 4}, {4, 4}, {8, 8}},
        {{0, 6}, {6, 2}, {8, 4}, {12, 4}},
        {{0, 8}, {8, 4}, {12, 4}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 8}},
    };
    static const Rhythms kEighths = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
        {{0, 6}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
    };
    static const Rhythms kRuns = {
        {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 2}, {10, 1}, {11, 1}, {12, 2}, {14, 2}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 3}, {11, 1}, {12, 4}},
        {{0, 3}, {3, 1}, {4, 2}, {6, 1}, {7, 1}, {8, 2}, {10, 2}, {12, 1}, {13, 1}, {14, 2}},
    };
    const Rhythms& kRhythms = st.density == 0 ? kLong : st.density == 2 ? kRuns : kEighths;
    std::vector<Note> out;
    int deg = startDegree;
    for (int b = 0; b < 4; ++b) {
      const auto& rh = kRhythms[size_t(pick(int(kRhythms.size())))];
      int chord = chordAt(firstBar + b);
      for (auto [s, len] : rh) {
        if (b == 3 && s >= 12) {
          // Phrase end: land on the chord root and hold; the note before
          // gives way so the lead never plays two notes at once.
          if (!out.empty() && out.back().step + out.back().len > b * 16 + 12)
            out.back().len = std::max(1, b * 16 + 12 - out.back().step);
          out.push_back({b * 16 + 12, 4, chord + 7 * ((deg - chord + 3) / 7)});
          break;
        }
        if (s % 8 == 0) {
          // Nearest chord tone to where the line is.
          int best = deg, bestDist = 99;
          for (int k = -1; k <= 2; ++k)
            for (int ct : {0, 2, 4}) {
              int cand = chord + ct + 7 * k;
              int dist = std::abs(cand - deg) + pick(2);
              if (dist < bestDist) bestDist = dist, best = cand;
            }
          deg = best;
        } else {
          static const int kMoves[6] = {-2, -1, -1, 1, 1, 2};
          deg += kMoves[pick(6)];
        }
        deg = std::clamp(deg, 0, 11);
        out.push_back({b * 16 + s, len, deg});
      }
    }
    return out;
  }

  std::map<std::pair<int, int>, Samples> leadCache;
  // One lead note of `steps` sixteenths, in the style's instrument.
  const Samples& leadNote(int midi, int steps) {
    const auto key = std::make_pair(midi, steps);
    auto it = leadCache.find(key);
    if (it != leadCache.end()) return it->second;
    const double hz = midiHz(midi), held = stepSec * steps * 0.85;
    Samples s;
    switch (st.lead) {
      case Lead::Chip: {
        ToneSpec t;
        t.hz = hz;
        t.seconds = held;
        t.wave = Wave::Square;
        t.env = {0.004, 0.08, 0.6, 0.05};
        t.vibratoHz = 6;
        t.vibratoCents = steps >= 4 ? 22 : 0;
        t.cutoffHz = 5000;
        s = tone(t);
        break;
      }
      case Lead::Brass: {
        // Two detuned saws through a filter that opens on the attack.
        const size_t n = size_t((held + 0.08) * kRate);
        s.assign(n, 0.0f);
        Svf f;
        double p1 = 0, p2 = 0.3;
        for (size_t i = 0; i < n; ++i) {
          const double t = double(i) / kRate;
          const double vib = std::pow(2.0, 12 * std::sin(6.283185307179586 * 5 * t) * std::min(1.0, t / 0.3) / 1200);
          p1 += hz * vib / kRate;
          p2 += hz * vib * 1.006 / kRate;
          p1 -= std::floor(p1);
          p2 -= std::floor(p2);
          const double saw = (2 * p1 - 1) + (2 * p2 - 1);
          f.set(700 + 2800 * std::exp(-t * 9) + 900, 0.9);
          f.run(saw);
          double a = std::min(1.0, t / 0.03);
          if (t > held) a *= std::max(0.0, 1 - (t - held) / 0.08);
          s[i] = float(0.5 * f.low * a);
        }
        break;
      }
      case Lead::Flute: {
        // A sine with a touch of its octave and a breathy chiff.
        const size_t n = size_t((held + 0.1) * kRate);
        s.assign(n, 0.0f);
        Noise nz(uint32_t(midi * 31 + steps));
        Svf breath;
        breath.set(hz * 2, 3);
        double ph = 0;
        for (size_t i = 0; i < n; ++i) {
          const double t = double(i) / kRate;
          const double vib = std::pow(2.0, 18 * std::sin(6.283185307179586 * 5 * t) * std::min(1.0, t / 0.25) / 1200);
          ph += hz * vib / kRate;
          ph -= std::floor(ph);
          breath.run(nz.next());
          double a = std::min(1.0, t / 0.04);
          if (t > held) a *= std::max(0.0, 1 - (t - held) / 0.1);
          const double chiff = std::exp(-t * 30);
          s[i] = float(a * (std::sin(6.283185307179586 * ph) + 0.18 * std::sin(4 * 3.14159265358979 * ph) +
                            (0.12 + 0.5 * chiff) * breath.band));
        }
        break;
      }
      case Lead::Pluck: {
        s = pluck(hz, held + 0.25, 0.35, uint32_t(midi * 7 + 1));
        fadeEdges(s, 0, size_t(0.25 * kRate));
        for (float& v : s) v *= 0.9f;
        break;
      }
      case Lead::Mallet: {
        s = struck(hz, {1, 3.93, 9.3}, std::max(held, 0.12) + 0.2, 7);
        fadeEdges(s, 0, size_t(0.06 * kRate));
        for (float& v : s) v *= 0.9f;
        break;
      }
    }
    return leadCache.emplace(key, std::move(s)).first->second;
  }

  void melody() {
    // Phrases are made for the chords under them: a section reuses a phrase
    // only where its four chords are the same.
    std::map<std::vector<int>, std::vector<Note>> aPhrases, bPhrases, endings;
    auto phraseFor = [&](std::map<std::vector<int>, std::vector<Note>>& cache, int sec, int startDegree) {
      std::vector<int> chords;
      for (int b = 0; b < 4; ++b) chords.push_back(chordAt(sec * 4 + b));
      auto it = cache.find(chords);
      if (it == cache.end()) it = cache.emplace(chords, phrase(sec * 4, startDegree)).first;
      return it->second;
    };
    for (int sec = 0; sec < st.bars / 4; ++sec) {
      // A A' B A'' ... : A' keeps A's first half and ends anew, B contrasts.
      int kind = sec % 4;
      std::vector<Note> notes;
      if (kind == 2) {
        notes = phraseFor(bPhrases, sec, 7);
      } else {
        for (auto& n : phraseFor(aPhrases, sec, 4))
          if (kind == 0 || n.step < 32) notes.push_back(n);
        if (kind != 0)
          for (auto& n : phraseFor(endings, sec, 2))
            if (n.step >= 32) notes.push_back(n);
      }
      for (auto& n : notes) mixInto(leadBus, leadNote(note(n.degree), n.len), at(sec * 64 + n.step), 0.26f, true);
    }
    // A dotted-eighth echo, read round the loop so it wraps too.
    const size_t n = leadBus.size(), d = at(3);
    Samples lead(n);
    for (size_t i = 0; i < n; ++i) {
      float e1 = leadBus[(i + n - d) % n], e2 = leadBus[(i + 2 * n - 2 * d) % n];
      lead[i] = leadBus[i] + 0.28f * e1 + 0.12f * e2;
    }
    Samples room = loopReverb(lead);
    for (size_t i = 0; i < n; ++i) mix[i] += lead[i] + 0.22f * room[i];
  }

  Samples render() {
    drums();
    bass();
    chords();
    melody();
    return mix;
  }
};

SoundDef song(Style st) {
  SoundDef d;
  d.key = st.key;
  d.loop = true;
  d.kbps = 160;
  d.files = {"audios/" + st.key + ".mp3"};
  d.synth = [st] { return Composer(st).render(); };
  return d;
}

}  // namespace

std::vector<SoundDef> musicList() {
  std::vector<SoundDef> out;
  // 60 = middle C. Degrees: 0 I, 1 ii, 2 iii, 3 IV, 4 V, 5 vi, 6 vii.
  // Title: an easy swung welcome, a breathy flute over a walking bass.
  out.push_back(song({"title",
                      104,
                      16,
                      77,
                      false,
                      {0, 5, 1, 4},
                      Lead::Flute,
                      Groove::Shuffle,
                      BassLine::Walking,
                      Comp::Piano,
                      0,
                      0.33,
                      11}));
  // Races: a bright chip tune on four to the floor ...
  out.push_back(song({"pazuno",
                      150,
                      24,
                      67,
                      false,
                      {0, 3, 4, 0, 5, 3, 1, 4},
                      Lead::Chip,
                      Groove::FourFloor,
                      BassLine::Octave,
                      Comp::Stabs,
                      1,
                      0,
                      23}));
  // ... a brass anthem on a rock beat ...
  out.push_back(song({"pazuno2",
                      126,
                      20,
                      74,
                      false,
                      {0, 4, 5, 3},
                      Lead::Brass,
                      Groove::Rock,
                      BassLine::RootFifth,
                      Comp::Pad,
                      0,
                      0,
                      37}));
  // ... and a minor-key chase, plucked runs over a broken beat.
  out.push_back(song(
      {"pazuno3", 168, 28, 69, true, {0, 5, 2, 6}, Lead::Pluck, Groove::Break, BassLine::Sync, Comp::Arp, 2, 0, 41}));
  // Fever (the magic pot's rush): fast bells on a carnival beat.
  out.push_back(song({"fever",
                      180,
                      32,
                      76,
                      false,
                      {0, 3, 4, 3},
                      Lead::Mallet,
                      Groove::Samba,
                      BassLine::Samba,
                      Comp::Offbeat,
                      2,
                      0,
                      53}));
  return out;
}

}  // namespace ag
