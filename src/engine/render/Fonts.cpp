/*
 * Opens the bundled font once per whole pixel size and answers questions of size, lines and glyphs
 * from it. The measuring and glyph checks go through get, which starts SDL_ttf when needed and
 * keeps each handle until closeAll. Without a font, measure estimates and canDraw says yes.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace engine::fonts {
namespace {

std::map<int, TTF_Font*> gFonts;
bool gWarned = false;
// Per pixel size, how many of the plain characters warm has loaded.
std::map<int, size_t> gWarmed;

int pixelSize(float size) {
  // Nearby sizes share one font: 31.6 and 32.4 both open 32, and 0.3 rounds to 0 but is raised to
  // 1.
  return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
}

}  // namespace

std::string fontPath() {
  return assetRoot() + "/fonts/PedalRush.ttf";
}

TTF_Font* get(float size) {
  const int px = pixelSize(size);
  if (auto it = gFonts.find(px); it != gFonts.end()) return it->second;
  // Leaves before the map is written, so a failed start is tried again at the next call, unlike a
  // failed open.
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const std::string path = fontPath();
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f && !gWarned) {
    std::fprintf(stderr, "pedalrush: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    gWarned = true;
  }
  gFonts[px] = f;  // a failure is remembered too, so it is not retried every frame
  return f;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    // "a\n\nb" gives "a", "", "b"; an empty text gives one empty line, so measure counts at least
    // one.
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

Vec2 measure(const std::string& text, float size) {
  TTF_Font* f = get(size);
  const auto ls = lines(text);
  const float n = static_cast<float>(ls.size());
  if (!f) {
    // No font file: a rough estimate keeps layouts sane.
    size_t longest = 0;
    for (const auto& l : ls) longest = std::max(longest, l.size());
    return {0.55f * size * static_cast<float>(longest), size * 1.2f * n};
  }
  int widest = 0;
  for (const auto& l : ls) {
    int w = 0, h = 0;
    if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  const float lineH = static_cast<float>(TTF_FontHeight(f));
  const float skip = static_cast<float>(TTF_FontLineSkip(f));
  // The last line adds its height, not a full skip: three lines of height 40 and skip 44 make 128.
  return {static_cast<float>(widest), lineH + skip * (n - 1)};
}

bool canDraw(const std::string& utf8) {
  TTF_Font* f = get(32);
  if (!f) return true;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length, and each later byte adds six bits: E2 82 AC goes 0x2, 0x82,
    // 0x20AC. A stray byte counts as one character.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    Uint32 cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && i + static_cast<size_t>(k) < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp == '\n' || cp == ' ') continue;
    if (!TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}

bool warm(float size, size_t glyphs) {
  constexpr char FIRST = ' ', LAST = '~';
  size_t& done = gWarmed[pixelSize(size)];
  std::string run;
  // done outlives the call, so the next one goes on from there: of the 95 characters, calls of 40
  // load 40, 40 and 15, and the third returns true.
  for (; done <= static_cast<size_t>(LAST - FIRST) && run.size() < glyphs; ++done)
    run += static_cast<char>(FIRST + static_cast<char>(done));
  if (!run.empty()) measure(run, size);  // opens the size and loads each glyph of the run
  return done > static_cast<size_t>(LAST - FIRST);
}

void closeAll() {
  for (auto& [px, f] : gFonts)
    if (f) TTF_CloseFont(f);
  gFonts.clear();
  // The loaded glyphs went with their fonts; keeping the counts would make warm skip them after a
  // reopen.
  gWarmed.clear();
  gWarned = false;
}

}  // namespace engine::fonts
