// Item boxes, the ability models the rider wears, the cave light, the
// effects, and the things that attack (crows, rocks).
#include <cmath>

#include "Rider.h"

namespace ag {

namespace {

// --- icons shared by the boxes ------------------------------------------
void propellerIcon(cairo_t* cr, double cx, double cy, double s) {
  limb(cr, cx, cy, cx, cy + 26 * s, 5 * s, pal::steel, 3);
  // The blades are 36 * s long and centred 18 * s to either side, so their inner tips meet at the
  // hub, which is drawn last to hide the joint.
  for (int k = 0; k < 2; ++k) {
    ellipse(cr, cx + (k ? 18 : -18) * s, cy, 18 * s, 6 * s);
    fillOutline(cr, k ? pal::red : pal::yellow, 3);
  }
  circle(cr, cx, cy, 5 * s);
  fillOutline(cr, pal::white, 3);
}

void helmetIcon(cairo_t* cr, double cx, double cy, double s, Color c) {
  // An arc joins itself by a line to any current point, so leftovers are cleared first. From pi to
  // 2 pi it passes over the top, as y points down.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 24 * s, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + 32 * s, cy);
  cairo_line_to(cr, cx + 32 * s, cy + 7 * s);
  cairo_line_to(cr, cx - 32 * s, cy + 7 * s);
  cairo_line_to(cr, cx - 32 * s, cy);
  cairo_close_path(cr);
  fillOutline(cr, c, 4);
  roundRect(cr, cx - 4 * s, cy - 24 * s, 8 * s, 24 * s, 3 * s);
  setColor(cr, withAlpha(pal::white, 0.6));
  cairo_fill(cr);
}

// The beam is laid first so that lamp and lens cover its narrow end; it widens from 20 * s to 52 *
// s. As in the other icons here, outline widths do not grow with s.
void lampIcon(cairo_t* cr, double cx, double cy, double s) {
  polygon(
      cr,
      {{cx + 8 * s, cy - 10 * s}, {cx + 40 * s, cy - 26 * s}, {cx + 40 * s, cy + 26 * s}, {cx + 8 * s, cy + 10 * s}});
  setColor(cr, withAlpha(pal::yellow, 0.55));
  cairo_fill(cr);
  roundRect(cr, cx - 20 * s, cy - 14 * s, 28 * s, 28 * s, 6 * s);
  fillOutline(cr, pal::steel, 4);
  circle(cr, cx + 6 * s, cy, 10 * s);
  fillOutline(cr, hex(0xfff6a0), 4);
}

void motorIcon(cairo_t* cr, double cx, double cy, double s) {
  roundRect(cr, cx - 24 * s, cy - 16 * s, 40 * s, 32 * s, 6 * s);
  fillOutline(cr, pal::steel, 4);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, cx - 20 * s + k * 9 * s, cy - 24 * s, 5 * s, 10 * s);
    fillOutline(cr, pal::lightGrey, 2.5);
  }
  limb(cr, cx + 14 * s, cy + 6 * s, cx + 30 * s, cy + 14 * s, 7 * s, pal::grey, 3);
  polygon(cr, {{cx - 6 * s, cy - 12 * s},
               {cx + 4 * s, cy - 12 * s},
               {cx - 2 * s, cy},
               {cx + 6 * s, cy},
               {cx - 8 * s, cy + 14 * s},
               {cx - 4 * s, cy + 3 * s},
               {cx - 10 * s, cy + 3 * s}});
  fillOutline(cr, pal::yellow, 2);
}

// --- item boxes (shown at 0.5) ---------------------------------------------
constexpr int kBox = 100;

