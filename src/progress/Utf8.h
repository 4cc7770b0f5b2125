#pragma once
// UTF-8 safety for texts the player types (the rider's name): invalid bytes
// are replaced and cuts land on character boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {
// True when the text is well-formed UTF-8 (no overlongs, surrogates or
// code points past U+10FFFF).
bool isValid(std::string_view s);
// Length of the well-formed character starting at byte i (i < s.size()),
// or 0 when the bytes there are not one.
std::size_t sequenceLength(std::string_view s, std::size_t i);
// Each invalid byte sequence becomes U+FFFD; valid text comes back unchanged.
std::string sanitize(std::string_view s);
// Sanitises, then keeps at most maxBytes bytes without splitting a character.
std::string truncateBytes(std::string_view s, std::size_t maxBytes);
}  // namespace utf8
