/*
 * Checks, repairs and cuts UTF-8 text around one decoding step, sequenceLength, whose zero for
 * malformed bytes makes isValid fail and sanitize substitute; truncateBytes sanitises first, so
 * its backward scan meets well-formed characters only.
 */
#include "progress/Utf8.h"

namespace utf8 {
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  // Only the second byte's range depends on the lead byte: E0 80 80 fails because 80 is below A0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0)
      lo = 0xA0;  // overlong
    else if (c == 0xED)
      hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0)
      lo = 0x90;  // overlong
    else if (c == 0xF4)
      hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end.
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}  // namespace

bool isValid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) {
      out += kReplacement;
      // One byte is skipped per failure, so a cut-off E2 82 becomes two replacements, six bytes
      // from two.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string truncateBytes(std::string_view s, std::size_t maxBytes) {
  std::string clean = sanitize(s);
  if (clean.size() <= maxBytes) return clean;
  // With maxBytes 2, the bytes 61 C3 A9 are cut back to 61.
  std::size_t cut = maxBytes;
  // Step back over continuation bytes to the start of the cut character.
  while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
  clean.resize(cut);
  return clean;
}

}  // namespace utf8
