/*
 * Draws labelled overview sheets and writes each one as a single picture. For the contact sheet,
 * pictures are first shrunk to thumbnails that own a surface; the sheet just reads them, and the
 * caller frees them afterwards with destroyThumb. The tile sheet loads its pictures from disk
 * itself and releases them as it paints, while the spectrogram sheet reads sample data that stays
 * with its owner. The three sheets work out their grid size first, paint cell by cell or row by
 * row, and end by handing context and surface to writePngAndRelease.
 */
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Draw.h"
#include "Levels.h"

namespace ag {

namespace {
// A cell is 128 wide and 158 high including its label, and a sheet is 16 x 128 = 2048 pixels wide.
constexpr int kCell = 128;  // picture area of a cell
constexpr int kLabel = 30;  // two lines of name under it
constexpr int kCols = 16;
}  // namespace

// The returned surface belongs to the Thumb, while `picture` stays with the caller. Copies of a
// Thumb share that surface, so destroy just one of them.
Thumb makeThumb(cairo_surface_t* picture, const std::string& name) {
  Thumb t;
  t.name = name;
  t.w = cairo_image_surface_get_width(picture);
  t.h = cairo_image_surface_get_height(picture);
  // The longer side is limited to 120 pixels and small pictures are not enlarged. A 640 x 960
  // picture gets s = 0.125 and becomes 80 x 120.
  double s = std::min(1.0, double(kCell - 8) / std::max(t.w, t.h));
  // A very thin picture could round to zero: 1000 x 2 scales to 120 x 0.24, and the lower limit of
  // 1 keeps a visible line.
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

// Clearing the pointer makes a second call on the same Thumb do nothing.
void destroyThumb(Thumb& t) {
  if (t.small) cairo_surface_destroy(t.small);
  t.small = nullptr;
}

void writeContactSheet(const std::vector<Thumb>& thumbs, const std::filesystem::path& file) {
  // Rounds up, so 33 thumbs take (33 + 15) / 16 = 3 rows.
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
    // A Thumb without a surface still gets its checkerboard and labels.
    if (t.small) {
      int tw = cairo_image_surface_get_width(t.small), th = cairo_image_surface_get_height(t.small);
      cairo_set_source_surface(cr, t.small, cx + (kCell - tw) / 2, cy + (kCell - th) / 2);
      cairo_paint(cr);
    }
    // Drops the last four characters, taken to be the extension. With a shorter name the unsigned
    // length wraps round and substr returns the whole name.
    std::string base = t.name.substr(0, t.name.size() - 4);
    double size = fitTextSize(cr, base, 13, kCell - 6);
    outlinedText(cr, base, cx + kCell / 2.0, cy + kCell + 9, size, pal::white, pal::black, 0);
    std::string dims = std::to_string(t.w) + "x" + std::to_string(t.h);
    outlinedText(cr, dims, cx + kCell / 2.0, cy + kCell + 23, 11, hex(0xaab4c8), pal::black, 0);
  }
  writePngAndRelease(cr, surf, file);
}

namespace {
// Dark to bright through purple and orange: quiet bins recede.
void heat(double t, unsigned char& r, unsigned char& g, unsigned char& b) {
  t = std::clamp(t, 0.0, 1.0);
  const double stops[5][3] = {{8, 6, 20}, {70, 20, 110}, {190, 50, 90}, {250, 150, 40}, {255, 250, 200}};
  const double x = t * 4;
  // Five stops make four segments. The cap at 3 lets t = 1 use the last segment with f = 1 instead
  // of reading past the table. For t = 0.6, x is 2.4, so the colour lies 0.4 of the way from the
  // third stop to the fourth, about (214, 90, 70).
  const int i = std::min(3, int(x));
  const double f = x - i;
  r = (unsigned char)(stops[i][0] + (stops[i + 1][0] - stops[i][0]) * f);
  g = (unsigned char)(stops[i][1] + (stops[i + 1][1] - stops[i][1]) * f);
  b = (unsigned char)(stops[i][2] + (stops[i + 1][2] - stops[i][2]) * f);
}
}  // namespace

// Works in two passes, because the cell height depends on the tallest scaled picture and must be
// known before the sheet is created.
void writeTileSheet(const std::vector<std::filesystem::path>& pictures, int columns, int cellWidth,
                    const std::filesystem::path& file) {
  if (pictures.empty() || columns <= 0 || cellWidth <= 0) throw std::runtime_error("nothing to tile");
  std::vector<cairo_surface_t*> loaded;
  int cellH = 0;
  for (const auto& p : pictures) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      // Releases what was loaded so far, and then the failed surface too, before throwing. Cairo
      // returns an error surface rather than null, so it needs destroying as well.
      for (auto* l : loaded) cairo_surface_destroy(l);
      cairo_surface_destroy(s);
      throw std::runtime_error("cannot read " + p.string());
    }
    // Width alone sets the scale, and it may enlarge. At cellWidth 200 a 640 x 960 picture gets
    // 0.3125 and needs 300 rows.
    const double k = double(cellWidth) / cairo_image_surface_get_width(s);
    cellH = std::max(cellH, int(std::ceil(cairo_image_surface_get_height(s) * k)));
    loaded.push_back(s);
  }
  constexpr int kGap = 6, kLabelH = 22;
  const int rows = int((loaded.size() + size_t(columns) - 1) / size_t(columns));
  const int W = columns * (cellWidth + kGap) + kGap, H = rows * (cellH + kLabelH + kGap) + kGap;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 0.2, 0.21, 0.25);
  cairo_paint(cr);
  for (size_t i = 0; i < loaded.size(); ++i) {
    const int x = kGap + int(i % size_t(columns)) * (cellWidth + kGap);
    const int y = kGap + int(i / size_t(columns)) * (cellH + kLabelH + kGap);
    const double k = double(cellWidth) / cairo_image_surface_get_width(loaded[i]);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, loaded[i], 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    // pictures and loaded share their indices, since a picture that fails to load ends the
    // function.
    const std::string label = pictures[i].stem().string();
    outlinedText(cr, label, x + cellWidth / 2.0, y + cellH + kLabelH / 2.0, fitTextSize(cr, label, 14, cellWidth - 4),
                 pal::white, pal::black, 0);
    cairo_surface_destroy(loaded[i]);
  }
  writePngAndRelease(cr, surf, file);
}

