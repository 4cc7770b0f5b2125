#pragma once
// The save file's text as it is read back: checked for nesting before the
// JSON reader sees it, and mended where only its characters are broken, so
// one stray byte in a name never costs the player the rest of the file.
#include <string>
#include <string_view>

namespace SaveText {

struct Checked {
  std::string text;       // the text to decode
  bool repaired = false;  // some characters were replaced by U+FFFD
  bool tooDeep = false;   // nested deeper than allowed: treat as damaged
};

// Inside JSON strings, each byte that does not start a well-formed UTF-8
// character becomes U+FFFD, and so does each escaped surrogate that is not
// half of a pair. Arrays and objects nested deeper than maxDepth set tooDeep.
Checked check(std::string_view raw, int maxDepth);

}  // namespace SaveText
