// Riders: the four costumes as ridden ("rider") and as shown in the menu
// ("player"), the locked slot and the rival.
#include <cmath>

#include "Rider.h"

namespace ag {

// Any n outside 2 to 4 falls to the default and gets the red costume, so costume(1) and costume(9)
// look alike. The seven colours are filled in by position, in the order Costume declares them, so
// reordering those fields would swap colours without a compile error. The flags keep their false
// defaults unless a case sets them.
Costume costume(int n) {
  switch (n) {
    case 2: {
      Costume c{pal::green,   darker(pal::green, 0.25), pal::yellow, pal::orange, pal::orange, hex(0x2b4a7a),
                hex(0x6a3b1f)};
      c.backpack = true;
      return c;
    }
    case 3: {
      Costume c{pal::purple,  darker(pal::purple, 0.3), hex(0x2d2d3a), pal::teal, pal::teal, hex(0x2d2d3a),
                hex(0x1f1f2a)};
      c.star = true;
      c.scarf = true;
      return c;
    }
    case 4: {
      Costume c{pal::gold, darker(pal::gold, 0.2), pal::pink, pal::white, hex(0xf4f4f8), hex(0xd04a7a), hex(0xffe27a)};
      c.star = true;
      c.cape = true;
      return c;
    }
    default:
      return {pal::red, darker(pal::red, 0.25), pal::white, pal::red, pal::blue, hex(0x2b3a6a), hex(0x5a3018)};
  }
}

// The horns flag does more than add horns: body() picks a red scarf for it, head() slants the
// brow, and drawRider() adds the tail.
Costume rivalCostume() {
  Costume c{hex(0x4a2a66), hex(0x2e1a40), hex(0xd8232a), hex(0x2a1a2a), hex(0xd8232a), hex(0x2a2030), hex(0x111111)};
  c.horns = true;
  c.scarf = true;
  return c;
}

// Cairo applies the latest transform to a point first, so read these upwards: shift by the origin,
// enlarge by 1 / shown, move to the picture's centre. With shown 0.22 on 280 x 500, the ground
// point (0, 10) lands at (140, 295.5). The matrix stays changed, so a caller that needs pixel
// units afterwards must save and restore around it. `shown` must not be zero.
void riderFrame(cairo_t* cr, int w, int h, double shown, double ox, double oy) {
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_scale(cr, 1.0 / shown, 1.0 / shown);
  cairo_translate(cr, -ox, -oy);
}

namespace {

using namespace rider;

void wheel(cairo_t* cr, double cx, const Costume& c, double lw) {
  circle(cr, cx, wheelY, wheelR);
  fillOutline(cr, withAlpha(pal::white, 0.0), 0);
  // Tyre, rim, spokes, hub.
  circle(cr, cx, wheelY, wheelR - 1.1);
  // A silhouette takes the bike colour for tyre, rim and hub alike and skips the spokes, so the
  // wheel reads as one flat shape.
  setColor(cr, c.silhouette ? c.bike : pal::ink);
  // The stroke is centred on radius 8.9. With lw 1 it is 3.6 wide and covers 7.1 to 10.7, and the
  // rim drawn next overlaps its inner edge.
  cairo_set_line_width(cr, 2.6 + lw);
  cairo_stroke(cr);
  circle(cr, cx, wheelY, wheelR - 2.6);
  setColor(cr, c.silhouette ? c.bike : lighter(c.bike, 0.55));
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  if (!c.silhouette) {
    for (int k = 0; k < 6; ++k) {
      // Six spokes 60 degrees apart, turned by 0.3 rad so none lies level. They gather in one path
      // and are stroked once after the loop.
      double a = k * M_PI / 3 + 0.3;
      cairo_move_to(cr, cx, wheelY);
      cairo_line_to(cr, cx + std::cos(a) * (wheelR - 2.8), wheelY + std::sin(a) * (wheelR - 2.8));
    }
    setColor(cr, withAlpha(pal::grey, 0.9));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
  }
  circle(cr, cx, wheelY, 1.8);
  fillOutline(cr, c.silhouette ? c.bike : lighter(c.bike, 0.3), lw * 0.7);
}

void frame(cairo_t* cr, const Costume& c, double lw) {
  const double seatX = -7, seatY = -16;
  const double tube = 2.3;
  Color col = c.bike;
  // Rear triangle, main triangle, fork.
  limb(cr, rearX, wheelY, crankX, crankY, tube, col, lw);
  limb(cr, rearX, wheelY, seatX + 1, seatY + 2, tube, col, lw);
  limb(cr, crankX, crankY, seatX + 0.5, seatY + 1, tube, col, lw);
  // This tube and the next two end near (10, -13), where the fork and the bar stem meet. Move that
  // point in each of these calls together, or the frame comes apart.
  limb(cr, crankX, crankY, 10, -13, tube + 0.4, col, lw);
  limb(cr, seatX + 0.5, seatY + 2.5, 10, -13, tube, col, lw);
  limb(cr, frontX, wheelY, 10.5, -14, tube, col, lw);
  limb(cr, 10.5, -14, barX - 0.5, barY + 1, tube * 0.8, c.silhouette ? col : pal::steel, lw);
  // Handlebar grip.
  limb(cr, barX - 1.5, barY, barX + 2.5, barY - 0.5, 2.2, c.silhouette ? col : pal::black, lw);
  // Saddle.
  ellipse(cr, seatX, seatY - 0.5, 4.2, 1.6);
  fillOutline(cr, c.silhouette ? col : pal::black, lw);
  if (!c.silhouette) {
    // A highlight along the top tube.
    limb(cr, seatX + 2, seatY + 2.8, 8.5, -12.8, 0.6, withAlpha(pal::white, 0.55), 0);
  }
}

// The angle grows clockwise because y points down. At 0.6 rad the pedal sits at about (2.47,
// 3.37), which is where drawRider() puts the front foot; both use the arm length 4.2, so change
// them together.
void crank(cairo_t* cr, const Costume& c, double lw, double angle) {
  double px = crankX + std::cos(angle) * 4.2, py = crankY + std::sin(angle) * 4.2;
  limb(cr, crankX, crankY, px, py, 1.3, c.silhouette ? c.bike : pal::steel, lw * 0.7);
  circle(cr, crankX, crankY, 2.4);
  fillOutline(cr, c.silhouette ? c.bike : pal::lightGrey, lw * 0.7);
}

// A leg from the hip to a foot on the pedal, knee bent forward.
void leg(cairo_t* cr, const Costume& c, double lw, double footX, double footY, bool back) {
  double mx = (hipX + footX) / 2, my = (hipY + footY) / 2;
  // Thigh and shin are both 15 long, so the knee lies on the perpendicular through the midpoint of
  // hip and foot. For the front foot at (2.47, 3.37), len is 24.86 and the knee stands 8.40 off
  // that line. From 30 upwards the leg is straight, which also keeps the root from going negative.
  // Hip and foot must differ, since len is a divisor below.
  double dx = footX - hipX, dy = footY - hipY, len = std::hypot(dx, dy);
  const double thigh = 15.0;
  double bend = len < 2 * thigh ? std::sqrt(thigh * thigh - len * len / 4) : 0;
  double kx = mx + dy / len * bend * -1, ky = my - dx / len * bend * -1;
  // With the foot below the hip, the first solution puts the knee behind the rider. Mirroring it
  // through the midpoint brings it forward: for the front leg, from about (-9.7, -5.5) to (6.1,
  // -11.2).
  if (kx < mx) kx = mx - (kx - mx), ky = my - (ky - my);
  Color pants = back ? darker(c.pants, 0.25) : c.pants;
  limb(cr, hipX, hipY, kx, ky, 5.2, pants, lw);
  limb(cr, kx, ky, footX, footY, 4.2, back ? darker(c.pants, 0.3) : lighter(c.pants, 0.05), lw);
  // Shoe.
  roundRect(cr, footX - 2.2, footY - 1.8, 6, 3.4, 1.5);
  fillOutline(cr, c.silhouette ? c.pants : (back ? hex(0x303040) : pal::white), lw * 0.8);
}

// Scarf, cape and rucksack come before the torso so that it overlaps them, and the arm comes last
// to lie across the chest. A silhouette leaves out these extras and the star.
void body(cairo_t* cr, const Costume& c, double lw) {
  const double shX = 4, shY = -33;
  // In a silhouette the jersey colour stands in for skin, so the hand and the head blend with the
  // torso.
  Color skinC = c.silhouette ? c.jersey : pal::skin;
  if (c.scarf && !c.silhouette) {
    cairo_move_to(cr, shX - 1, shY - 1);
    cairo_curve_to(cr, -6, -36, -12, -30, -19, -34);
    cairo_line_to(cr, -18, -29);
    cairo_curve_to(cr, -12, -26, -6, -31, shX - 1, shY + 2);
    cairo_close_path(cr);
    fillOutline(cr, c.horns ? hex(0xd8232a) : pal::teal, lw);
  }
  if (c.cape && !c.silhouette) {
    // A champion's cape streaming back in the wind.
    cairo_move_to(cr, shX - 2, shY - 2);
    cairo_curve_to(cr, -8, -36, -16, -30, -24, -31);
    cairo_line_to(cr, -21, -26);
    cairo_line_to(cr, -25, -22);
    cairo_curve_to(cr, -16, -20, -8, -22, hipX + 2, hipY - 3);
    cairo_close_path(cr);
    fillOutline(cr, hex(0xd0303a), lw);
  }
  if (c.backpack && !c.silhouette) {
    // A little rucksack on the back.
    cairo_save(cr);
    cairo_translate(cr, -7.5, -27);
    // Turning after the translate spins the bag about its own centre at (-7.5, -27), by about 34
    // degrees, to follow the leaning back.
    cairo_rotate(cr, 0.6);
    roundRect(cr, -5, -7, 10, 14, 3.5);
    fillOutline(cr, hex(0xe8a040), lw);
    roundRect(cr, -3.5, 1, 7, 4, 1.5);
    fillOutline(cr, hex(0xd08a30), lw * 0.6);
    cairo_restore(cr);
  }
  // Torso: a leaning capsule.
  limb(cr, hipX, hipY, shX, shY, 10.5, c.jersey, lw);
  limb(cr, hipX + 0.5, hipY - 1, shX - 0.5, shY + 1, 3, withAlpha(c.jerseyDark, c.silhouette ? 0 : 0.6), 0);
  if (c.star && !c.silhouette) {
    star(cr, -0.5, -27, 3.2, 1.4, 5, -70);
    fillOutline(cr, c.helmetStripe, lw * 0.6);
  }
  // Arm to the bar.
  limb(cr, shX, shY, 9.5, -27.5, 3.6, c.jerseyDark, lw);
  limb(cr, 9.5, -27.5, barX + 0.5, barY - 0.5, 3.2, skinC, lw);
  circle(cr, barX + 0.8, barY - 0.6, 2.0);
  fillOutline(cr, skinC, lw * 0.8);
}

void head(cairo_t* cr, const Costume& c, double lw) {
  Color skinC = c.silhouette ? c.jersey : pal::skin;
  circle(cr, headX, headY, headR);
  fillOutline(cr, skinC, lw);
  // A silhouette's head ends here as a plain disc, without face, helmet or horns.
  if (c.silhouette) return;
  // Hair peeking out at the back.
  cairo_save(cr);
  // The clip keeps the hair disc inside the head, so just its overlap at the back shows. The
  // restore lifts the clip before the face is drawn.
  circle(cr, headX, headY, headR);
  cairo_clip(cr);
  circle(cr, headX - 6, headY + 1, 4.5);
  setColor(cr, c.hair);
  cairo_fill(cr);
  cairo_restore(cr);
  // Eye, brow and grin.
  ellipse(cr, headX + 3.3, headY - 0.2, 1.05, 1.5);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  circle(cr, headX + 3.6, headY - 0.7, 0.4);
  setColor(cr, pal::white);
  cairo_fill(cr);
  cairo_move_to(cr, headX + 2, headY - 2.6);
  // y grows downwards, so the rival's brow drops by 1.0 towards the front and scowls, while the
  // others' rises by 0.3.
  cairo_line_to(cr, headX + 4.8, c.horns ? headY - 1.6 : headY - 2.9);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  cairo_arc(cr, headX + 3.2, headY + 2.6, 2.0, 0.15, M_PI * 0.85);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  circle(cr, headX + 1, headY + 2.3, 1.1);
  setColor(cr, withAlpha(hex(0xff8a8a), 0.6));
  cairo_fill(cr);
  // Helmet: a dome over the top with a visor.
  cairo_new_path(cr);
  // The angles run over the top, slightly past a half circle on both sides. The two lines that
  // follow add the visor tip in front and close the brim.
  cairo_arc(cr, headX - 0.5, headY - 0.5, headR + 1.4, M_PI * 0.98, M_PI * 2.02);
  cairo_line_to(cr, headX + 8.5, headY - 1.8);
  cairo_line_to(cr, headX - 8.4, headY - 0.6);
  cairo_close_path(cr);
  fillOutline(cr, c.helmet, lw);
  cairo_save(cr);
  // Clipping to the upper half of the dome trims the stripe and the shine to the helmet's curve.
  cairo_arc(cr, headX - 0.5, headY - 0.5, headR + 1.4, M_PI, M_PI * 2);
  cairo_clip(cr);
  cairo_rectangle(cr, headX - 2, headY - 12, 3, 12);
  setColor(cr, c.helmetStripe);
  cairo_fill(cr);
  ellipse(cr, headX - 3.5, headY - 5.5, 2.5, 1.2);
  setColor(cr, withAlpha(pal::white, 0.55));
  cairo_fill(cr);
  cairo_restore(cr);
  if (c.horns) {
    for (double hx : {headX - 3.5, headX + 3.5}) {
      // The tips are uneven: the rear horn leans back by 1 and the front one forward by 2.5.
      polygon(cr, {{hx - 1.8, headY - 7.5}, {hx + (hx > headX ? 2.5 : -1), headY - 13}, {hx + 1.8, headY - 7.8}});
      fillOutline(cr, hex(0xfff0d0), lw * 0.8);
    }
  }
}

}  // namespace

// Paint order runs from far to near: back leg, wheels, frame, crank, body, head, then the front
// leg over the lot. The two feet sit half a turn apart on the crank, at about (2.47, 3.37) and
// (-4.47, -1.37). The round line join stays set on the context afterwards.
void drawRider(cairo_t* cr, const Costume& c, double lw) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double a = 0.6;  // crank angle: front foot forward and down
  double fx = crankX + std::cos(a) * 4.2, fy = crankY + std::sin(a) * 4.2;
  double bx = crankX - std::cos(a) * 4.2, by = crankY - std::sin(a) * 4.2;
  leg(cr, c, lw, bx, by, true);
  wheel(cr, rearX, c, lw);
  wheel(cr, frontX, c, lw);
  frame(cr, c, lw);
  if (c.horns && !c.silhouette) {
    // A devil's tail curling off the saddle.
    cairo_move_to(cr, hipX - 4, hipY + 1);
    cairo_curve_to(cr, -16, -16, -14, -26, -20, -27);
    setColor(cr, pal::ink);
    // The same curve is stroked twice, wide in ink and then narrower in red, which leaves an
    // outline of lw on both sides. The first stroke must preserve the path for the second.
    cairo_set_line_width(cr, 1.4 + 2 * lw);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xd8232a));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    polygon(cr, {{-20, -30}, {-23.5, -26}, {-18, -25.5}});
    fillOutline(cr, hex(0xd8232a), lw * 0.7);
  }
  crank(cr, c, lw, a);
  body(cr, c, lw);
  head(cr, c, lw);
  leg(cr, c, lw, fx, fy, false);
}

