/*
 * Turns pitch, length and decay settings into finished sample buffers, computing each sample at
 * time i / kRate. Pitched notes take one path: tone() advances a phase, osc() turns it into a wave
 * with corners softened by blep(), envAt() shapes the loudness, and an optional filter comes last.
 * The other renderers build their sound from summed sines, noise or a short delay line and fade it
 * with exponentials. Nothing is kept between calls, so noise depends on the seed passed in. Levels
 * are not normalised, so peaks above 1 can leave here.
 */
#include "Instruments.h"

#include <cmath>

namespace ag {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// PolyBLEP keeps the square and saw from aliasing into harsh whistles.
double blep(double t, double dt) {
  // The two branches smooth one jump at phase 0: the value is -1 just after the wrap, +1 just
  // before it, and fades to 0 one step dt away. A saw at phase 0 gives -1 - (-1) = 0 and just
  // before the wrap 1 - 1 = 0, so both sides meet in the middle.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double osc(Wave w, double phase, double dt) {
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4.0 * std::fabs(phase - 0.5) - 1.0;
    case Wave::Saw:
      return (2.0 * phase - 1.0) - blep(phase, dt);
    case Wave::Square: {
      double v = phase < 0.5 ? 1.0 : -1.0;
      v += blep(phase, dt);
      v -= blep(std::fmod(phase + 0.5, 1.0), dt);
      return v * 0.8;
    }
    case Wave::Pulse25: {
      // A 25% pulse averages -0.5: centre it, or every note carries DC.
      double v = phase < 0.25 ? 1.0 : -1.0;
      v += blep(phase, dt);
      v -= blep(std::fmod(phase + 0.75, 1.0), dt);
      return (v + 0.5) * 0.7;
    }
  }
  return 0;
}

double envAt(const Envelope& e, double t, double held) {
  double a;
  if (t < e.attack)
    a = t / e.attack;
  else if (t < e.attack + e.decay)
    a = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  else
    a = e.sustain;
  // The release scales whatever level the first part yields, so a note let go mid-attack does not
  // jump. Halfway through, a sustain of 0.7 gives 0.7 * 0.25 = 0.175.
  if (t > held) {
    double r = (t - held) / e.release;
    a *= r >= 1 ? 0 : (1 - r) * (1 - r);
  }
  return a;
}
}  // namespace

Samples tone(const ToneSpec& t) {
  const double total = t.seconds + t.env.release;
  const size_t n = size_t(total * kRate);
  Samples out(n);
  double ph1 = 0, ph2 = 0.37;
  OnePole f;
  if (t.cutoffHz > 0) f.lowpass(t.cutoffHz);
  const double det = std::pow(2.0, t.detuneCents / 1200.0);
  for (size_t i = 0; i < n; ++i) {
    double time = double(i) / kRate;
    double hz = t.hz;
    if (t.slideToHz > 0) {
      double k = std::min(1.0, time / std::max(1e-3, t.seconds));
      // The glide is even in pitch rather than in hertz: halfway from 440 to 880 is about 622. k
      // stops at 1, so the release holds the target.
      hz = t.hz * std::pow(t.slideToHz / t.hz, k);
    }
    if (t.vibratoHz > 0) {
      // Vibrato eases in so short notes stay clean.
      double depth = t.vibratoCents * std::min(1.0, time / 0.15);
      hz *= std::pow(2.0, depth * std::sin(kTwoPi * t.vibratoHz * time) / 1200.0);
    }
    double dt = hz / kRate;
    double v = osc(t.wave, ph1, dt);
    if (t.detuneCents != 0) {
      v = 0.6 * v + 0.6 * osc(t.wave, ph2, dt * det);
      ph2 += dt * det;
      ph2 -= std::floor(ph2);
    }
    // Phase is summed step by step, since hz can change within a note; computing it from time and
    // the current hz would make the wave jump.
    ph1 += dt;
    ph1 -= std::floor(ph1);
    float x = float(v * envAt(t.env, time, t.seconds));
    out[i] = t.cutoffHz > 0 ? f.lp(x) : x;
  }
  return out;
}

