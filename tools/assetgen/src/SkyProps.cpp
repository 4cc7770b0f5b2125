/*
 * Paints scenery props straight into the caller's cairo context, building each from simple paths
 * laid down back to front, so a later shape hides part of an earlier one. Props that stand on
 * something take its height as a baseline and subtract from it to go up, because y grows downward
 * in cairo's default space. Where there is a scale s it multiplies the geometry, while many
 * outline widths stay fixed. The functions keep no data between calls that changes, but colour,
 * line width and, in one case, cap and join settings remain in the context afterwards.
 */
#include "SkyProps.h"

#include <cmath>

namespace ag {

void hotAirBalloon(cairo_t* cr, double cx, double cy, double s, Color a, Color b) {
  // The width is not multiplied by s, so the envelope's outline keeps its weight at any balloon
  // size.
  const double lw = 3;
  // Envelope: a rounded teardrop with alternating gores.
  auto envelope = [&] {
    // cairo_fill, cairo_clip and cairo_stroke each consume the path, so the same outline is
    // rebuilt for each of the three uses below. Starting a new path keeps leftover segments out of
    // the fill and the clip.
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
  // A cairo clip can only be narrowed, so the save and restore pair is what lifts it again. The
  // clip is needed because the gores run from cy - 58 * s to cy + 42 * s, past the envelope's own
  // -50 to 40.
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
  // Stroked after the restore: under the clip only the inner half of the line would show. Coming
  // last, it also covers the cut edges of the gores.
  envelope();
  setColor(cr, withAlpha(pal::ink, 0.7));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  // Ropes and basket.
  cairo_move_to(cr, cx - 8 * s, cy + 36 * s);
  cairo_line_to(cr, cx - 6 * s, cy + 50 * s);
  cairo_move_to(cr, cx + 8 * s, cy + 36 * s);
  cairo_line_to(cr, cx + 6 * s, cy + 50 * s);
  // The ropes set no colour of their own; the ink from the envelope outline is still the current
  // source. Their ends at cy + 50 * s meet the top of the basket, which is drawn next.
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
  // The blades turn about this point, 4 * s below the base of the cap.
  const double hx = x, hy = ground - 66 * s;
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // Translating before rotating makes the hub the pivot, so each blade can be described around
    // the origin, pointing up. The angle is in radians: with bladeTurn 0, k = 1 points right, k =
    // 2 down and k = 3 left. The save and restore around each blade stop the rotations from adding
    // up.
    cairo_rotate(cr, bladeTurn + k * M_PI / 2);
    polygon(cr, {{-3 * s, 0}, {-6 * s, -46 * s}, {6 * s, -46 * s}, {3 * s, 0}});
    fillOutline(cr, hex(0xf4ead8), 2.5, withAlpha(pal::ink, 0.7));
    cairo_restore(cr);
  }
  // Drawn after the blades to cover their inner ends, which are 6 * s wide against a hub 8 * s
  // across.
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
    // Stripe bases sit 18, 44 and 70 units up, each stripe 12 tall, so the highest stops at 82 on
    // a 90-unit tower. The half-widths shrink by 1.5 per stripe to follow the walls, which narrow
    // from 14 to 9; change the tower's taper and these numbers must change too.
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
  // Cap and join are not put back at the end, so later strokes on this context are round too
  // unless they set their own.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The first pass lays a wide ink stroke and the second a narrower green one over it, leaving a
  // rim of (16 - 11) / 2 = 2.5 * s on each side. Trunk and arms share one stroke per pass, so no
  // ink line crosses the joints and the translucent ink does not darken where they overlap.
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

namespace {
// Shared outline colour for the props from here down; the four above spell out the same
// expression, so a change of ink has to be made there as well.
Color inkLine() {
  return withAlpha(pal::ink, 0.7);
}
}  // namespace

void farmhouse(cairo_t* cr, double x, double ground, double s, Color wall, Color roof) {
  cairo_rectangle(cr, x - 26 * s, ground - 34 * s, 52 * s, 34 * s);
  fillOutline(cr, wall, 3, inkLine());
  // The eaves overhang the walls by 6 * s on each side and start 2 * s below the wall top, which
  // hides the wall's upper edge.
  polygon(cr, {{x - 32 * s, ground - 32 * s}, {x, ground - 58 * s}, {x + 32 * s, ground - 32 * s}});
  fillOutline(cr, roof, 3, inkLine());
  cairo_rectangle(cr, x - 6 * s, ground - 18 * s, 12 * s, 18 * s);
  fillOutline(cr, pal::brown, 2, inkLine());
  for (double wx : {-17.0, 11.0}) {
    cairo_rectangle(cr, x + wx * s, ground - 26 * s, 7 * s, 7 * s);
    fillOutline(cr, hex(0xfff1a8), 2, inkLine());
  }
  cairo_rectangle(cr, x + 14 * s, ground - 60 * s, 7 * s, 16 * s);
  fillOutline(cr, darker(wall, 0.2), 2, inkLine());
}

void fence(cairo_t* cr, double x0, double x1, double ground, double s) {
  // Each y is the middle of a rail. Rails go first so that the posts stand in front of them.
  for (double y : {ground - 14 * s, ground - 6 * s}) {
    cairo_rectangle(cr, x0, y - 1.5 * s, x1 - x0, 3 * s);
    fillOutline(cr, hex(0xf4e2c4), 1.5, inkLine());
  }
  // s must be positive, or x would never move past x1. Posts start at x0 and the last may fall
  // short of x1: from 0 to 100 with s = 1 they stand at 0, 18 and so on up to 90, while the rails
  // run on to 100.
  for (double x = x0; x <= x1; x += 18 * s) {
    roundRect(cr, x - 2.5 * s, ground - 20 * s, 5 * s, 20 * s, 1.5 * s);
    fillOutline(cr, hex(0xfff4e4), 1.5, inkLine());
  }
}

void haystack(cairo_t* cr, double x, double ground, double s) {
  cairo_move_to(cr, x - 22 * s, ground);
  cairo_curve_to(cr, x - 22 * s, ground - 30 * s, x - 10 * s, ground - 38 * s, x, ground - 38 * s);
  cairo_curve_to(cr, x + 10 * s, ground - 38 * s, x + 22 * s, ground - 30 * s, x + 22 * s, ground);
  cairo_close_path(cr);
  fillOutline(cr, hex(0xf2c14e), 3, inkLine());
  for (double k : {-10.0, 0.0, 10.0}) {
    cairo_move_to(cr, x + k * s, ground - 4 * s);
    // The factor 1.3 fans the straws outward: the outer ones start 10 units from the centre and
    // end 13 away, while the middle one stays upright.
    cairo_line_to(cr, x + k * 1.3 * s, ground - 26 * s);
  }
  setColor(cr, withAlpha(hex(0xb07a20), 0.6));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void tent(cairo_t* cr, double x, double ground, double s, Color c) {
  polygon(cr, {{x - 26 * s, ground}, {x, ground - 34 * s}, {x + 26 * s, ground}});
  fillOutline(cr, c, 3, inkLine());
  polygon(cr, {{x - 7 * s, ground}, {x, ground - 16 * s}, {x + 7 * s, ground}});
  fillOutline(cr, darker(c, 0.35), 2, inkLine());
  cairo_move_to(cr, x, ground - 34 * s);
  cairo_line_to(cr, x, ground - 48 * s);
  setColor(cr, inkLine());
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  polygon(cr, {{x, ground - 48 * s}, {x + 12 * s, ground - 44 * s}, {x, ground - 40 * s}});
  fillOutline(cr, pal::yellow, 1.5, inkLine());
}

void flowers(cairo_t* cr, std::mt19937& rng, double x0, double x1, double y0, double y1, int count) {
  static const Color kPetals[4] = {pal::pink, pal::yellow, pal::white, pal::purple};
  for (int i = 0; i < count; ++i) {
    // Each flower makes three uniform() calls in a fixed order: x, y, then size. Adding, removing
    // or reordering them changes the later flowers and whatever else draws from the same
    // generator.
    const double x = uniform(rng, x0, x1), y = uniform(rng, y0, y1), r = uniform(rng, 3, 5);
    for (int k = 0; k < 5; ++k) {
      const double a = k * 2 * M_PI / 5;
      // One fill follows the whole loop, so this relies on circle() adding to the current path.
      // Neighbouring petals are about 1.18 * r apart with radius 0.7 * r, so they overlap into one
      // shape.
      circle(cr, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.7);
    }
    setColor(cr, kPetals[i % 4]);
    cairo_fill(cr);
    // The petals leave a gap in the middle reaching about 0.43 * r from the centre; this disc of
    // 0.5 * r covers it.
    circle(cr, x, y, r * 0.5);
    setColor(cr, pal::orange);
    cairo_fill(cr);
  }
}

void ferrisWheel(cairo_t* cr, double x, double ground, double s, double turn) {
  // The rim clears the ground by 70 - 56 = 14 units, and a cabin at the bottom hangs 8 below the
  // rim, leaving 6. Enlarging the wheel or the cabins uses up that margin.
  const double cy = ground - 70 * s, r = 56 * s;
  polygon(cr, {{x - 30 * s, ground}, {x, cy}, {x + 30 * s, ground}});
  setColor(cr, inkLine());
  cairo_set_line_width(cr, 4 * s);
  cairo_stroke(cr);
  circle(cr, x, cy, r);
  setColor(cr, withAlpha(pal::white, 0.9));
  cairo_set_line_width(cr, 4 * s);
  // Keeps the circle so the thin ink line can be stroked along the middle of the white band
  // without building the path again.
  cairo_stroke_preserve(cr);
  setColor(cr, inkLine());
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  static const Color kCabins[4] = {pal::red, pal::yellow, pal::teal, pal::pink};
  for (int k = 0; k < 8; ++k) {
    const double a = turn + k * M_PI / 4;
    cairo_move_to(cr, x, cy);
    cairo_line_to(cr, x + std::cos(a) * r, cy + std::sin(a) * r);
    setColor(cr, withAlpha(pal::white, 0.8));
    cairo_set_line_width(cr, 2 * s);
    cairo_stroke(cr);
    // Only the cabin's position follows the angle; the box itself is not rotated, so cabins stay
    // level as turn (in radians) changes. With eight cabins and four colours, opposite ones match.
    roundRect(cr, x + std::cos(a) * r - 6 * s, cy + std::sin(a) * r - 2 * s, 12 * s, 10 * s, 3 * s);
    fillOutline(cr, kCabins[k % 4], 2, inkLine());
  }
  circle(cr, x, cy, 5 * s);
  fillOutline(cr, pal::steel, 2, inkLine());
}

void radioTower(cairo_t* cr, double x, double ground, double s) {
  polygon(cr,
          {{x - 14 * s, ground}, {x - 3 * s, ground - 150 * s}, {x + 3 * s, ground - 150 * s}, {x + 14 * s, ground}});
  fillOutline(cr, hex(0xf25c4c), 3, inkLine());
  for (int k = 1; k < 5; ++k) {
    // The 30.0 matters: with integers, k * 30 / 150 would be 0 for each k here and the bands would
    // not narrow. At s = 1 the half-widths come out as 12.2, 9.4, 6.6 and 3.8.
    const double y = ground - k * 30 * s, hw = 14 * s * (1 - k * 30.0 / 150) + 1;
    cairo_rectangle(cr, x - hw, y - 5 * s, 2 * hw, 10 * s);
    setColor(cr, pal::white);
    cairo_fill(cr);
  }
  circle(cr, x, ground - 156 * s, 5 * s);
  fillOutline(cr, pal::yellow, 2, inkLine());
}

void sailboat(cairo_t* cr, double x, double water, double s, Color sail) {
  polygon(cr, {{x - 26 * s, water - 10 * s}, {x + 26 * s, water - 10 * s}, {x + 18 * s, water}, {x - 18 * s, water}});
  fillOutline(cr, pal::white, 3, inkLine());
  polygon(cr, {{x - 2 * s, water - 14 * s}, {x - 2 * s, water - 62 * s}, {x - 24 * s, water - 14 * s}});
  fillOutline(cr, sail, 3, inkLine());
  polygon(cr, {{x + 2 * s, water - 14 * s}, {x + 2 * s, water - 50 * s}, {x + 18 * s, water - 14 * s}});
  fillOutline(cr, lighter(sail, 0.5), 3, inkLine());
}

void pyramid(cairo_t* cr, double x, double ground, double s) {
  polygon(cr, {{x - 60 * s, ground}, {x, ground - 62 * s}, {x + 60 * s, ground}});
  fillOutline(cr, hex(0xe8b877), 3, inkLine());
  // The shaded side is a half-transparent layer over the finished pyramid, so it darkens the sand
  // colour rather than replacing it.
  polygon(cr, {{x, ground - 62 * s}, {x + 60 * s, ground}, {x + 14 * s, ground}});
  setColor(cr, withAlpha(hex(0xb0743a), 0.5));
  cairo_fill(cr);
}

void pumpkins(cairo_t* cr, double x, double ground, double s) {
  for (int k = 0; k < 3; ++k) {
    // r is also the vertical radius, so centring at ground - r rests each pumpkin on the ground
    // whatever its size. The larger middle one overlaps both neighbours: 13.75 + 10 units of
    // half-width against a spacing of 20.
    const double px = x + (k - 1) * 20 * s, r = (k == 1 ? 11 : 8) * s;
    ellipse(cr, px, ground - r, r * 1.25, r);
    fillOutline(cr, pal::orange, 2.5, inkLine());
    // The stem reaches 1 * s into the pumpkin so no gap shows at the join.
    cairo_rectangle(cr, px - 1.5 * s, ground - 2 * r - 5 * s, 3 * s, 6 * s);
    fillOutline(cr, pal::green, 1.5, inkLine());
  }
}

void airplane(cairo_t* cr, double x, double y, double s) {
  // The trail first, fading out behind it.
  cairo_rectangle(cr, x - 360 * s, y - 2 * s, 340 * s, 4 * s);
  // The gradient uses the same x range as the rectangle, so the two must be changed together. It
  // ends at x - 20 * s, just inside the fuselage, which is painted over it.
  cairo_pattern_t* g = cairo_pattern_create_linear(x - 360 * s, 0, x - 20 * s, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.85);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // cairo_set_source took its own reference, so this releases only the local one.
  cairo_pattern_destroy(g);
  ellipse(cr, x, y, 22 * s, 5 * s);
  fillOutline(cr, pal::white, 2, inkLine());
  polygon(cr, {{x - 4 * s, y}, {x - 12 * s, y + 14 * s}, {x - 6 * s, y + 14 * s}, {x + 6 * s, y}});
  fillOutline(cr, pal::lightGrey, 1.5, inkLine());
  polygon(cr, {{x - 18 * s, y - 2 * s}, {x - 24 * s, y - 12 * s}, {x - 19 * s, y - 12 * s}, {x - 12 * s, y - 2 * s}});
  fillOutline(cr, pal::red, 1.5, inkLine());
}

void sunRays(cairo_t* cr, double cx, double cy, Color c) {
  for (int k = 0; k < 9; ++k) {
    // Angles run from straight down (pi / 2) round to nearly straight left: the last ray ends at
    // about 3.0 radians. The fan therefore suits a sun towards the upper right. Each ray is 0.07
    // wide with a 0.10 gap.
    const double a0 = M_PI * 0.5 + k * 0.17, a1 = a0 + 0.07;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a0) * 900, cy + std::sin(a0) * 900);
    cairo_line_to(cr, cx + std::cos(a1) * 900, cy + std::sin(a1) * 900);
    cairo_close_path(cr);
  }
  // The colour reaches zero alpha at 800, before the rays end at 900, so their cut ends never
  // show.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 800);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.35);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void kite(cairo_t* cr, double x, double y, double s, Color a, Color b) {
  cairo_move_to(cr, x, y + 24 * s);
  // The tail swings right on odd k and left on even k. The bows below use the same test and the
  // same 16-unit step so that they land on its corners; keep the two in step.
  for (int k = 1; k <= 4; ++k) cairo_line_to(cr, x + (k % 2 ? 8 : -8) * s, y + (24 + k * 16) * s);
  setColor(cr, inkLine());
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int k = 1; k <= 3; ++k) {
    polygon(cr, {{x - 4 * s + (k % 2 ? 8 : -8) * s, y + (22 + k * 16) * s},
                 {x + 4 * s + (k % 2 ? 8 : -8) * s, y + (28 + k * 16) * s}});
    setColor(cr, k % 2 ? a : b);
    cairo_set_line_width(cr, 4 * s);
    cairo_stroke(cr);
  }
  polygon(cr, {{x, y - 24 * s}, {x + 16 * s, y}, {x, y + 24 * s}, {x - 16 * s, y}});
  fillOutline(cr, a, 2.5, inkLine());
  // Two opposite quarters are repainted in b, upper right here and lower left next, leaving a in
  // the others. The second fill reuses the current source.
  polygon(cr, {{x, y - 24 * s}, {x + 16 * s, y}, {x, y}});
  setColor(cr, b);
  cairo_fill(cr);
  polygon(cr, {{x, y + 24 * s}, {x - 16 * s, y}, {x, y}});
  cairo_fill(cr);
}

