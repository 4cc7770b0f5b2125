/*
 * Copies the save text while tracking whether it is inside a JSON string, and mends broken
 * characters only there. Nesting is checked first, and text that is too deep comes back empty with
 * tooDeep set. Syntax errors are passed through for the JSON reader to reject.
 */
#include "progress/SaveText.h"

#include <optional>

#include "engine/platform/JsonNesting.h"
#include "progress/Utf8.h"

namespace SaveText {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
constexpr std::string_view ESCAPED_REPLACEMENT = "\\uFFFD";

// The code unit of a "\uXXXX" escape starting at i, if one is there.
std::optional<unsigned> escapedUnit(std::string_view s, std::size_t i) {
  // The length test comes first, so the call with i + 6 may start past the end.
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
  unsigned v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const char c = s[k];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      v |= static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return v;
}

bool isHigh(unsigned u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(unsigned u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

Checked check(std::string_view raw, int maxDepth) {
  Checked out;
  if (!engine::jsonNestsAtMost(raw, maxDepth)) {
    out.tooDeep = true;
    return out;
  }
  out.text.reserve(raw.size());
  bool inString = false;
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    if (!inString) {
      if (c == '"') inString = true;
      out.text += c;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = false;
      out.text += c;
      ++i;
    } else if (c == '\\') {
      if (const auto u = escapedUnit(raw, i)) {
        if (isHigh(*u)) {
          const auto next = escapedUnit(raw, i + 6);
          if (next && isLow(*next)) {
            out.text.append(raw.substr(i, 12));
            i += 12;
            continue;
          }
        }
        if (isHigh(*u) || isLow(*u)) {
          out.text += ESCAPED_REPLACEMENT;
          out.repaired = true;
        } else {
          out.text.append(raw.substr(i, 6));
        }
        i += 6;
      } else {
        // Any other escape (or a broken one, which the reader rejects).
        const std::size_t n = i + 1 < raw.size() ? 2 : 1;
        // Taking both characters keeps \" from ending the string early.
        out.text.append(raw.substr(i, n));
        i += n;
      }
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out.text += c;
      ++i;
    } else if (const std::size_t n = utf8::sequenceLength(raw, i); n > 0) {
      out.text.append(raw.substr(i, n));
      i += n;
    } else {
      out.text += REPLACEMENT;
      out.repaired = true;
      // Moves on a single byte, so a valid character right after a stray byte is still recognised.
      ++i;
    }
  }
  return out;
}

}  // namespace SaveText
