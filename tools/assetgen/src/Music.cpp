// The five music loops. Each is composed from a small style description:
// a chord progression, a generated melody in phrases (A A' B A''), a bass
// line, off-beat chord stabs and a drum kit. Everything is mixed into a
// buffer of exactly the loop's length with note tails wrapping round to the
// start, so the last sample runs straight into the first.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "Instruments.h"

namespace ag {

namespace {

struct Style {
  std::string key;
  double bpm;
  int bars;  // a multiple of 4
  int root;  // MIDI note of the key's tonic (lead octave)
  bool minor;
  std::vector<int> progression;  // scale degree of each bar's chord, cycled
  Wave lead;
  Wave bass;
  bool sixteenthHats;
  bool arp;  // sparkling 16th arpeggio on top
  bool pad;  // sustained chords instead of off-beat stabs
  uint32_t seed;
  int groove = 0;  // 0 four on the floor, 1 rock beat, 2 broken beat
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

  size_t at(int step) const { return size_t(std::lround(step * stepSec * kRate)); }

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

  void drums() {
    for (int bar = 0; bar < st.bars; ++bar) {
      const bool fill = (bar % 8) == 7;
      for (int s = 0; s < 16; ++s) {
        int step = bar * 16 + s;
        uint32_t seed = uint32_t(step * 7919 + 17);
        bool kickHere = false;
        switch (st.groove) {
          case 1:
            kickHere = s == 0 || s == 8 || s == 10 || (s == 14 && bar % 2 == 1);
            break;
          case 2:
            kickHere = s == 0 || s == 6 || s == 10 || (s == 13 && bar % 4 == 3);
            break;
          default:
            kickHere = s % 4 == 0;
            break;
        }
        if (kickHere) mixInto(mix, drum(0, 0), at(step), 0.85f, true);
        if (st.groove == 0 && s == 10 && bar % 2 == 1) mixInto(mix, drum(1, 0), at(step), 0.5f, true);
        if (s == 4 || s == 12) {
          mixInto(mix, drum(2, seed), at(step), 0.5f, true);
          mixInto(mix, drum(3, seed + 1), at(step), 0.22f, true);
        }
        if (fill && s >= 12) mixInto(mix, drum(2, seed + 3), at(step), 0.18f + 0.07f * float(s - 12), true);
        bool hatHere = st.sixteenthHats ? true : (s % 2 == 0);
        if (hatHere) {
          bool open = (s % 4 == 2);
          float g = open ? 0.12f : ((s % 2) ? 0.07f : 0.11f);
          mixInto(mix, drum(open ? 5 : 4, seed + 5), at(step), g, true);
        }
      }
      if (bar % 8 == 0) mixInto(mix, drum(6, uint32_t(bar + 99)), at(bar * 16), 0.16f, true);
    }
  }

  void bass() {
    static const int kPatterns[3][8] = {{0, 0, 7, 0, 0, 0, 7, 4}, {0, 7, 0, 7, 0, 7, 0, 7}, {0, 0, 0, 7, 0, 0, 4, 7}};
    const int pat = int(st.seed % 3);
    for (int bar = 0; bar < st.bars; ++bar) {
      int rootNote = note(chordAt(bar), -2);
      for (int e = 0; e < 8; ++e) {
        int iv = kPatterns[pat][e];
        // Intervals in the pattern are in semitones above the chord root;
        // the "4" is the chord's third in the key (minor third in minor chords).
        int n = rootNote + (iv == 4 ? (note(chordAt(bar) + 2, -2) - rootNote) : iv);
        ToneSpec t;
        t.hz = midiHz(n);
        t.seconds = stepSec * 1.6;
        t.wave = st.bass;
        t.env = {0.004, 0.08, 0.55, 0.05};
        t.cutoffHz = 700;
        mixInto(mix, cachedTone(t), at(bar * 16 + e * 2), 0.5f, true);
      }
    }
  }