// Kind picks the symbol and c the frame, independently, so addItems() has to pair them. Anything
// but 0, 1 or 2 gets the helmet. The gloss comes after the symbol, which puts the shine over both.
void itemBox(cairo_t* cr, Color c, int kind) {
  roundRect(cr, 6, 6, kBox - 12, kBox - 12, 16);
  gradientOutline(cr, 6, kBox - 6, lighter(c, 0.25), darker(c, 0.15), 6);
  roundRect(cr, 14, 14, kBox - 28, kBox - 28, 10);
  setColor(cr, withAlpha(pal::white, 0.85));
  cairo_fill(cr);
  const double cx = kBox / 2.0, cy = kBox / 2.0;
  switch (kind) {
    case 0:
      // The shifts centre symbols whose origin is not their middle: the propeller's mast hangs
      // about 25 below its hub, so the hub moves up 8.
      propellerIcon(cr, cx, cy - 8, 0.95);
      break;
    case 1:
      motorIcon(cr, cx - 2, cy + 2, 0.95);
      break;
    case 2:
      lampIcon(cr, cx - 8, cy, 0.95);
      break;
    default:
      helmetIcon(cr, cx, cy + 8, 0.9, pal::yellow);
      break;
  }
  gloss(cr, 6, 6, kBox - 12, kBox - 12, 0.4);
  // Corner studs.
  for (double x : {14.0, kBox - 14.0})
    for (double y : {14.0, kBox - 14.0}) {
      circle(cr, x, y, 3.5);
      fillOutline(cr, lighter(c, 0.5), 2);
    }
}

// --- models worn by the rider (drawn in the rider's frame) ---------------
void motorModel(cairo_t* cr) {
  // The frame call takes the same width and height as the entry in addItems(), here 200 by 200,
  // and the two must stay equal. What follows is in the rider's units, so line widths near 1 are
  // meant.
  riderFrame(cr, 200, 200, 0.3);
  const double lw = 1.0;
  // Engine block at the crank, exhaust running back under the saddle.
  limb(cr, -4, 5, -20, 4, 2.2, pal::grey, lw);
  roundRect(cr, -22.5, 2, 4, 4, 1);
  fillOutline(cr, pal::steel, lw);
  roundRect(cr, -8, -6, 13, 11, 2.5);
  fillOutline(cr, hex(0xe04a3a), lw);
  for (int k = 0; k < 3; ++k) {
    cairo_rectangle(cr, -6.5 + k * 4, -9.5, 2.5, 4);
    fillOutline(cr, pal::lightGrey, lw * 0.6);
  }
  circle(cr, -1.5, 0, 2.6);
  fillOutline(cr, pal::lightGrey, lw * 0.8);
  // Fuel tank on the top tube.
  ellipse(cr, 2.5, -13.5, 5, 2.6);
  fillOutline(cr, hex(0xe04a3a), lw);
  ellipse(cr, 1.5, -14.3, 2.2, 0.8);
  setColor(cr, withAlpha(pal::white, 0.6));
  cairo_fill(cr);
}

