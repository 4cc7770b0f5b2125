#pragma once
// The text table: every shown, posted or scheduled text is looked up by key.
#include <string>

namespace MultiLanguage {
// The text for key; an unknown key gives an empty text.
std::string get(const std::string& key);
bool has(const std::string& key);
}  // namespace MultiLanguage
