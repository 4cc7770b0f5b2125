#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace ag {

namespace {

constexpr double kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad highPass(double hz, double q) {
    const double w = 2 * kPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad highShelf(double hz, double q, double gainDb) {
    const double A = std::pow(10.0, gainDb / 40), w = 2 * kPi * hz / kSampleRate, c = std::cos(w),
                 alpha = std::sin(w) / (2 * q), s = 2 * std::sqrt(A) * alpha;
    return make(A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s),
                (A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s);
  }
};

// Runs filters over a buffer. A loop gets a first pass to settle the
// filter state on the loop's own end, so the output is continuous round it.
std::vector<double> filtered(const LevelSamples& s, std::vector<Biquad> chain, bool loop) {
  std::vector<double> out(s.size());
  for (int pass = loop ? 0 : 1; pass < 2; ++pass)
    for (size_t i = 0; i < s.size(); ++i) {
      double v = s[i];
      for (auto& f : chain) v = f.run(v);
      out[i] = v;
    }
  return out;
}

double toDb(double power) {
  return power > 1e-20 ? 10 * std::log10(power) : -200;
}

void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2 * kPi / double(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; ++j) {
        const auto u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

constexpr size_t kFrame = 2048;

// Power per bin of the Hann-windowed frame starting at `start` (zero past the end).
std::vector<double> framePower(const LevelSamples& s, size_t start, bool loop) {
  std::vector<std::complex<double>> a(kFrame);
  for (size_t i = 0; i < kFrame; ++i) {
    size_t j = start + i;
    double v = 0;
    if (j < s.size())
      v = s[j];
    else if (loop && !s.empty())
      v = s[j % s.size()];
    a[i] = v * (0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(kFrame)));
  }
  fft(a);
  std::vector<double> p(kFrame / 2);
  for (size_t k = 0; k < p.size(); ++k) p[k] = std::norm(a[k]);
  return p;
}

// Windowed-sinc taps for the three points between two samples at a quarter,
// a half and three quarters: 16 samples each (8 either side).
constexpr int kHalfTaps = 8;
struct Interpolator {
  double taps[3][2 * kHalfTaps];
  Interpolator() {
    for (int k = 1; k <= 3; ++k) {
      const double frac = k / 4.0;
      double sum = 0;
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) {
        const double t = frac - j;  // distance from sample i + j
        const double sinc = std::fabs(t) < 1e-12 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        const double w = 0.5 + 0.5 * std::cos(kPi * t / (kHalfTaps + 1));
        taps[k - 1][j + kHalfTaps - 1] = sinc * w;
        sum += sinc * w;
      }
      for (double& v : taps[k - 1]) v /= sum;  // a constant stays constant
    }
  }
};

// The highest magnitude at each sample and on either side of it, up to the
// quarter points towards its neighbours' midpoints and beyond: what a
// limiter must hold under the ceiling round sample i.
std::vector<float> localPeaks(const LevelSamples& s, bool loop) {
  static const Interpolator ip;
  const size_t n = s.size();
  std::vector<float> between(n, 0.0f);  // peak inside (i, i + 1)
  auto at = [&](std::ptrdiff_t i) -> double {
    if (i >= 0 && size_t(i) < n) return s[size_t(i)];
    if (!loop || n == 0) return 0.0;
    const std::ptrdiff_t m = std::ptrdiff_t(n);
    return s[size_t(((i % m) + m) % m)];
  };
  for (size_t i = 0; i < n; ++i) {
    double peak = 0;
    for (int k = 0; k < 3; ++k) {
      double v = 0;
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) v += ip.taps[k][j + kHalfTaps - 1] * at(std::ptrdiff_t(i) + j);
      peak = std::max(peak, std::fabs(v));
    }
    between[i] = float(peak);
  }
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    float p = std::fabs(s[i]);
    p = std::max(p, between[i]);
    if (i > 0)
      p = std::max(p, between[i - 1]);
    else if (loop && n > 0)
      p = std::max(p, between[n - 1]);
    out[i] = p;
  }
  return out;
}

}  // namespace

double truePeak(const LevelSamples& s, bool loop) {
  double peak = 0;
  for (float p : localPeaks(s, loop)) peak = std::max(peak, double(p));
  return peak;
}