// Rod and wing share this size and the same frame arguments, so the two pictures line up when laid
// over one another. The mast ends at y = -62 and the blades sit at -63; change both together.
constexpr int kPropW = 200, kPropH = 460;
void propellerRod(cairo_t* cr) {
  riderFrame(cr, kPropW, kPropH, 0.3);
  // A propeller cap: a mast on top of the helmet, so nothing crosses the rider.
  const double x = rider::headX - 0.5, top = rider::headY - 8.5;
  limb(cr, x, top, x, -62, 1.5, pal::steel, 0.9);
  cairo_new_path(cr);
  cairo_arc(cr, x, top + 0.8, 3.2, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  fillOutline(cr, pal::red, 0.9);
}

void propellerWing(cairo_t* cr) {
  riderFrame(cr, kPropW, kPropH, 0.3);
  const double x = rider::headX - 0.5;
  for (int k = 0; k < 2; ++k) {
    ellipse(cr, x + (k ? 10.5 : -10.5), -63, 10.5, 2.4);
    fillOutline(cr, k ? pal::red : pal::yellow, 0.9);
  }
  circle(cr, x, -63, 1.8);
  fillOutline(cr, pal::white, 0.8);
}

void helmetModel(cairo_t* cr) {
  riderFrame(cr, 200, 240, 0.4, -7, -11);
  // A hard hat over the rider's helmet.
  const double hx = rider::headX - 0.5, hy = rider::headY - 1.5;
  cairo_new_path(cr);
  cairo_arc(cr, hx, hy, 9.5, M_PI, 2 * M_PI);
  // The brim reaches 13 units forward but 11 back from the dome's centre. With the dome's radius
  // at 9.5 that makes the front peak longer: 3.5 against 1.5.
  cairo_line_to(cr, hx + 13, hy);
  cairo_line_to(cr, hx + 13, hy + 2.5);
  cairo_line_to(cr, hx - 11, hy + 2.5);
  cairo_line_to(cr, hx - 11, hy);
  cairo_close_path(cr);
  fillOutline(cr, pal::yellow, 0.9);
  roundRect(cr, hx - 1.5, hy - 9.5, 3, 9.5, 1);
  setColor(cr, pal::orange);
  cairo_fill(cr);
  ellipse(cr, hx - 4, hy - 5, 2.5, 1.2);
  setColor(cr, withAlpha(pal::white, 0.6));
  cairo_fill(cr);
}

constexpr int kCaveW = 280, kCaveH = 420;
void caveModel(cairo_t* cr) {
  riderFrame(cr, kCaveW, kCaveH, 0.3);
  // A miner's lamp strapped to the front of the helmet.
  const double lx = rider::headX + 6.5, ly = rider::headY - 4;
  // The beam grows from 4 to 18 units high and is painted before the lamp, which covers its start.
  // Its opacity falls from top to bottom, not along the beam.
  polygon(cr, {{lx + 2, ly - 2}, {lx + 24, ly - 9}, {lx + 24, ly + 9}, {lx + 2, ly + 2}});
  fillVertical(cr, ly - 9, ly + 9, withAlpha(pal::yellow, 0.45), withAlpha(pal::yellow, 0.25));
  roundRect(cr, lx - 3, ly - 3, 5, 6, 1.5);
  fillOutline(cr, pal::steel, 0.8);
  circle(cr, lx + 2, ly, 2.4);
  fillOutline(cr, hex(0xfff6a0), 0.8);
}

// The cave light: darkness with a soft hole, 800 x 700, meeting the black
// rectangles placed around it on every side.
void caveLight(cairo_t* cr) {
  const double cx = 400, cy = 350;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1.0, 0.85);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 360);
  // The stops are black with rising opacity, at fractions of the radius 360: 0.05 at 198, 0.7 at
  // 306, solid at 360. Beyond the last stop a cairo gradient repeats its end colour, so the
  // corners are solid too.
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.55, 0, 0, 0, 0.05);
  cairo_pattern_add_color_stop_rgba(p, 0.85, 0, 0, 0, 0.7);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 1);
  cairo_restore(cr);
  cairo_rectangle(cr, 0, 0, 800, 700);
  cairo_matrix_t m;
  // A pattern matrix maps picture points to pattern points, the inverse of placing the pattern:
  // move the centre to the origin, then divide y by 0.85. The middle of the top edge becomes 350 /
  // 0.85 = 412, past 360, and the sides are at 400, so all four edges are solid black.
  cairo_matrix_init_translate(&m, -cx, -cy);
  cairo_matrix_t s;
  cairo_matrix_init_scale(&s, 1.0, 1.0 / 0.85);
  // cairo_matrix_multiply applies its first argument first, so the shift comes before the stretch;
  // swapped, the hole would move off centre.
  cairo_matrix_multiply(&m, &m, &s);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// --- effects -----------------------------------------------------------------
void fourStar(cairo_t* cr) {
  star(cr, 32, 32, 28, 7.5, 4, -90);
  fillRadial(cr, 32, 32, 28, pal::white, hex(0xdcdcdc), true);
  setColor(cr, hex(0xbcbcbc));
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // sharp tips would mitre far out
  cairo_stroke(cr);
}

