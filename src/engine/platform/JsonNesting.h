#pragma once
// How deep a JSON text's arrays and objects nest, counted before any parser
// sees it: the readers recurse, and so does writing a tree back out, so a
// text deeper than its format ever goes is refused on this count alone.
// Header only: the server shares it without linking the game's library.
#include <cstddef>
#include <string_view>

namespace engine {

// True when no array or object in `text` sits more than maxDepth deep.
// Brackets inside strings do not count; a stray closing bracket never
// lowers the count below zero (it cannot buy room for deeper nesting).
// Stops at the first bracket past the limit.
inline bool jsonNestsAtMost(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character, a quote included
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace engine