int flatTopRun(const LevelSamples& s) {
  auto q = [](float x) { return long(std::lround(double(std::clamp(x, -1.0f, 1.0f)) * 32767.0)); };
  long peak = 0;
  for (float x : s) peak = std::max(peak, std::labs(q(x)));
  if (peak == 0) return 0;
  int best = 0, run = 0;
  long last = 0;
  for (float x : s) {
    const long v = q(x);
    run = (std::labs(v) == peak && (run > 0 && v == last)) ? run + 1 : (std::labs(v) == peak ? 1 : 0);
    last = v;
    best = std::max(best, run);
  }
  return best;
}

LevelTarget levelTarget(const std::string& key) {
  static const char* const kMusic[] = {"title", "pazuno", "pazuno2", "pazuno3", "fever"};
  for (const char* m : kMusic)
    if (key == m) return {kMusicLufs, 1.0, 12.0, 0, 0};
  // These were lost on a phone speaker: their character must sit in its
  // range, with some body left below it.
  static const char* const kSpeaker[] = {"motor", "hit", "cannon", "rock", "jumpramp"};
  for (const char* m : kSpeaker)
    if (key == m) return {kEffectLufs, 1.0, 0, 0.5, 0.05};
  return {kEffectLufs, 1.0, 0, 0, 0};
}

Levels measure(const LevelSamples& s, bool loop) {
  Levels l;
  if (s.empty()) return l;
  const double n = double(s.size());
  double sum = 0, sq = 0, peak = 0;
  for (float x : s) {
    sum += x;
    sq += double(x) * x;
    peak = std::max(peak, double(std::fabs(x)));
  }
  l.dc = sum / n;
  l.rmsDb = toDb(sq / n);
  l.peakDb = peak > 0 ? 20 * std::log10(peak) : -200;
  l.crestDb = l.peakDb - l.rmsDb;
  const double tp = truePeak(s, loop);
  l.truePeakDb = tp > 0 ? 20 * std::log10(tp) : -200;
  l.flatTop = flatTopRun(s);

  // Loudness: K-weighting, 400 ms blocks every 100 ms, absolute gate at
  // -70 LUFS and relative gate 10 LU under the ungated mean. A sound shorter
  // than one block is one block.
  const auto k = filtered(s, {Biquad::highShelf(1500, 1 / std::sqrt(2.0), 4.0), Biquad::highPass(38, 0.5)}, loop);
  const size_t block = size_t(0.4 * kSampleRate), hop = size_t(0.1 * kSampleRate);
  std::vector<double> powers;
  auto blockPower = [&](size_t start, size_t len) {
    double acc = 0;
    for (size_t i = 0; i < len; ++i) {
      const double v = k[(start + i) % k.size()];
      acc += v * v;
    }
    return acc / double(len);
  };
  if (k.size() <= block) {
    powers.push_back(blockPower(0, k.size()));
  } else {
    const size_t last = loop ? k.size() : k.size() - block + 1;
    for (size_t start = 0; start < last; start += hop) powers.push_back(blockPower(start, block));
  }
  auto lufsOf = [](double p) { return -0.691 + toDb(p); };
  auto gatedMean = [&](double gate) {
    double acc = 0;
    int count = 0;
    for (double p : powers)
      if (lufsOf(p) > gate) acc += p, ++count;
    return count ? acc / count : 0.0;
  };
  const double ungated = gatedMean(-70);
  l.lufs = ungated > 0 ? lufsOf(gatedMean(lufsOf(ungated) - 10)) : -100;

  // Band shares from the power spectrum over the whole sound.
  double bands[3] = {0, 0, 0};
  const size_t frames = std::max<size_t>(1, (s.size() + kFrame / 2 - 1) / (kFrame / 2));
  for (size_t f = 0; f < frames; ++f) {
    const auto p = framePower(s, f * kFrame / 2, loop);
    for (size_t b = 0; b < p.size(); ++b) {
      const double hz = double(b) * kSampleRate / double(kFrame);
      bands[hz < 300 ? 0 : hz < 5000 ? 1 : 2] += p[b];
    }
  }
  const double total = bands[0] + bands[1] + bands[2];
  if (total > 0) {
    l.low = bands[0] / total;
    l.mid = bands[1] / total;
    l.high = bands[2] / total;
  }
  return l;
}