void puff(cairo_t* cr, double cx, double cy, double r, Color c, Color shade, double lw) {
  // Each row is x, y and size as parts of r. The widest lobe reaches 0.55 + 0.75 * 0.75 = 1.11 r
  // to the right, so r = 80 around 100 ends near 189 in the 200-wide cannon picture; allow for
  // that and the outline when raising r.
  const double offs[6][3] = {{0, 0, 1},           {-0.55, 0.2, 0.7}, {0.55, 0.15, 0.75},
                             {-0.3, -0.45, 0.65}, {0.35, -0.4, 0.6}, {0, 0.45, 0.65}};
  for (auto& o : offs) circle(cr, cx + o[0] * r, cy + o[1] * r, o[2] * r * 0.75);
  unionOutline(cr, c, lw, shade);
  // Shade the lower half inside the puff.
  cairo_save(cr);
  for (auto& o : offs) circle(cr, cx + o[0] * r, cy + o[1] * r, o[2] * r * 0.75);
  // The clip is taken while the default winding rule holds, which joins the overlapping circles
  // into one area. Even-odd is set after it, and the restore undoes both.
  cairo_clip(cr);
  for (auto& o : offs) circle(cr, cx + o[0] * r + r * 0.12, cy + o[1] * r + r * 0.18, o[2] * r * 0.75);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColor(cr, withAlpha(shade, 0.25));
  cairo_fill(cr);
  cairo_restore(cr);
  circle(cr, cx - r * 0.25, cy - r * 0.25, r * 0.28);
  setColor(cr, withAlpha(pal::white, 0.7));
  cairo_fill(cr);
}

void shiny(cairo_t* cr) {
  const double c = 320;
  for (int k = 0; k < 16; ++k) {
    // Sixteen rays of 11.25 degrees with gaps of the same width, gathered into one path for a
    // single fill.
    double a0 = k * 2 * M_PI / 16, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, 320, a0, a1);
    cairo_close_path(cr);
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 20, c, c, 320);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.98, 0.7, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.85, 0.3, 0.6);
  // Opacity reaches 0 at radius 320, the edge of the 640 picture, so the rays fade out instead of
  // being cut off.
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.2, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void whiteout(cairo_t* cr) {
  circle(cr, 100, 100, 100);
  fillRadial(cr, 100, 100, 100, pal::white, withAlpha(pal::white, 0.9));
}