Samples struck(double hz, const std::vector<double>& ratios, double seconds, double decay) {
  Samples out(size_t(seconds * kRate));
  for (size_t p = 0; p < ratios.size(); ++p) {
    const double f = hz * ratios[p];
    // Partials near half the sample rate would fold back as false tones. The ratios need not be
    // sorted, so this skips one instead of ending the loop.
    if (f > kRate * 0.45) continue;
    const double d = decay * (1 + 0.6 * double(p)), g = 1.0 / (1 + 0.5 * double(p));
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kRate;
      out[i] += float(g * std::sin(kTwoPi * f * t) * std::exp(-t * d) * std::min(1.0, t * 4000));
    }
  }
  return out;
}

Samples pluck(double hz, double seconds, double brightness, uint32_t seed) {
  Samples out(size_t(seconds * kRate));
  // The loop length sets the pitch and must be whole, so high notes are rounded most. Two is the
  // least that gives line[next] a separate slot.
  const size_t period = std::max<size_t>(2, size_t(std::lround(kRate / hz)));
  std::vector<float> line(period);
  Noise nz(seed);
  for (auto& v : line) v = nz.next();
  // Smooth the burst a little: a softer pick.
  for (size_t i = 1; i < period; ++i) line[i] = 0.5f * (line[i] + line[i - 1]);
  // Brightness 1 keeps each sample as it is, so just the 0.996 loss fades the string; 0 averages
  // neighbours equally and dulls it fastest.
  const float keep = float(0.5 + 0.5 * brightness);
  size_t pos = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t next = (pos + 1) % period;
    const float v = line[pos];
    line[pos] = 0.996f * (keep * v + (1 - keep) * line[next]);
    out[i] = v;
    pos = next;
  }
  return out;
}

Samples noiseBurst(double hz, double q, double seconds, double decay, uint32_t seed) {
  Samples out(size_t(seconds * kRate));
  Noise nz(seed);
  Svf f;
  f.set(hz, q);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    f.run(nz.next());
    out[i] = float(f.band * std::exp(-t * decay) * std::min(1.0, t * 3000));
  }
  return out;
}

Samples kick(double punch) {
  const size_t n = size_t(0.32 * kRate);
  Samples out(n);
  double ph = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double hz = 48 + 110 * std::exp(-t * 28);
    ph += hz / kRate;
    double a = std::exp(-t * 9) * std::min(1.0, t * 2000);
    double click = punch * 0.3 * std::exp(-t * 400);
    out[i] = float(std::sin(kTwoPi * ph) * a + click);
  }
  return out;
}

Samples snare(uint32_t seed) {
  const size_t n = size_t(0.22 * kRate);
  Samples out(n);
  Noise nz(seed);
  OnePole hp;
  hp.lowpass(900);
  double ph = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    ph += (185 + 60 * std::exp(-t * 40)) / kRate;
    double body = std::sin(kTwoPi * ph) * std::exp(-t * 30) * 0.55;
    double noise = hp.hp(nz.next()) * std::exp(-t * 16) * 0.9;
    out[i] = float((body + noise) * std::min(1.0, t * 3000));
  }
  return out;
}

Samples hat(uint32_t seed, bool open) {
  const size_t n = size_t((open ? 0.25 : 0.06) * kRate);
  Samples out(n);
  Noise nz(seed);
  OnePole hp;
  hp.lowpass(6000);
  const double decay = open ? 12 : 70;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    out[i] = float(hp.hp(nz.next()) * std::exp(-t * decay) * std::min(1.0, t * 4000));
  }
  return out;
}

Samples clap(uint32_t seed) {
  const size_t n = size_t(0.25 * kRate);
  Samples out(n);
  Noise nz(seed);
  OnePole bp;
  bp.lowpass(1500);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // Three quick bursts and a tail: the hand-clap flutter.
    double burst = 0;
    for (int k = 0; k < 3; ++k) {
      double tk = t - k * 0.011;
      if (tk >= 0) burst = std::max(burst, std::exp(-tk * 180));
    }
    // The loudest layer wins instead of adding up. The comparison counts as 0 or 1, which holds
    // the tail back until the third burst at 22 ms.
    double a = std::max(burst, 0.6 * std::exp(-(t - 0.022) * 20) * (t > 0.022));
    out[i] = float(bp.hp(nz.next()) * a);
  }
  return out;
}

Samples crash(uint32_t seed) {
  const size_t n = size_t(1.2 * kRate);
  Samples out(n);
  Noise nz(seed);
  OnePole hp;
  hp.lowpass(4000);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    out[i] = float(hp.hp(nz.next()) * std::exp(-t * 3.2) * std::min(1.0, t * 2000));
  }
  return out;
}

}  // namespace ag
