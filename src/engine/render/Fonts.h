#pragma once
// The one bundled font behind every font name, opened per pixel size.
// Measuring needs only TTF_Init, so it works without a window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Display.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::fonts {

// The one bundled font file, under the asset root.
std::string fontPath();
// Null when the font file cannot be opened (measurement then estimates).
TTF_Font* get(float size);
// Block size of a text split at "\n".
Vec2 measure(const std::string& text, float size);
// Splits at "\n", empty lines kept.
std::vector<std::string> lines(const std::string& text);
// Whether the font has a glyph for every character of the text (true when
// there is no font file to ask). Line breaks and spaces always count.
bool canDraw(const std::string& utf8);
// Opens the size and loads the glyphs of plain text ahead of their first use:
// at most `glyphs` more a call, true once all are loaded.
bool warm(float size, size_t glyphs = SIZE_MAX);
// Closes every open font (asset root change, shutdown).
void closeAll();

}  // namespace engine::fonts
