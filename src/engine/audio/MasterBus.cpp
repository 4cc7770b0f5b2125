// The master bus: headroom and a look-ahead soft limiter (see MasterBus.h).
// Drawing on no engine maths on purpose: sound never feeds back into a race.
#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

constexpr int kHalfTaps = 8;  // interpolation reaches 8 frames either side
constexpr int kW = 48;        // the gain's hold and its ramp, frames each side
constexpr int64_t kRing = 512;
constexpr int64_t kMask = kRing - 1;
constexpr double kPi = 3.14159265358979323846;
// The gain comes back up over about 50 ms once the peak has passed.
const double kEase = 1.0 - std::exp(-1.0 / (0.05 * 44100.0));

static_assert(MasterBus::LOOKAHEAD == kHalfTaps + 2 * kW);

size_t at(int64_t i) {
  return static_cast<size_t>(static_cast<uint64_t>(i) & static_cast<uint64_t>(kMask));
}

// Windowed-sinc taps for the points a quarter, a half and three quarters of
// the way from one frame to the next.
struct Taps {
  float k[3][2 * kHalfTaps];
  Taps() {
    for (int p = 0; p < 3; ++p) {
      const double frac = (p + 1) / 4.0;
      double sum = 0;
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) {
        const double t = frac - j;
        const double sinc = std::sin(kPi * t) / (kPi * t);
        const double w = 0.5 + 0.5 * std::cos(kPi * t / (kHalfTaps + 1));
        k[p][j + kHalfTaps - 1] = static_cast<float>(sinc * w);
        sum += sinc * w;
      }
      for (float& v : k[p]) v = static_cast<float>(v / sum);
    }
  }
};

const Taps& taps() {
  static const Taps t;
  return t;
}

}  // namespace

float MasterBus::headroomGain() {
  return std::pow(10.0f, HEADROOM_DB / 20.0f);
}

MasterBus::MasterBus(int channels, float inputGain, float ceilingDb)
    : channels_(std::max(1, channels)),
      inputGain_(inputGain),
      ceiling_(std::pow(10.0f, ceilingDb / 20.0f)),
      knee_(0.7f * ceiling_),
      x_(static_cast<size_t>(kRing * channels_), 0.0f),
      between_(kRing, 0.0f),
      need_(kRing, 1.0f),
      minQ_(kRing, 0),
      held_(kRing, 1.0),
      heldSum_(2 * kW + 1),
      scratch_(static_cast<size_t>(channels_), 0.0f) {
  (void)taps();
}

float MasterBus::step(const float* in, float* out) {
  const int64_t t = static_cast<int64_t>(t_++);
  const size_t ch = static_cast<size_t>(channels_);
  for (size_t c = 0; c < ch; ++c) x_[at(t) * ch + c] = in[c] * inputGain_;

  // The peak between frames i and i + 1, now that 8 frames past it are in.
  const int64_t i = t - kHalfTaps;
  const Taps& tp = taps();
  float between = 0;
  for (size_t c = 0; c < ch; ++c)
    for (int p = 0; p < 3; ++p) {
      float v = 0;
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) v += tp.k[p][j + kHalfTaps - 1] * x_[at(i + j) * ch + c];
      between = std::max(between, std::fabs(v));
    }
  between_[at(i)] = between;
  float peak = std::max(between, between_[at(i - 1)]);
  for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(x_[at(i) * ch + c]));

  // The gain frame i needs: none under the knee, then a curve that bends
  // towards the ceiling and never reaches it.
  float need = 1.0f;
  if (peak > knee_) {
    const float room = ceiling_ - knee_;
    need = (knee_ + room * std::tanh((peak - knee_) / room)) / peak;
  }
  need_[at(i)] = need;

  // The smallest need within kW either side of frame c.
  while (minTail_ > minHead_ && need_[at(static_cast<int64_t>(minQ_[at(static_cast<int64_t>(minTail_ - 1))]))] >= need)
    --minTail_;
  minQ_[at(static_cast<int64_t>(minTail_++))] = static_cast<uint64_t>(i);
  const int64_t c = i - kW;
  while (static_cast<int64_t>(minQ_[at(static_cast<int64_t>(minHead_))]) < c - kW) ++minHead_;
  const double held = need_[at(static_cast<int64_t>(minQ_[at(static_cast<int64_t>(minHead_))]))];
  eased_ = std::min(held, eased_ + (1.0 - eased_) * kEase);
  heldSum_ += eased_ - held_[at(c - 2 * kW - 1)];
  held_[at(c)] = eased_;

  // Averaged over the same 2 kW + 1 frames round frame k: the gain ramps
  // down before a peak and is never above what any frame in reach needs.
  const int64_t k = c - kW;
  const float gain = static_cast<float>(std::min(1.0, heldSum_ / (2 * kW + 1)));
  for (size_t ci = 0; ci < ch; ++ci) out[ci] = x_[at(k) * ch + ci] * gain;
  return gain;
}

void MasterBus::process(float* samples, size_t frames) {
  const size_t ch = static_cast<size_t>(channels_);
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * ch;
    std::copy(frame, frame + ch, scratch_.begin());
    lastGain_ = step(scratch_.data(), frame);
  }
}

void MasterBus::process(int16_t* samples, size_t frames) {
  const size_t ch = static_cast<size_t>(channels_);
  float out[8];
  float* o = ch <= 8 ? out : nullptr;
  std::vector<float> wide;
  if (!o) {
    wide.resize(ch);
    o = wide.data();
  }
  for (size_t f = 0; f < frames; ++f) {
    int16_t* frame = samples + f * ch;
    for (size_t c = 0; c < ch; ++c) scratch_[c] = frame[c] / 32768.0f;
    lastGain_ = step(scratch_.data(), o);
    for (size_t c = 0; c < ch; ++c)
      frame[c] = static_cast<int16_t>(std::clamp(std::lround(o[c] * 32768.0f), -32768L, 32767L));
  }
}

}  // namespace engine::audio
