// Course gimmicks: jump ramps, cannons, bridge planks (plain and explosive),
// spikes, the sun and the grass strips along the road.
#include <cmath>
#include <tuple>

#include "Draw.h"

namespace ag {

namespace {

// --- jump ramps (shown at 0.5; the body is 50 x 24 points) ---------------
constexpr int kRampW = 128, kRampH = 72;

// style runs from 1 to 4 and indexes both colour tables with style - 1. Parts go from back to
// front: plate, wedge, coil, then the board, which hides the upper ends of the wedge and coil.
void ramp(cairo_t* cr, int style) {
  static const Color sides[4] = {pal::red, pal::blue, pal::green, pal::purple};
  static const Color boards[4] = {pal::yellow, pal::white, pal::orange, pal::pink};
  Color side = sides[style - 1], board = boards[style - 1];
  const double lw = 5;
  const double x0 = 6, x1 = kRampW - 10, yb = kRampH - 6;
  // Base plate.
  roundRect(cr, x0, yb - 10, x1 - x0 + 4, 10, 4);
  fillOutline(cr, pal::steel, lw);
  // The wedge rises to the right; the springy tip overhangs a coil.
  polygon(cr, {{x0 + 2, yb - 10}, {x1 - 26, yb - 10}, {x1 - 26, 26}, {x0 + 2, yb - 18}});
  gradientOutline(cr, 20, yb, lighter(side, 0.15), darker(side, 0.15), lw);
  cairo_move_to(cr, x1 - 14, yb - 10);
  // Five steps of 6.5 pixels zigzag 9 to either side of x = 104, from y = 56 up to 23.5. At that
  // last point, x = 95, the board spans roughly 19 to 30, so the coil ends hidden beneath it.
  for (int k = 1; k <= 5; ++k) cairo_line_to(cr, x1 - 14 + (k % 2 ? -9 : 9), yb - 10 - k * 6.5);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 8);
  // The path is kept for a second, thinner stroke: 8 wide in ink under 3.5 in grey leaves an ink
  // edge of 2.25 pixels on both sides of the wire.
  cairo_stroke_preserve(cr);
  setColor(cr, pal::lightGrey);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  polygon(cr, {{x0, yb - 16}, {x1 + 4, 10}, {x1 + 6, 20}, {x0 + 2, yb - 8}});
  fillOutline(cr, board, lw);
  // Up-arrows on the wedge's side say "jump".
  for (auto [cx, cy, r] : {std::tuple{58.0, 48.0, 5.5}, std::tuple{80.0, 42.0, 7.0}}) {
    cairo_move_to(cr, cx - r, cy + r * 0.6);
    cairo_line_to(cr, cx, cy - r * 0.6);
    cairo_line_to(cr, cx + r, cy + r * 0.6);
    setColor(cr, withAlpha(pal::white, 0.9));
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // Stripes along the board.
  for (int k = 0; k < 4; ++k) {
    double t0 = 0.12 + k * 0.22, t1 = t0 + 0.1;
    auto at = [&](double t, double off) {
      // Turns a place along the board, 0 at the low end and 1 at the tip, into a point on its
      // upper edge, then moves it straight down by off. For t = 0.12 that is x = 6 + 116 * 0.12 =
      // 19.9 and y = 50 - 40 * 0.12 = 45.2, so the stripes keep the board's slope.
      return std::pair<double, double>{x0 + (x1 + 4 - x0) * t, (yb - 16) + (10 - (yb - 16)) * t + off};
    };
    polygon(cr, {at(t0, 1.5), at(t1, 1.5), at(t1, 7), at(t0, 7)});
    // Style 2 has a white board, on which white stripes would not show.
    setColor(cr, withAlpha(style == 2 ? pal::red : pal::white, 0.85));
    cairo_fill(cr);
  }
}

// --- cannons (shown at 0.5; body 70 x 70 points) --------------------------
constexpr int kCannonSize = 160;

// style runs from 1 to 8 and indexes the barrel colours. The barrel is drawn first in its own
// turned axes, and the carriage and wheel then cover its rear in plain picture axes.
void cannon(cairo_t* cr, int style) {
  static const Color barrels[8] = {hex(0x3a4256), hex(0x8a6a3a), pal::red,  pal::blue,
                                   pal::green,    pal::purple,   pal::gold, pal::pink};
  Color barrel = barrels[style - 1];
  const double lw = 6;
  const double c = kCannonSize / 2.0;
  // Barrel aims up and to the right, where it throws the rider.
  cairo_save(cr);
  cairo_translate(cr, c - 4, c + 12);
  // With y pointing down, a negative angle turns anticlockwise, so from here x runs along the
  // barrel to the upper right. The mouth at x = 72 lands at about (127, 41) in the picture. The
  // restore further down must come before the carriage, or that would be tilted too.
  cairo_rotate(cr, -M_PI / 4);
  if (style == 2) {
    // The ugly one: a dented, patched pipe with a lumpy muzzle.
    polygon(cr, {{-10, -26}, {30, -30}, {52, -22}, {70, -34}, {76, 0}, {70, 34}, {48, 26}, {22, 32}, {-10, 26}});
    fillOutline(cr, hex(0x8f9a5a), lw);
    roundRect(cr, 14, -14, 22, 18, 3);
    fillOutline(cr, hex(0xb07a4a), 3);
    cairo_move_to(cr, 16, -10);
    cairo_line_to(cr, 34, 0);
    cairo_move_to(cr, 34, -10);
    cairo_line_to(cr, 16, 0);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
    roundRect(cr, -14, -26, 84, 52, 18);
    fillOutline(cr, barrel, lw);
    roundRect(cr, 58, -31, 18, 62, 6);
    fillOutline(cr, lighter(barrel, 0.15), lw);
    roundRect(cr, 8, -26, 10, 52, 2);
    setColor(cr, withAlpha(pal::gold, style == 7 ? 0.9 : 0.7));
    cairo_fill(cr);
    roundRect(cr, -6, -18, 60, 10, 5);
    setColor(cr, withAlpha(pal::white, 0.35));
    cairo_fill(cr);
  }
  // Both kinds of barrel share this dark mouth, so a new barrel shape has to end near x = 72 to 76
  // as well.
  ellipse(cr, 72, 0, 6, 20);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  cairo_restore(cr);
  // Carriage with a big wheel.
  polygon(cr, {{22, kCannonSize - 20.0}, {40, c + 6}, {c + 24, c + 6}, {kCannonSize - 24.0, kCannonSize - 20.0}});
  fillOutline(cr, style == 2 ? hex(0x7a5a3a) : pal::brown, lw);
  circle(cr, c - 6, kCannonSize - 30.0, 24);
  fillOutline(cr, style == 7 ? pal::gold : hex(0x6a4a2a), lw);
  // Each line is a whole diameter, so four of them at 45 degree steps make eight spokes. They
  // reach 20 from the hub and stay inside the wheel's radius of 24.
  for (int k = 0; k < 4; ++k) {
    double a = k * M_PI / 4;
    cairo_move_to(cr, c - 6 + std::cos(a) * 20, kCannonSize - 30 + std::sin(a) * 20);
    cairo_line_to(cr, c - 6 - std::cos(a) * 20, kCannonSize - 30 - std::sin(a) * 20);
  }
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  circle(cr, c - 6, kCannonSize - 30.0, 6);
  fillOutline(cr, pal::lightGrey, 3);
  // Styles 5, 6 and 8 get the star. Style 7 is left out here and stands out by its gold wheel and
  // stronger band.
  if (style >= 5 && style != 7) {
    // A star decal on the fancier ones.
    star(cr, 44, kCannonSize - 40.0, 10, 4.5, 5);
    fillOutline(cr, pal::yellow, 3);
  }
  if (style == 2) {
    // Googly eyes make it uglier still.
    for (double ex : {c + 2, c + 22}) {
      circle(cr, ex, c - 18, 9);
      fillOutline(cr, pal::white, 3);
      circle(cr, ex + 2, c - 16, 3.5);
      setColor(cr, pal::ink);
      cairo_fill(cr);
    }
  }
}

// --- bridge planks (shown at full size; the body follows the picture) -----
constexpr int kPlankW = 160, kPlankH = 24;

struct PlankLook {
  Color base;
  bool grain, rivets, segments;
};
// Row n belongs to style n + 1, and the flags are grain, rivets and segments in that order. The
// candy stripes of style 5 are not a flag: plank tests for the style number itself.
const PlankLook kPlanks[6] = {{hex(0xc98a4b), true, false, false},  {hex(0xb5c95a), false, false, true},
                              {hex(0x8a98ad), false, true, false},  {hex(0xa8a095), false, false, true},
                              {hex(0xff9ccf), false, false, false}, {hex(0x9fe0f5), false, false, true}};

// Draws both versions of a bridge style, which runs from 1 to 6. The explosive one is pulled
// strongly towards red and drops grain and candy stripes, which would clash with the hazard marks,
// but keeps segments and rivets so that it still matches its bridge.
void plank(cairo_t* cr, int style, bool bomb) {
  const PlankLook& p = kPlanks[style - 1];
  const double lw = 3;
  roundRect(cr, 3, 3, kPlankW - 6, kPlankH - 6, 5);
  Color base = bomb ? mix(p.base, hex(0xe8442e), 0.75) : p.base;
  gradientOutline(cr, 2, kPlankH - 2, lighter(base, 0.2), darker(base, 0.15), lw);
  if (p.grain && !bomb) {
    for (double y : {8.0, 14.0}) {
      cairo_move_to(cr, 10, y);
      cairo_curve_to(cr, 50, y - 3, 90, y + 3, 150, y - 1);
    }
    setColor(cr, withAlpha(darker(base, 0.35), 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  if (p.segments) {
    // Joints fall at x = 32, 64, 96 and 128 and cut the 160 pixels into five equal pieces. The
    // limit of 150 keeps a fifth line off the plank's right end.
    for (double x = 32; x < kPlankW - 10; x += 32) {
      cairo_move_to(cr, x, 4);
      cairo_line_to(cr, x, kPlankH - 4);
    }
    setColor(cr, withAlpha(pal::ink, 0.45));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  if (p.rivets) {
    for (double x : {10.0, 150.0}) {
      circle(cr, x, kPlankH / 2.0, 3);
      fillOutline(cr, pal::lightGrey, 1.5);
    }
  }
  if (style == 5 && !bomb) {
    // Candy stripes.
    cairo_save(cr);
    roundRect(cr, 3, 3, kPlankW - 6, kPlankH - 6, 5);
    cairo_clip(cr);
    // A stripe leans 20 pixels to the right on its way up, so the first one starts at -20 to have
    // its upper end at x = 0 and fill the left corner. The clip trims whatever runs over the
    // rounded ends.
    for (double x = -20; x < kPlankW; x += 22) {
      polygon(cr, {{x, kPlankH + 0.0}, {x + 10, kPlankH + 0.0}, {x + 30, 0}, {x + 20, 0}});
      setColor(cr, withAlpha(pal::white, 0.7));
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  if (bomb) {
    // Hazard marks and a bomb: this plank gives way.
    cairo_save(cr);
    roundRect(cr, 3, 3, kPlankW - 6, kPlankH - 6, 5);
    cairo_clip(cr);
    // Yellow bars 11 wide repeat every 24 pixels, leaving 13 of the red between them.
    for (double x = -20; x < kPlankW; x += 24) {
      polygon(cr, {{x, kPlankH + 0.0}, {x + 11, kPlankH + 0.0}, {x + 23, 0}, {x + 12, 0}});
      setColor(cr, withAlpha(pal::yellow, 0.85));
      cairo_fill(cr);
    }
    cairo_restore(cr);
    // The hazard bars were clipped to the outline's centre line and so painted over its inner
    // half. The outline is stroked again here to bring it back to full width.
    roundRect(cr, 3, 3, kPlankW - 6, kPlankH - 6, 5);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    circle(cr, kPlankW / 2.0, kPlankH / 2.0, 7.5);
    fillOutline(cr, pal::black, 2.5);
    cairo_move_to(cr, kPlankW / 2.0 + 5, kPlankH / 2.0 - 6);
    cairo_curve_to(cr, kPlankW / 2.0 + 8, 3, kPlankW / 2.0 + 12, 6, kPlankW / 2.0 + 15, 4);
    setColor(cr, pal::orange);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    circle(cr, kPlankW / 2.0 - 3, kPlankH / 2.0 - 2, 2.2);
    setColor(cr, withAlpha(pal::white, 0.7));
    cairo_fill(cr);
  }
}

// --- spikes and ceiling traps (shown at 0.3, drawn pointing down) ---------
constexpr int kTrapW = 80, kTrapH = 110;

// style runs from 1 to 6. The plate spans y = 4 to 22 and the spike starts at 20, so the two
// overlap without a gap. Spikes and skeleton both end at y = 104.
void trap(cairo_t* cr, int style) {
  const double lw = 5;
  static const Color metals[6] = {hex(0xb8c2d4), hex(0xffffff), hex(0xd9a35a),
                                  hex(0x8fe0ff), hex(0xb070e0), hex(0xe85a5a)};
  Color m = metals[style - 1];
  // Mounting plate at the top, the point at the bottom.
  roundRect(cr, 6, 4, kTrapW - 12, 18, 5);
  fillOutline(cr, style == 2 ? hex(0xff8ab8) : pal::steel, lw);
  if (style == 2) {
    // The weird cave: a dangling fish skeleton instead of a spike.
    cairo_move_to(cr, kTrapW / 2.0, 22);
    cairo_line_to(cr, kTrapW / 2.0, kTrapH - 22.0);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColor(cr, m);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    // Ribs hang at y = 34, 46, 58 and 70. They are gathered in one path and stroked in ink and
    // then in the metal's colour, so that no rib's outline cuts across another's fill.
    for (double y = 34; y < kTrapH - 30; y += 12) {
      cairo_move_to(cr, kTrapW / 2.0 - 18, y - 6);
      cairo_line_to(cr, kTrapW / 2.0, y);
      cairo_line_to(cr, kTrapW / 2.0 + 18, y - 6);
    }
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, m);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    polygon(cr, {{kTrapW / 2.0, kTrapH - 30.0}, {kTrapW / 2.0 - 16, kTrapH - 6.0}, {kTrapW / 2.0 + 16, kTrapH - 6.0}});
    fillOutline(cr, m, lw);
    circle(cr, kTrapW / 2.0 + 5, 30, 3);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    // Leaves before the spike, its shine and the two bolts, none of which belong to the skeleton.
    return;
  }
  polygon(cr, {{12, 20}, {kTrapW / 2.0, kTrapH - 6.0}, {kTrapW - 12.0, 20}});
  gradientOutline(cr, 20, kTrapH - 6, lighter(m, 0.3), darker(m, 0.25), lw);
  polygon(cr, {{kTrapW / 2.0, 22}, {kTrapW / 2.0, kTrapH - 14.0}, {kTrapW - 18.0, 22}});
  setColor(cr, withAlpha(pal::white, 0.4));
  cairo_fill(cr);
  if (style == 6) {
    // Blood-red tip for the nastiest set.
    polygon(cr, {{kTrapW / 2.0 - 9, kTrapH - 34.0}, {kTrapW / 2.0, kTrapH - 6.0}, {kTrapW / 2.0 + 9, kTrapH - 34.0}});
    setColor(cr, hex(0x8a1a2a));
    cairo_fill(cr);
  }
  for (double x : {18.0, kTrapW - 18.0}) {
    circle(cr, x, 13, 3);
    fillOutline(cr, pal::lightGrey, 2);
  }
}

// --- the sun (shown at 0.7 in the top-right corner, turning) --------------
void sun(cairo_t* cr) {
  // The centre must be half of the 240 pixels given in addGimmicks, or the sun would wobble as it
  // turns. Rays reach 112 from it, which leaves 8 pixels for their outlines.
  const double c = 120;
  for (int k = 0; k < 12; ++k) {
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // A ray is drawn pointing up and turned by 30 degrees times k. The save and restore around it
    // keep the turns from adding up. As 12 is even, the two colours alternate all the way round.
    cairo_rotate(cr, k * M_PI / 6);
    polygon(cr, {{-14, -66}, {0, -112}, {14, -66}});
    fillOutline(cr, k % 2 ? pal::orange : pal::yellow, 5);
    cairo_restore(cr);
  }
  circle(cr, c, c, 66);
  // The stroke below uses this disc's path again, so the fill has to leave it in place. Disc and
  // outline cover the feet of the rays, whose corners lie about 67.5 from the centre.
  fillRadial(cr, c - 16, c - 18, 90, hex(0xfff6a0), pal::yellow, true);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // No face: the sun turns all the time, so it stays round-symmetric.
  circle(cr, c, c, 50);
  setColor(cr, withAlpha(pal::white, 0.35));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  circle(cr, c, c, 30);
  setColor(cr, withAlpha(pal::white, 0.3));
  cairo_fill(cr);
}

// --- grass strips (shown at 0.4, a copy every 10 points) -------------------
// The picture's centre sits 5 points below the road's surface, so the
// surface runs 12.5 pixels above the centre row.
constexpr int kGrassW = 30, kGrassH = 60;

void grass(cairo_t* cr, bool ceiling) {
  if (ceiling) {
    // Together these two steps map y to 60 - y. The strip is then drawn as if for the ground: its
    // surface at 17.5 ends up at 42.5, with the blades pointing down.
    cairo_translate(cr, 0, kGrassH);
    cairo_scale(cr, 1, -1);
  }
  const double surface = kGrassH / 2.0 - 12.5;
  Color top = ceiling ? hex(0x4fbf8a) : hex(0x6fd64a), bottom = ceiling ? hex(0x2a8a6a) : hex(0x3a9f3a);
  // Band hugging the surface, overlapping the neighbours so the strip is continuous.
  cairo_rectangle(cr, -2, surface - 2, kGrassW + 4, 16);
  fillVertical(cr, surface - 2, surface + 14, top, bottom);
  cairo_rectangle(cr, -2, surface + 14, kGrassW + 4, 4);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  // Blades above the surface.
  const double tips[4][2] = {{4, -9}, {12, -15}, {20, -8}, {27, -13}};
  for (auto& t : tips) {
    polygon(cr, {{t[0] - 4, surface + 1}, {t[0] + 1, surface + t[1]}, {t[0] + 4, surface + 1}});
    setColor(cr, top);
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  // Covers the ink along the blades' feet, at y = 18.5, with the band's own colour, so that the
  // blades grow out of the grass. It has to follow the blades.
  cairo_rectangle(cr, -2, surface - 1, kGrassW + 4, 4);
  setColor(cr, top);
  cairo_fill(cr);
}

}  // namespace

// The loop counters start at 1 and serve both as the number in the file name and as the style, so
// the loop limits must match the colour tables indexed by style - 1. They are captured by value
// because the stored functions can run after the loops have ended.
void addGimmicks(ImageList& out) {
  for (int i = 1; i <= 4; ++i)
    out.push_back(
        {"gimmick_jumpramp_" + std::to_string(i) + ".png", kRampW, kRampH, [i](cairo_t* cr) { ramp(cr, i); }});
  for (int i = 1; i <= 8; ++i)
    out.push_back({"gimmick_cannon_" + std::to_string(i) + ".png", kCannonSize, kCannonSize,
                   [i](cairo_t* cr) { cannon(cr, i); }});
  for (int i = 1; i <= 6; ++i) {
    out.push_back(
        {"gimmick_bridge_" + std::to_string(i) + ".png", kPlankW, kPlankH, [i](cairo_t* cr) { plank(cr, i, false); }});
    out.push_back({"gimmick_bridgebom_" + std::to_string(i) + ".png", kPlankW, kPlankH,
                   [i](cairo_t* cr) { plank(cr, i, true); }});
    out.push_back({"eff_trap_" + std::to_string(i) + ".png", kTrapW, kTrapH, [i](cairo_t* cr) { trap(cr, i); }});
  }
  // sun takes just the context and needs no style, so it goes into the list without a wrapper.
  out.push_back({"gimmick_sun.png", 240, 240, sun});
  out.push_back({"ground_grass.png", kGrassW, kGrassH, [](cairo_t* cr) { grass(cr, false); }});
  out.push_back({"ground_grass2.png", kGrassW, kGrassH, [](cairo_t* cr) { grass(cr, true); }});
}

}  // namespace ag
