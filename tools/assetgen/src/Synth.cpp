/*
 * Sample-buffer arithmetic for synthesis: pitch to frequency, then mixing, fading, saturating and
 * scaling in place, without ever resizing a buffer.
 */
#include <algorithm>
#include <cmath>

#include "Audio.h"

namespace ag {

double midiHz(double note) {
  // Note 69 gives 440 Hz and twelve steps double it, so 81 gives 880.
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void mixInto(Samples& dst, const Samples& src, size_t offset, float gain, bool wrap) {
  const size_t n = dst.size();
  if (n == 0) return;
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = offset + i;
    if (j >= n) {
      if (!wrap) break;
      // Folds the tail onto the start: with n = 100, index 105 adds to sample 5.
      j %= n;
    }
    dst[j] += src[i] * gain;
  }
}

void fadeEdges(Samples& s, size_t inSamples, size_t outSamples) {
  inSamples = std::min(inSamples, s.size());
  outSamples = std::min(outSamples, s.size());
  for (size_t i = 0; i < inSamples; ++i) s[i] *= float(i) / float(inSamples);
  // Runs backwards from the end, so the last sample becomes zero.
  for (size_t i = 0; i < outSamples; ++i) s[s.size() - 1 - i] *= float(i) / float(outSamples);
}

void softClip(Samples& s, float drive) {
  // Dividing by this maps an input of 1 back to 1; drive must be non-zero.
  const float norm = std::tanh(drive);
  for (float& x : s) x = std::tanh(x * drive) / norm;
}

void normalize(Samples& s, float peak) {
  float m = 0;
  for (float x : s) m = std::max(m, std::fabs(x));
  // Silence stays untouched, avoiding a division by zero.
  if (m <= 0) return;
  const float g = peak / m;
  for (float& x : s) x *= g;
}

}  // namespace ag
