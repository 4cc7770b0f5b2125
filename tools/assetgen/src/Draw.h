#pragma once
// Shared drawing helpers: the palette, outlined shapes, gradients, text in
// the bundled font, and the list of pictures each family contributes.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ag {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

constexpr Color hex(uint32_t rgb, double a = 1) {
  return Color{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
Color mix(Color a, Color b, double t);
Color lighter(Color c, double t);  // towards white
Color darker(Color c, double t);   // towards black
Color withAlpha(Color c, double a);

// One bright palette shared by every family, so the set reads as one game.
namespace pal {
constexpr Color ink = hex(0x2a2238);  // the bold outline colour
constexpr Color white = hex(0xffffff);
constexpr Color black = hex(0x1b1b22);
constexpr Color red = hex(0xf0483e);
constexpr Color orange = hex(0xff9a2e);
constexpr Color yellow = hex(0xffd93b);
constexpr Color lime = hex(0x9be33f);
constexpr Color green = hex(0x3fbf5a);
constexpr Color teal = hex(0x26c6b8);
constexpr Color sky = hex(0x55c8f5);
constexpr Color blue = hex(0x2f7fe0);
constexpr Color navy = hex(0x2b3a8c);
constexpr Color purple = hex(0x8f55e0);
constexpr Color pink = hex(0xff6fae);
constexpr Color brown = hex(0x9a5b32);
constexpr Color tan = hex(0xe8b877);
constexpr Color skin = hex(0xffd1a6);
constexpr Color grey = hex(0x9aa3b5);
constexpr Color lightGrey = hex(0xdfe4ee);
constexpr Color gold = hex(0xffc21a);
constexpr Color steel = hex(0x6b7a90);
}  // namespace pal

// A picture the generator makes: its file name, pixel size and painter.
// Painters draw into a cleared ARGB surface of exactly w x h pixels.
struct ImageJob {
  std::string name;
  int w = 0, h = 0;
  std::function<void(cairo_t*)> draw;
};
using ImageList = std::vector<ImageJob>;

void addSkies(ImageList& out);
void addRiders(ImageList& out);
void addGimmicks(ImageList& out);
void addGems(ImageList& out);
void addItems(ImageList& out);
void addInterface(ImageList& out);
// The browser version's app icons, written apart from the game's pictures.
void addAppIcons(ImageList& out);
void addAdverts(ImageList& out);

// Deterministic randomness per picture: seeded from its name, so adding a
// picture never changes another one.
std::mt19937 seededRng(const std::string& key);
double uniform(std::mt19937& rng, double a, double b);

// --- paths -----------------------------------------------------------------
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg = -90);
void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
// A cloud made of overlapping sub-paths; paint it with unionOutline.
void cloudPath(cairo_t* cr, double cx, double cy, double w, double h);
// Fills the current path (overlapping sub-paths unite) with one clean
// outline around the whole union.
void unionOutline(cairo_t* cr, Color fill, double lineWidth, Color outline = pal::ink);

// --- paint -----------------------------------------------------------------
void setColor(cairo_t* cr, Color c);
// Fills the current path with `fill`, then strokes it with the ink outline.
void fillOutline(cairo_t* cr, Color fill, double lineWidth, Color outline = pal::ink);
// Fills with a vertical gradient from top to bottom colour over [y0, y1].
void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom, bool preserve = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer, bool preserve = false);
// Outlined shape with a vertical gradient fill.
void gradientOutline(cairo_t* cr, double y0, double y1, Color top, Color bottom, double lineWidth,
                     Color outline = pal::ink);
// Outlined thick round-capped stroke between two points (tubes, limbs).
void limb(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Color c, double lw);
// A glossy highlight band across the top part of the current clip region.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.35);

// Ends drawing on cr, writes surf to file as a PNG and releases both; throws
// if the file cannot be written.
void writePngAndRelease(cairo_t* cr, cairo_surface_t* surf, const std::filesystem::path& file);

// --- text in the bundled font ---------------------------------------------
void setFontPath(const std::string& path);
// Text centred on (cx, cy), filled, with a bold outline (drawn behind the fill).
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, Color outline,
                  double outlineWidth);
// Largest size not above `size` at which the text fits `maxWidth`.
double fitTextSize(cairo_t* cr, const std::string& text, double size, double maxWidth);

}  // namespace ag
