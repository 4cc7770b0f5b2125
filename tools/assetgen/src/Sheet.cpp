#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Draw.h"

namespace ag {

namespace {
constexpr int kCell = 128;  // picture area of a cell
constexpr int kLabel = 30;  // two lines of name under it
constexpr int kCols = 16;
}  // namespace

Thumb makeThumb(cairo_surface_t* picture, const std::string& name) {
  Thumb t;
  t.name = name;
  t.w = cairo_image_surface_get_width(picture);
  t.h = cairo_image_surface_get_height(picture);
  double s = std::min(1.0, double(kCell - 8) / std::max(t.w, t.h));
  int tw = std::max(1, int(std::lround(t.w * s))), th = std::max(1, int(std::lround(t.h * s)));
  t.small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  cairo_t* cr = cairo_create(t.small);
  cairo_scale(cr, s, s);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return t;
}

void destroyThumb(Thumb& t) {
  if (t.small) cairo_surface_destroy(t.small);
  t.small = nullptr;
}

void writeContactSheet(const std::vector<Thumb>& thumbs, const std::filesystem::path& file) {
  int rows = int((thumbs.size() + kCols - 1) / kCols);
  int W = kCols * kCell, H = rows * (kCell + kLabel);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 0.2, 0.21, 0.25);
  cairo_paint(cr);
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const Thumb& t = thumbs[i];
    int cx = int(i % kCols) * kCell, cy = int(i / kCols) * (kCell + kLabel);
    // Checkerboard shows which parts are transparent.
    for (int y = 0; y < kCell; y += 8)
      for (int x = 0; x < kCell; x += 8) {
        double v = ((x / 8 + y / 8) % 2) ? 0.78 : 0.9;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_rectangle(cr, cx + x + 1, cy + y + 1, 8, 8);
        cairo_fill(cr);
      }
    if (t.small) {
      int tw = cairo_image_surface_get_width(t.small), th = cairo_image_surface_get_height(t.small);
      cairo_set_source_surface(cr, t.small, cx + (kCell - tw) / 2, cy + (kCell - th) / 2);
      cairo_paint(cr);
    }
    std::string base = t.name.substr(0, t.name.size() - 4);
    double size = fitTextSize(cr, base, 13, kCell - 6);
    outlinedText(cr, base, cx + kCell / 2.0, cy + kCell + 9, size, pal::white, pal::black, 0);
    std::string dims = std::to_string(t.w) + "x" + std::to_string(t.h);
    outlinedText(cr, dims, cx + kCell / 2.0, cy + kCell + 23, 11, hex(0xaab4c8), pal::black, 0);
  }
  writePngAndRelease(cr, surf, file);
}

}  // namespace ag
