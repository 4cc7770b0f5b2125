#include "SkyProps.h"

#include <cmath>

namespace ag {

void hotAirBalloon(cairo_t* cr, double cx, double cy, double s, Color a, Color b) {
  const double lw = 3;
  // Envelope: a rounded teardrop with alternating gores.
  auto envelope = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + 40 * s);
    cairo_curve_to(cr, cx - 20 * s, cy + 26 * s, cx - 36 * s, cy + 6 * s, cx - 36 * s, cy - 14 * s);
    cairo_curve_to(cr, cx - 36 * s, cy - 36 * s, cx - 18 * s, cy - 50 * s, cx, cy - 50 * s);
    cairo_curve_to(cr, cx + 18 * s, cy - 50 * s, cx + 36 * s, cy - 36 * s, cx + 36 * s, cy - 14 * s);
    cairo_curve_to(cr, cx + 36 * s, cy + 6 * s, cx + 20 * s, cy + 26 * s, cx, cy + 40 * s);
    cairo_close_path(cr);
  };
  envelope();
  setColor(cr, a);
  cairo_fill(cr);
  cairo_save(cr);
  envelope();
  cairo_clip(cr);
  for (int k = -1; k <= 1; k += 2) {
    ellipse(cr, cx + k * 18 * s, cy - 8 * s, 8 * s, 50 * s);
    setColor(cr, b);
    cairo_fill(cr);
  }
  ellipse(cr, cx - 14 * s, cy - 30 * s, 8 * s, 12 * s);
  setColor(cr, withAlpha(pal::white, 0.45));
  cairo_fill(cr);
  cairo_restore(cr);
  envelope();
  setColor(cr, withAlpha(pal::ink, 0.7));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  // Ropes and basket.
  cairo_move_to(cr, cx - 8 * s, cy + 36 * s);
  cairo_line_to(cr, cx - 6 * s, cy + 50 * s);
  cairo_move_to(cr, cx + 8 * s, cy + 36 * s);
  cairo_line_to(cr, cx + 6 * s, cy + 50 * s);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundRect(cr, cx - 8 * s, cy + 50 * s, 16 * s, 11 * s, 2 * s);
  fillOutline(cr, pal::brown, 2.5, withAlpha(pal::ink, 0.7));
}

void windmill(cairo_t* cr, double x, double ground, double s, double bladeTurn) {
  polygon(cr, {{x - 16 * s, ground}, {x - 9 * s, ground - 70 * s}, {x + 9 * s, ground - 70 * s}, {x + 16 * s, ground}});
  fillOutline(cr, hex(0xfff4e4), 3, withAlpha(pal::ink, 0.7));
  polygon(cr, {{x - 12 * s, ground - 70 * s}, {x, ground - 86 * s}, {x + 12 * s, ground - 70 * s}});
  fillOutline(cr, pal::red, 3, withAlpha(pal::ink, 0.7));
  roundRect(cr, x - 5 * s, ground - 22 * s, 10 * s, 22 * s, 4 * s);
  fillOutline(cr, pal::brown, 2, withAlpha(pal::ink, 0.7));
  const double hx = x, hy = ground - 66 * s;
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, bladeTurn + k * M_PI / 2);
    polygon(cr, {{-3 * s, 0}, {-6 * s, -46 * s}, {6 * s, -46 * s}, {3 * s, 0}});
    fillOutline(cr, hex(0xf4ead8), 2.5, withAlpha(pal::ink, 0.7));
    cairo_restore(cr);
  }
  circle(cr, hx, hy, 4 * s);
  fillOutline(cr, pal::steel, 2, withAlpha(pal::ink, 0.7));
}

void lighthouse(cairo_t* cr, double x, double ground, double s) {
  // A rocky islet to stand on.
  ellipse(cr, x, ground + 2 * s, 30 * s, 9 * s);
  fillOutline(cr, hex(0x9a8f86), 3, withAlpha(pal::ink, 0.7));
  polygon(cr, {{x - 14 * s, ground}, {x - 9 * s, ground - 90 * s}, {x + 9 * s, ground - 90 * s}, {x + 14 * s, ground}});
  fillOutline(cr, pal::white, 3, withAlpha(pal::ink, 0.7));
  for (int k = 0; k < 3; ++k) {
    double y0 = ground - (18 + k * 26) * s;
    polygon(cr, {{x - (13.2 - k * 1.5) * s, y0},
                 {x - (12.2 - k * 1.5) * s, y0 - 12 * s},
                 {x + (12.2 - k * 1.5) * s, y0 - 12 * s},
                 {x + (13.2 - k * 1.5) * s, y0}});
    setColor(cr, pal::red);
    cairo_fill(cr);
  }
  roundRect(cr, x - 11 * s, ground - 106 * s, 22 * s, 16 * s, 3 * s);
  fillOutline(cr, pal::yellow, 3, withAlpha(pal::ink, 0.7));
  polygon(cr, {{x - 13 * s, ground - 106 * s}, {x, ground - 118 * s}, {x + 13 * s, ground - 106 * s}});
  fillOutline(cr, pal::red, 3, withAlpha(pal::ink, 0.7));
  // Its beam, faint in daylight.
  polygon(cr, {{x + 10 * s, ground - 100 * s}, {x + 120 * s, ground - 120 * s}, {x + 120 * s, ground - 84 * s}});
  setColor(cr, withAlpha(hex(0xfff6c0), 0.35));
  cairo_fill(cr);
}

void cactus(cairo_t* cr, double x, double ground, double s) {
  auto arm = [&](double x0, double y0, double dir) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + dir * 14 * s, y0);
    cairo_line_to(cr, x0 + dir * 14 * s, y0 - 18 * s);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, x, ground);
    cairo_line_to(cr, x, ground - 54 * s);
    arm(x, ground - 26 * s, -1);
    arm(x, ground - 34 * s, 1);
    setColor(cr, pass == 0 ? withAlpha(pal::ink, 0.7) : hex(0x4faa52));
    cairo_set_line_width(cr, (pass == 0 ? 16 : 11) * s);
    cairo_stroke(cr);
  }
}

}  // namespace ag