namespace {

// Rider canvas: the ball at the centre, room for the head above, so the
// picture rotates about the wheels' contact like the ball does.
constexpr int kRiderW = 280, kRiderH = 500;
constexpr int kPlayerSize = 128;

void playerPicture(cairo_t* cr, const Costume& c) {
  // Tight framing for the menu and the garage slots.
  cairo_translate(cr, kPlayerSize / 2.0, kPlayerSize / 2.0);
  // Scales 64 race points to 114 pixels, about 1.78 each, leaving a 7 pixel margin on either side.
  double s = (kPlayerSize - 14) / 64.0;
  cairo_scale(cr, s, s);
  // Puts the race point (1.5, -19), roughly the middle of rider and bike, at the picture's centre.
  // The ground at y = 10 then lands near pixel row 116.
  cairo_translate(cr, -1.5, 19);
  drawRider(cr, c, 1.3);
}

}  // namespace

// Each entry holds a file name, a size and a function that paints it. The lambdas in the loop copy
// the costume, because `c` is gone once the iteration ends.
void addRiders(ImageList& out) {
  for (int n = 1; n <= 4; ++n) {
    Costume c = costume(n);
    out.push_back({"rider" + std::to_string(n) + ".png", kRiderW, kRiderH, [c](cairo_t* cr) {
                     riderFrame(cr, kRiderW, kRiderH, rider::kScale);
                     drawRider(cr, c, 1.0);
                   }});
    out.push_back(
        {"player" + std::to_string(n) + ".png", kPlayerSize, kPlayerSize, [c](cairo_t* cr) { playerPicture(cr, c); }});
  }
  out.push_back({"enemy.png", kRiderW, kRiderH, [](cairo_t* cr) {
                   // At 0.22 the canvas covers 61.6 x 110 race points, so y runs from -55 to 55
                   // and the rival's horn tips at -54 still fit.
                   riderFrame(cr, kRiderW, kRiderH, rider::kScale);
                   drawRider(cr, rivalCostume(), 1.0);
                 }});
  out.push_back({"player_locked.png", kPlayerSize, kPlayerSize, [](cairo_t* cr) {
                   // playerPicture() leaves its scale and shift on the context. Without the save
                   // and restore, the padlock below, which is laid out in pixels, would be
                   // enlarged and displaced.
                   cairo_save(cr);
                   Costume c = costume(1);
                   c.silhouette = true;
                   // Body parts take their tone from these three colours when the silhouette flag
                   // is set, so they must be equal for a flat shape.
                   c.jersey = c.bike = c.pants = hex(0x5a6070);
                   c.helmet = hex(0x5a6070);
                   playerPicture(cr, c);
                   cairo_restore(cr);
                   // A padlock over the silhouette.
                   double cx = kPlayerSize / 2.0, cy = kPlayerSize / 2.0 + 8;
                   // The shackle is a half ring stroked 12 wide in ink and then 6 wide in grey,
                   // giving a 3 pixel border. The lock's body is drawn next and hides its open
                   // ends.
                   cairo_arc(cr, cx, cy - 12, 13, M_PI, 2 * M_PI);
                   setColor(cr, pal::ink);
                   cairo_set_line_width(cr, 12);
                   cairo_stroke_preserve(cr);
                   setColor(cr, pal::lightGrey);
                   cairo_set_line_width(cr, 6);
                   cairo_stroke(cr);
                   roundRect(cr, cx - 22, cy - 12, 44, 34, 7);
                   fillOutline(cr, pal::gold, 4);
                   circle(cr, cx, cy + 2, 4.5);
                   setColor(cr, pal::ink);
                   cairo_fill(cr);
                   cairo_rectangle(cr, cx - 2, cy + 2, 4, 10);
                   cairo_fill(cr);
                 }});
}

}  // namespace ag
