/*
 * Drawing helpers over cairo for the asset images: colours, repeatable random numbers, shapes,
 * fills and text. Shape functions such as roundRect and star only add to the current path; a fill
 * or outline function then paints it, and unless told to preserve the path, leaves it empty for
 * the next shape. Text shares one lazily loaded FreeType face behind a mutex, so setFontPath has
 * to come before the first text call.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace ag {

Color mix(Color a, Color b, double t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// White takes the alpha of c, so only the colour moves and transparency stays as it was.
Color lighter(Color c, double t) {
  return mix(c, Color{1, 1, 1, c.a}, t);
}
Color darker(Color c, double t) {
  return mix(c, Color{0, 0, 0, c.a}, t);
}
Color withAlpha(Color c, double a) {
  c.a = a;
  return c;
}

std::mt19937 seededRng(const std::string& key) {
  // FNV-1a: stable across runs and compilers, unlike std::hash.
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps non-ASCII keys from sign-extending, which would make the hash
  // depend on the platform's char type.
  for (unsigned char ch : key) {
    h ^= ch;
    h *= 16777619u;
  }
  return std::mt19937(h);
}

double uniform(std::mt19937& rng, double a, double b) {
  // Our own mapping: distributions differ between standard libraries.
  return a + (b - a) * (rng() / 4294967296.0);
}

// The radius is capped at half the shorter side: a 40 x 20 box asked for 30 gets 10, a pill. Cairo
// joins the four arcs with the straight edges.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // Path points are transformed as they are added, so the ellipse survives the restore, and a
  // later stroke has an even width instead of a stretched one. Both radii must be nonzero, or the
  // scale puts the context into an error state.
  cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg) {
  cairo_new_sub_path(cr);
  // Outer and inner corners alternate, starting with an outer one at rotDeg. Twelve points give 24
  // corners, 15 degrees apart.
  for (int i = 0; i < points * 2; ++i) {
    double a = rotDeg * M_PI / 180 + i * M_PI / points;
    double r = (i % 2 == 0) ? rOut : rIn;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, pts[i].first, pts[i].second);
    else
      cairo_line_to(cr, pts[i].first, pts[i].second);
  }
  cairo_close_path(cr);
}

void cloudPath(cairo_t* cr, double cx, double cy, double w, double h) {
  // Overlapping bumps over a flat rounded base; drawn as sub-paths so a
  // winding fill makes their union.
  const double x0 = cx - w / 2;
  // The shape runs from cy - 0.56h, the top of the tallest bump, to cy + 0.5h, the bottom of this
  // base. No bump reaches below the base, so the underside stays flat.
  roundRect(cr, x0, cy, w, h / 2, h / 4);
  circle(cr, x0 + h * 0.3, cy + h * 0.22, h * 0.28);
  circle(cr, x0 + w * 0.33, cy + h * 0.02, h * 0.4);
  circle(cr, x0 + w * 0.62, cy - h * 0.06, h * 0.5);
  circle(cr, x0 + w - h * 0.3, cy + h * 0.2, h * 0.3);
}

void unionOutline(cairo_t* cr, Color fill, double lineWidth, Color outline) {
  // Stroke everything wide first, then fill on top: only the outer edge of
  // the union keeps its outline, however the parts overlap.
  cairo_save(cr);
  setColor(cr, outline);
  // Half of a stroke falls inside the shape, where an opaque fill covers it; doubling leaves
  // lineWidth showing outside.
  cairo_set_line_width(cr, lineWidth * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void setColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The stroke goes over the fill here and is centred on the edge, so half of lineWidth eats into
// the shape. For overlapping parts use unionOutline, since this would show the inner edges.
void fillOutline(cairo_t* cr, Color fill, double lineWidth, Color outline) {
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  if (lineWidth > 0) {
    setColor(cr, outline);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    // With no stroke to consume it, the preserved path would leak into the next shape.
    cairo_new_path(cr);
  }
}

namespace {
// Fills the path with a two-stop gradient and lets the pattern go.
void fillTwoStops(cairo_t* cr, cairo_pattern_t* p, Color from, Color to, bool preserve) {
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  // The context took its own reference in cairo_set_source; this drops the one handed over by the
  // caller.
  cairo_pattern_destroy(p);
}
}  // namespace

// Takes over both the context and the surface, so the caller must not touch either afterwards. The
// surface is released before the throw, so a failed write does not leak it.
void writePngAndRelease(cairo_t* cr, cairo_surface_t* surf, const std::filesystem::path& file) {
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  const bool written = cairo_surface_write_to_png(surf, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surf);
  if (!written) throw std::runtime_error("cannot write " + file.string());
}

void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom, bool preserve) {
  fillTwoStops(cr, cairo_pattern_create_linear(0, y0, 0, y1), top, bottom, preserve);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer, bool preserve) {
  fillTwoStops(cr, cairo_pattern_create_radial(cx, cy, 0, cx, cy, r), inner, outer, preserve);
}

void gradientOutline(cairo_t* cr, double y0, double y1, Color top, Color bottom, double lineWidth, Color outline) {
  fillVertical(cr, y0, y1, top, bottom, true);
  setColor(cr, outline);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
  cairo_save(cr);
  ellipse(cr, x + w / 2, y + h * 0.3, w * 0.42, h * 0.22);
  // The gradient spans exactly the ellipse's height, 0.3h plus and minus 0.22h, fading almost to
  // nothing at the lower edge.
  fillVertical(cr, y + h * 0.08, y + h * 0.52, withAlpha(pal::white, alpha), withAlpha(pal::white, 0.02));
  cairo_restore(cr);
}

void limb(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Color c, double lw) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  if (lw > 0) {
    setColor(cr, pal::ink);
    // The ink line lies under the coloured one and shows lw on each side: width 8 with lw 4
    // strokes 16 of ink, then 8 of colour. Round caps carry it past both end points.
    cairo_set_line_width(cr, width + 2 * lw);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// --- fonts -----------------------------------------------------------------
namespace {
std::string g_fontPath;
std::once_flag g_fontOnce;
FT_Library g_ft = nullptr;
FT_Face g_face = nullptr;
cairo_font_face_t* g_cairoFace = nullptr;
std::mutex g_textMutex;  // FreeType faces are not safe to share across threads

cairo_font_face_t* fontFace() {
  // A throw leaves the flag unset, so the next call tries again. After a success the path is not
  // read again. Callers hold g_textMutex while they use the face.
  std::call_once(g_fontOnce, [] {
    if (FT_Init_FreeType(&g_ft) != 0) throw std::runtime_error("FreeType init failed");
    if (FT_New_Face(g_ft, g_fontPath.c_str(), 0, &g_face) != 0)
      throw std::runtime_error("cannot load font " + g_fontPath);
    // Cairo does not take ownership of the FreeType face, so g_face has to stay open as long as
    // this is in use.
    g_cairoFace = cairo_ft_font_face_create_for_ft_face(g_face, 0);
  });
  return g_cairoFace;
}
}  // namespace

void setFontPath(const std::string& path) {
  g_fontPath = path;
}

// Measures at the wanted size and scales in proportion: 800 wide at size 92 with a limit of 500
// gives 57.5. Text that fits keeps its size; nothing is enlarged. The lock is not recursive, so
// this must not be called while it is held.
double fitTextSize(cairo_t* cr, const std::string& text, double size, double maxWidth) {
  std::lock_guard<std::mutex> lock(g_textMutex);
  cairo_set_font_face(cr, fontFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (ext.x_advance <= maxWidth) return size;
  return size * maxWidth / ext.x_advance;
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, Color outline,
                  double outlineWidth) {
  std::lock_guard<std::mutex> lock(g_textMutex);
  cairo_save(cr);
  cairo_set_font_face(cr, fontFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_font_extents_t fext;
  cairo_font_extents(cr, &fext);
  // Centres on the advance width rather than on the inked bounds.
  double x = cx - ext.x_advance / 2;
  // Turns the centre into a baseline using font metrics, not this text's own height, so strings of
  // one size line up. With ascent 80, descent 20 and cy 100 the baseline is 100 + 30 - 4 = 126.
  double y = cy + (fext.ascent - fext.descent) / 2 - fext.ascent * 0.05;
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (outlineWidth > 0) {
    setColor(cr, outline);
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace ag