  void chords() {
    for (int bar = 0; bar < st.bars; ++bar) {
      int d = chordAt(bar);
      int notes[3] = {note(d, -1), note(d + 2, -1), note(d + 4, -1)};
      if (st.pad) {
        for (int k = 0; k < 3; ++k) {
          ToneSpec t;
          t.hz = midiHz(notes[k]);
          t.seconds = stepSec * 16 - 0.02;
          t.wave = Wave::Saw;
          t.env = {0.08, 0.3, 0.6, 0.25};
          t.cutoffHz = 1400;
          t.detuneCents = 9;
          mixInto(mix, cachedTone(t), at(bar * 16), 0.06f, true);
        }
      }
      for (int s = 2; s < 16; s += 4) {
        for (int k = 0; k < 3; ++k) {
          ToneSpec t;
          t.hz = midiHz(notes[k]);
          t.seconds = stepSec * 0.9;
          t.wave = Wave::Square;
          t.env = {0.003, 0.05, 0.4, 0.04};
          t.cutoffHz = 2600;
          mixInto(mix, cachedTone(t), at(bar * 16 + s), st.pad ? 0.045f : 0.075f, true);
        }
      }
      if (st.arp) {
        for (int s = 0; s < 16; ++s) {
          static const int kOrder[4] = {0, 1, 2, 1};
          int n = notes[kOrder[s % 4]] + 24;
          ToneSpec t;
          t.hz = midiHz(n);
          t.seconds = stepSec * 0.5;
          t.wave = Wave::Triangle;
          t.env = {0.002, 0.04, 0.3, 0.05};
          mixInto(mix, cachedTone(t), at(bar * 16 + s), 0.07f, true);
        }
      }
    }
  }

  struct Note {
    int step, len, degree;
  };

  // A four-bar phrase: chord tones on strong beats, steps in between.
  std::vector<Note> phrase(int firstBar, int startDegree) {
    static const std::vector<std::vector<std::pair<int, int>>> kRhythms = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
        {{0, 6}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
    };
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
      for (auto& n : notes) {
        ToneSpec t;
        t.hz = midiHz(note(n.degree));
        t.seconds = stepSec * n.len * 0.85;
        t.wave = st.lead;
        t.env = {0.006, 0.08, 0.65, 0.06};
        t.vibratoHz = 5.5;
        t.vibratoCents = n.len >= 4 ? 18 : 0;
        t.cutoffHz = 4500;
        mixInto(leadBus, cachedTone(t), at(sec * 64 + n.step), 0.26f, true);
      }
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
    softClip(mix, 1.3f);
    normalize(mix, 0.8f);  // headroom for the MP3 overshoot
    return mix;
  }
};

SoundDef song(Style st) {
  SoundDef d;
  d.key = st.key;
  d.loop = true;
  d.kbps = 112;
  d.files = {"audios/" + st.key + ".mp3"};
  d.synth = [st] { return Composer(st).render(); };
  return d;
}

}  // namespace

std::vector<SoundDef> musicList() {
  std::vector<SoundDef> out;
  // 60 = middle C. Degrees: 0 I, 1 ii, 3 IV, 4 V, 5 vi.
  out.push_back(song({"title", 124, 20, 72, false, {0, 5, 3, 4}, Wave::Pulse25, Wave::Saw, false, false, true, 11, 1}));
  out.push_back(song(
      {"pazuno", 140, 24, 67, false, {0, 3, 4, 0, 5, 3, 1, 4}, Wave::Square, Wave::Saw, true, false, false, 23, 0}));
  out.push_back(
      song({"pazuno2", 146, 24, 69, false, {0, 4, 5, 3}, Wave::Saw, Wave::Square, false, false, false, 37, 1}));
  out.push_back(song({"pazuno3", 150, 28, 64, true, {0, 5, 2, 6}, Wave::Square, Wave::Saw, true, false, false, 41, 2}));
  out.push_back(song({"fever", 160, 20, 74, false, {0, 3, 4, 3}, Wave::Square, Wave::Saw, true, true, false, 53, 0}));
  return out;
}

}  // namespace ag