void writeSpectrogramSheet(const std::vector<SpectrumRow>& rows, const std::filesystem::path& file) {
  constexpr int kLeft = 330, kPlotW = 1100, kPlotH = 128, kRowH = 150, kTop = 36;
  constexpr double kLoHz = 30, kHiHz = 20000;
  const int W = kLeft + kPlotW + 20, H = kTop + int(rows.size()) * kRowH + 10;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
  cairo_paint(cr);
  outlinedText(cr, "time across (whole sound), 30 Hz - 20 kHz up (log); lines at 300 Hz and 5 kHz", W / 2.0, 18, 15,
               pal::white, pal::black, 0);
  // Maps 30 Hz to the plot's bottom edge and 20 kHz to its top on a log scale: 300 Hz lands about
  // 82.7 rows down and 5 kHz about 27.3.
  auto yOf = [&](double hz) { return kPlotH * (1 - std::log(hz / kLoHz) / std::log(kHiHz / kLoHz)); };
  for (size_t r = 0; r < rows.size(); ++r) {
    const SpectrumRow& row = rows[r];
    const int top = kTop + int(r) * kRowH;
    outlinedText(cr, row.key, kLeft / 2.0, top + 28, 22, pal::white, pal::black, 0);
    // Assumes 44100 samples a second and cuts off fractions: 22050 samples read "500 ms".
    const std::string secs = row.samples ? std::to_string(row.samples->size() * 1000 / 44100) + " ms" : "";
    outlinedText(cr, secs, kLeft / 2.0, top + 54, 13, hex(0xaab4c8), pal::black, 0);
    // The summary in two lines: loudness and crest, then DC and bands.
    const auto cut = row.summary.find("DC");
    // Without "DC" in the summary, cut is npos, so this line takes the whole text and the second
    // line is skipped.
    outlinedText(cr, row.summary.substr(0, cut), kLeft / 2.0, top + 78, 12, hex(0xdfe4ee), pal::black, 0);
    if (cut != std::string::npos)
      outlinedText(cr, row.summary.substr(cut), kLeft / 2.0, top + 96, 12, hex(0xdfe4ee), pal::black, 0);
    outlinedText(cr, row.problem.empty() ? "on target" : row.problem, kLeft / 2.0, top + 116,
                 fitTextSize(cr, row.problem.empty() ? "on target" : row.problem, 12, kLeft - 10),
                 row.problem.empty() ? hex(0x9be33f) : hex(0xff6f6f), pal::black, 0);
    if (!row.samples || row.samples->empty()) continue;
    const auto frames = spectrogram(*row.samples, kPlotW);
    // The peak is found per sound, so colours show levels relative to that sound's own loudest bin
    // and cannot be compared between rows.
    double maxDb = -200;
    for (const auto& f : frames)
      for (float v : f) maxDb = std::max(maxDb, double(v));
    cairo_surface_t* plot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotW, kPlotH);
    // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards, or
    // it may paint stale contents.
    cairo_surface_flush(plot);
    unsigned char* px = cairo_image_surface_get_data(plot);
    const int stride = cairo_image_surface_get_stride(plot);
    const size_t bins = frames.empty() ? 0 : frames[0].size();
    for (int x = 0; x < kPlotW && x < int(frames.size()); ++x)
      for (int y = 0; y < kPlotH; ++y) {
        // The bins that fall in this pixel row, loudest wins.
        const double hz0 = kLoHz * std::pow(kHiHz / kLoHz, 1 - (y + 1.0) / kPlotH);
        const double hz1 = kLoHz * std::pow(kHiHz / kLoHz, 1 - double(y) / kPlotH);
        // Treats a bin as 44100 / 2048, about 21.5 Hz, wide, so this must match the transform
        // length in spectrogram(). In the low rows both limits often fall in the same bin: the
        // bottom row, 30 to 31.6 Hz, reads bin 1 alone.
        size_t b0 = size_t(hz0 * 2048 / 44100), b1 = size_t(hz1 * 2048 / 44100);
        b0 = std::min(b0, bins - 1);
        b1 = std::clamp(b1, b0, bins - 1);
        double v = -200;
        for (size_t b = b0; b <= b1; ++b) v = std::max(v, double(frames[size_t(x)][b]));
        unsigned char cr8, cg8, cb8;
        // Shows the top 80 dB: with a peak of -10, a level of -50 gives 0.5, and -90 or lower is
        // darkest.
        heat((v - (maxDb - 80)) / 80, cr8, cg8, cb8);
        unsigned char* p = px + y * stride + x * 4;
        // RGB24 pixels are 32-bit words, which a little-endian machine stores as blue, green, red
        // and an unused byte.
        p[0] = cb8;
        p[1] = cg8;
        p[2] = cr8;
        p[3] = 255;
      }
    cairo_surface_mark_dirty(plot);
    cairo_set_source_surface(cr, plot, kLeft, top + 8);
    cairo_paint(cr);
    cairo_surface_destroy(plot);
    cairo_set_line_width(cr, 1);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    for (double hz : {300.0, 5000.0}) {
      const double y = top + 8 + yOf(hz) + 0.5;
      cairo_move_to(cr, kLeft, y);
      cairo_line_to(cr, kLeft + kPlotW, y);
    }
    cairo_set_source_rgba(cr, 0.6, 1, 0.6, 0.8);
    cairo_stroke(cr);
    // Back to solid lines, so the dashes do not carry over to later strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  writePngAndRelease(cr, surf, file);
}

}  // namespace ag