std::string checkLevels(const Levels& l, const LevelTarget& t) {
  char buf[128];
  std::string out;
  auto add = [&](const char* what) {
    if (!out.empty()) out += "; ";
    out += what;
  };
  if (std::fabs(l.lufs - t.lufs) > t.lufsTolerance) {
    std::snprintf(buf, sizeof buf, "loudness %.1f LUFS, wants %.1f", l.lufs, t.lufs);
    add(buf);
  }
  if (std::fabs(l.dc) > kMaxDc) {
    std::snprintf(buf, sizeof buf, "DC %.4f", l.dc);
    add(buf);
  }
  if (l.truePeakDb > kMaxTruePeakDb) {
    std::snprintf(buf, sizeof buf, "true peak %.2f dBTP, wants at most %.1f", l.truePeakDb, kMaxTruePeakDb);
    add(buf);
  }
  if (l.flatTop > kMaxFlatTop) {
    std::snprintf(buf, sizeof buf, "flat top of %d samples", l.flatTop);
    add(buf);
  }
  if (l.crestDb < t.minCrestDb) {
    std::snprintf(buf, sizeof buf, "crest %.1f dB, wants %.0f", l.crestDb, t.minCrestDb);
    add(buf);
  }
  if (l.mid < t.minMid) {
    std::snprintf(buf, sizeof buf, "%.0f%% in 300 Hz-5 kHz, wants %.0f%%", 100 * l.mid, 100 * t.minMid);
    add(buf);
  }
  if (l.low < t.minLow) {
    std::snprintf(buf, sizeof buf, "%.0f%% below 300 Hz, wants %.0f%%", 100 * l.low, 100 * t.minLow);
    add(buf);
  }
  return out;
}

std::string describe(const Levels& l) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "%6.1f LUFS  peak %5.1f dB  TP %5.1f dBTP  crest %4.1f dB  DC %+.4f  bands %2.0f/%2.0f/%2.0f %%",
                l.lufs, l.peakDb, l.truePeakDb, l.crestDb, l.dc, 100 * l.low, 100 * l.mid, 100 * l.high);
  return buf;
}

void highPass(LevelSamples& s, double hz, bool loop) {
  const Biquad f = Biquad::highPass(hz, 1 / std::sqrt(2.0));
  const auto out = filtered(s, {f}, loop);
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(out[i]);
}

namespace {
void removeMean(LevelSamples& s) {
  if (s.empty()) return;
  double sum = 0;
  for (float x : s) sum += x;
  const float m = float(sum / double(s.size()));
  for (float& x : s) x -= m;
}

}  // namespace

void limitPeaks(LevelSamples& s, double ceiling, bool loop) {
  const size_t n = s.size();
  if (n == 0) return;
  // The gain each sample needs: a soft knee from 85% of the ceiling, so a
  // peak just over the knee is only eased down and none reaches the ceiling.
  const double knee = 0.85 * ceiling, room = ceiling - knee;
  const std::vector<float> peaks = localPeaks(s, loop);
  std::vector<double> need(n, 1.0);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    const double p = peaks[i];
    if (p <= knee) continue;
    need[i] = (knee + room * std::tanh((p - knee) / room)) / p;
    any = true;
  }
  if (!any) return;
  // The smallest need within W either side, eased back up over about 10 ms
  // each way, then averaged over the same 2W + 1 samples: every sample's gain
  // is then at most its own need, and the gain moves without steps.
  const size_t w = 64;
  auto idx = [&](std::ptrdiff_t i) {
    const std::ptrdiff_t m = std::ptrdiff_t(n);
    if (loop) return size_t(((i % m) + m) % m);
    return size_t(std::clamp<std::ptrdiff_t>(i, 0, m - 1));
  };
  // Sliding minimum over a padded copy (wrapped round for a loop; nothing
  // needs holding before the start or after the end of a one-shot).
  std::vector<double> ext(n + 2 * w, 1.0);
  for (size_t k = 0; k < ext.size(); ++k) {
    const std::ptrdiff_t i = std::ptrdiff_t(k) - std::ptrdiff_t(w);
    if (loop || (i >= 0 && size_t(i) < n)) ext[k] = need[idx(i)];
  }
  std::vector<double> held(n, 1.0);
  std::vector<size_t> dq(ext.size());
  size_t head = 0, tail = 0;
  for (size_t k = 0; k < ext.size(); ++k) {
    while (tail > head && ext[dq[tail - 1]] >= ext[k]) --tail;
    dq[tail++] = k;
    if (dq[head] + 2 * w < k) ++head;
    if (k >= 2 * w) held[k - 2 * w] = ext[dq[head]];
  }
  const double ease = 1.0 - std::exp(-1.0 / (0.01 * kSampleRate));
  for (int pass = 0; pass < (loop ? 2 : 1); ++pass) {
    double g = loop ? held[n - 1] : 1.0;
    for (size_t i = 0; i < n; ++i) g = held[i] = std::min(held[i], g + (1.0 - g) * ease);
    g = loop ? held[0] : 1.0;
    for (size_t i = n; i-- > 0;) g = held[i] = std::min(held[i], g + (1.0 - g) * ease);
  }
  std::vector<double> gain(n);
  double acc = 0;
  for (std::ptrdiff_t d = -std::ptrdiff_t(w); d <= std::ptrdiff_t(w); ++d) acc += held[idx(d)];
  for (size_t i = 0; i < n; ++i) {
    gain[i] = acc / double(2 * w + 1);
    acc += held[idx(std::ptrdiff_t(i) + std::ptrdiff_t(w) + 1)] - held[idx(std::ptrdiff_t(i) - std::ptrdiff_t(w))];
  }
  for (size_t i = 0; i < n; ++i) s[i] = float(s[i] * std::min(1.0, gain[i]));
}