void lowSun(cairo_t* cr, double x, double y, double r, Color c) {
  circle(cr, x, y, r * 1.8);
  fillRadial(cr, x, y, r * 1.8, withAlpha(c, 0.5), withAlpha(c, 0));
  circle(cr, x, y, r);
  setColor(cr, c);
  cairo_fill(cr);
  // Bands of haze across its lower half.
  cairo_save(cr);
  circle(cr, x, y, r + 1);
  cairo_clip(cr);
  for (int k = 0; k < 4; ++k) {
    // The bands thicken as they go down: they start at 0.15, 0.37, 0.59 and 0.81 of r below the
    // centre, and the last ends at 0.95, still inside the disc. The clip trims their square ends
    // to the sun's edge.
    cairo_rectangle(cr, x - r, y + r * (0.15 + k * 0.22), 2 * r, r * (0.05 + k * 0.03));
    setColor(cr, withAlpha(lighter(c, 0.6), 0.7));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void rainbow(cairo_t* cr, double cx, double cy, double r) {
  static const Color kBands[6] = {hex(0xff6f6f), hex(0xffa64d), hex(0xffe066),
                                  hex(0x8fe07a), hex(0x6bc4ff), hex(0xb58bff)};
  for (int k = 0; k < 6; ++k) {
    // Without this, cairo_arc would join any current point to the start of the arc with a straight
    // line.
    cairo_new_path(cr);
    // With y downward, going from pi to 2 * pi passes over the top. The step of 12 equals the line
    // width, so the translucent bands touch without blending. The innermost has radius r - 60, so
    // r needs to be well above that.
    cairo_arc(cr, cx, cy, r - k * 12, M_PI, 2 * M_PI);
    setColor(cr, withAlpha(kBands[k], 0.55));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
  }
}

void blimp(cairo_t* cr, double x, double y, double s) {
  // The tail fin goes first so the hull, which reaches x - 44 * s, hides its point.
  polygon(cr, {{x - 40 * s, y}, {x - 54 * s, y - 14 * s}, {x - 54 * s, y + 14 * s}});
  fillOutline(cr, pal::red, 2.5, inkLine());
  ellipse(cr, x, y, 44 * s, 16 * s);
  fillOutline(cr, pal::lightGrey, 3, inkLine());
  cairo_rectangle(cr, x - 30 * s, y - 3 * s, 60 * s, 6 * s);
  setColor(cr, pal::red);
  cairo_fill(cr);
  // The top edge is 2 * s above the hull's lowest point, so the gondola joins it without a gap.
  roundRect(cr, x - 10 * s, y + 14 * s, 20 * s, 7 * s, 2 * s);
  fillOutline(cr, pal::steel, 2, inkLine());
}

}  // namespace ag