// --- attackers ---------------------------------------------------------------
// Crows fly towards the rider, so they face left.
// Shown at full size and hit as big as the picture: about the size of the
// rider's body, smaller than the rider on the bike.
constexpr int kCrowW = 64, kCrowH = 48;
void crow(cairo_t* cr, bool ugly) {
  // Scaling comes first, so the shift is in bird units: the beak tip at x = 0 lands at 4 * 0.7 =
  // 2.8 and the tail at 84 * 0.7 = 58.8, inside the 64-wide picture. New shapes have to stay
  // within those limits.
  cairo_scale(cr, 0.7, 0.7);
  cairo_translate(cr, 4, 5);
  Color body = ugly ? hex(0xc8b8a0) : hex(0x2a2c3a);
  const double lw = 3.5;
  polygon(cr, {{62, 30}, {80, 22}, {78, 40}});
  fillOutline(cr, body, lw);
  // Wing raised in a flap: a feathered curve over the back.
  cairo_move_to(cr, 32, 30);
  cairo_curve_to(cr, 34, 14, 44, 4, 60, 2);
  cairo_line_to(cr, 56, 9);
  cairo_line_to(cr, 64, 10);
  cairo_line_to(cr, 58, 17);
  cairo_line_to(cr, 64, 20);
  cairo_curve_to(cr, 58, 28, 52, 32, 46, 32);
  cairo_close_path(cr);
  fillOutline(cr, ugly ? hex(0xa8987e) : hex(0x3a3d52), lw);
  // Tail and wing are already down, so the body covers their roots; the head follows and covers
  // the body's front.
  ellipse(cr, 44, 36, 24, 14);
  fillOutline(cr, body, lw);
  circle(cr, 22, 28, 12);
  fillOutline(cr, body, lw);
  polygon(cr, {{12, 24}, {0, 30}, {12, 34}});
  fillOutline(cr, ugly ? pal::pink : pal::yellow, lw * 0.8);
  circle(cr, 19, 25, ugly ? 6 : 4.5);
  fillOutline(cr, pal::white, 2);
  circle(cr, ugly ? 17 : 17.5, ugly ? 26 : 25, ugly ? 2.2 : 2.5);
  setColor(cr, ugly ? hex(0xe02020) : pal::ink);
  cairo_fill(cr);
  // Angry brow.
  cairo_move_to(cr, 13, 19);
  cairo_line_to(cr, 25, 22);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (double fx : {40.0, 50.0}) {
    cairo_move_to(cr, fx, 48);
    cairo_line_to(cr, fx - 2, 56);
  }
  setColor(cr, ugly ? pal::pink : pal::orange);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  if (ugly) {
    // Bald spots and a stray hair: the unkempt pigeon.
    circle(cr, 24, 19, 3);
    setColor(cr, pal::pink);
    cairo_fill(cr);
    cairo_move_to(cr, 24, 16);
    cairo_curve_to(cr, 26, 8, 32, 12, 30, 4);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void rock(cairo_t* cr) {
  polygon(cr, {{14, 22}, {30, 6}, {52, 8}, {66, 26}, {64, 50}, {46, 66}, {22, 64}, {8, 46}});
  gradientOutline(cr, 6, 66, hex(0xb0a090), hex(0x6f6050), 5);
  polygon(cr, {{22, 24}, {32, 14}, {46, 16}, {36, 28}});
  setColor(cr, withAlpha(pal::white, 0.35));
  cairo_fill(cr);
  cairo_move_to(cr, 40, 40);
  cairo_line_to(cr, 50, 48);
  cairo_line_to(cr, 48, 58);
  cairo_move_to(cr, 20, 44);
  cairo_line_to(cr, 28, 50);
  setColor(cr, withAlpha(pal::ink, 0.6));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

}  // namespace

// Entries pair a file name and size with a painter. The sizes of the worn models are also used
// inside their painters, so they must agree: the propeller and the cave lamp share constants,
// while the motor and the helmet repeat plain numbers.
void addItems(ImageList& out) {
  out.push_back({"item_propeller.png", kBox, kBox, [](cairo_t* cr) { itemBox(cr, pal::sky, 0); }});
  out.push_back({"item_motor.png", kBox, kBox, [](cairo_t* cr) { itemBox(cr, pal::red, 1); }});
  out.push_back({"item_cave.png", kBox, kBox, [](cairo_t* cr) { itemBox(cr, pal::purple, 2); }});
  out.push_back({"item_rockfall.png", kBox, kBox, [](cairo_t* cr) { itemBox(cr, pal::orange, 3); }});
  out.push_back({"model_motor.png", 200, 200, motorModel});
  out.push_back({"model_propeller_rod.png", kPropW, kPropH, propellerRod});
  out.push_back({"model_propeller_wing.png", kPropW, kPropH, propellerWing});
  out.push_back({"model_met.png", 200, 240, helmetModel});
  out.push_back({"model_cave.png", kCaveW, kCaveH, caveModel});
  out.push_back({"eff_cave.png", 800, 700, caveLight});
  out.push_back({"effect_4star.png", 64, 64, fourStar});
  out.push_back(
      {"effect_cannon.png", 200, 200, [](cairo_t* cr) { puff(cr, 100, 100, 80, hex(0xeeeeee), hex(0x9aa0aa), 6); }});
  out.push_back({"effect_propeller.png", 120, 80, [](cairo_t* cr) {
                   puff(cr, 60, 40, 30, withAlpha(pal::white, 0.9), hex(0xb8d8f0), 3);
                   // Speed lines trailing off.
                   for (double y : {24.0, 40.0, 56.0}) {
                     // The puff ends at about 60 + 33 = 93, so lines from 96 to 116 stand clear of
                     // it and within the 120 width.
                     cairo_move_to(cr, 96, y);
                     cairo_line_to(cr, 116, y);
                   }
                   setColor(cr, withAlpha(pal::white, 0.9));
                   cairo_set_line_width(cr, 4);
                   cairo_stroke(cr);
                 }});
  out.push_back(
      {"effect_smoke.png", 60, 60, [](cairo_t* cr) { puff(cr, 30, 30, 22, hex(0xf2e8d8), hex(0xb0a088), 2.5); }});
  out.push_back({"effect_shiny.png", 640, 640, shiny});
  out.push_back({"whiteout.png", 200, 200, whiteout});
  out.push_back({"crow.png", kCrowW, kCrowH, [](cairo_t* cr) { crow(cr, false); }});
  out.push_back({"crow2.png", kCrowW, kCrowH, [](cairo_t* cr) { crow(cr, true); }});
  out.push_back({"rockfall.png", 58, 58, [](cairo_t* cr) {
                   cairo_scale(cr, 0.8, 0.8);
                   rock(cr);
                 }});
}

}  // namespace ag