void master(LevelSamples& s, const LevelTarget& t, bool loop, double ceilingDb) {
  if (s.empty()) return;
  const double ceiling = std::pow(10.0, ceilingDb / 20);
  removeMean(s);
  // Nothing under 25 Hz is heard on any speaker; it only eats headroom.
  highPass(s, 25, loop);
  removeMean(s);
  for (int round = 0; round < 8; ++round) {
    const Levels l = measure(s, loop);
    const double gain = std::pow(10.0, (t.lufs - l.lufs) / 20);
    for (float& x : s) x = float(x * gain);
    const double peak = truePeak(s, loop);
    if (peak > 0.85 * ceiling) limitPeaks(s, ceiling, loop);
    if (std::fabs(t.lufs - l.lufs) < 0.05 && peak <= ceiling) break;
  }
  removeMean(s);
  // Taking the mean out (or a gain that moved between samples) can lift a
  // peak past the ceiling again.
  const double peak = truePeak(s, loop);
  if (peak > ceiling)
    for (float& x : s) x = float(x * ceiling / peak);
  if (loop) {
    // Start on a rising zero crossing within 50 ms of the top, where the
    // sound is quietest round it (away from an attack, where the encoder
    // smears most), so the joint passes through zero.
    const size_t n = s.size(), reach = std::min<size_t>(n / 2, 2205), w = 24;
    auto at = [&](size_t i) { return s[(i + n) % n]; };
    size_t best = 0;
    double bestCost = 1e18;
    for (size_t k = 0; k < 2 * reach; ++k) {
      const size_t i = (n - reach + k) % n;
      if (!(at(i + n - 1) < 0 && at(i) >= 0)) continue;
      double cost = 0;
      for (size_t j = 0; j < 2 * w; ++j) cost += std::fabs(at(i + n - w + j));
      if (cost < bestCost) bestCost = cost, best = i;
    }
    std::rotate(s.begin(), s.begin() + std::ptrdiff_t(best), s.end());
  } else {
    // The filter's tail must still end in silence.
    const size_t n = std::min<size_t>(s.size(), 256);
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
  }
}

std::vector<std::vector<float>> spectrogram(const LevelSamples& s, int frames) {
  std::vector<std::vector<float>> out;
  if (s.empty() || frames <= 0) return out;
  for (int f = 0; f < frames; ++f) {
    const size_t start = size_t(double(f) / frames * double(s.size()));
    const auto p = framePower(s, start >= kFrame / 2 ? start - kFrame / 2 : 0, false);
    std::vector<float> db(p.size());
    for (size_t b = 0; b < p.size(); ++b) db[b] = float(toDb(p[b] + 1e-12));
    out.push_back(std::move(db));
  }
  return out;
}

}  // namespace ag
