// Faces: the twenty-five challenge rivals, the prize chief of the result
// dialogs, and his two-frame apology sheet.
#include <cmath>

#include "Ui.h"

namespace ag {

// Paints cartoon heads in layers from back to front, with sizes and line widths given as fractions
// of r, so one routine serves plates and sheet frames alike. A FaceLook picks the variant of each
// feature; rivalLook derives one from the rank by arithmetic, and chiefLook returns a fixed one.
// The painters challenge, chief and sorryFrame set up the clip and background and then call
// drawFace, while addFaces only queues them as jobs. Layer order matters: later parts cover
// earlier ones, so the shoulders come first and the hat last.
void drawFace(cairo_t* cr, double cx, double cy, double r, const FaceLook& f) {
  const double lw = r * 0.07;
  // Shoulders.
  cairo_new_path(cr);
  // Angles from pi to 2 pi trace the upper half, because y grows downward in cairo. The dome tops
  // out at cy + 0.6r, above the chin at cy + 0.82r, so the head drawn later hides the neckline.
  cairo_arc(cr, cx, cy + r * 1.55, r * 0.95, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  fillOutline(cr, f.shirt, lw);
  // Hair behind the head for long styles.
  if (f.hairStyle == 3) {
    // Only the back of style 3; its fringe follows after the head. At 2.1r wide against a head of
    // 1.64r, the panel shows on both sides of the face.
    roundRect(cr, cx - r * 1.05, cy - r * 0.6, r * 2.1, r * 1.55, r * 0.5);
    fillOutline(cr, f.hair, lw);
  }
  circle(cr, cx, cy, r * 0.82);
  fillOutline(cr, f.skin, lw);
  // Ears.
  for (int side : {-1, 1}) {
    circle(cr, cx + side * r * 0.82, cy + r * 0.05, r * 0.14);
    fillOutline(cr, f.skin, lw * 0.8);
  }
  // Hair on top.
  switch (f.hairStyle) {
    case 0:  // short cap of hair
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy - r * 0.05, r * 0.85, M_PI * 1.05, M_PI * 1.95);
      // The arc ended at the right temple, so this curve runs back leftwards as the hairline
      // across the forehead.
      cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.45, cx - r * 0.4, cy - r * 0.3, cx - r * 0.82, cy - r * 0.25);
      cairo_close_path(cr);
      fillOutline(cr, f.hair, lw);
      break;
    case 1:  // spiky
      polygon(cr, {{cx - r * 0.85, cy - r * 0.2},
                   {cx - r * 0.8, cy - r * 0.95},
                   {cx - r * 0.4, cy - r * 0.7},
                   {cx - r * 0.2, cy - r * 1.15},
                   {cx + r * 0.1, cy - r * 0.75},
                   {cx + r * 0.45, cy - r * 1.1},
                   {cx + r * 0.55, cy - r * 0.65},
                   {cx + r * 0.95, cy - r * 0.75},
                   {cx + r * 0.82, cy - r * 0.2},
                   {cx, cy - r * 0.45}});
      fillOutline(cr, f.hair, lw);
      break;
    case 2:  // bald with a shine
      ellipse(cr, cx - r * 0.3, cy - r * 0.5, r * 0.18, r * 0.09);
      setColor(cr, withAlpha(pal::white, 0.6));
      cairo_fill(cr);
      break;
    case 3:  // long hair with a fringe
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy - r * 0.05, r * 0.86, M_PI, 2 * M_PI);
      cairo_line_to(cr, cx + r * 0.86, cy - r * 0.2);
      cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.35, cx - r * 0.3, cy - r * 0.35, cx - r * 0.86, cy - r * 0.2);
      cairo_close_path(cr);
      fillOutline(cr, f.hair, lw);
      break;
    default:  // afro
      for (int k = 0; k < 9; ++k) {
        // Nine puffs spread over the upper half circle: k = 0 sits at the left, k = 4 gives 1.5
        // pi, straight up, and k = 8 sits at the right.
        double a = M_PI + k * M_PI / 8;
        circle(cr, cx + std::cos(a) * r * 0.8, cy - r * 0.1 + std::sin(a) * r * 0.8, r * 0.32);
      }
      fillOutline(cr, f.hair, lw);
      break;
  }
  // Eyes.
  for (int side : {-1, 1}) {
    double ex = cx + side * r * 0.32, ey = cy + r * 0.02;
    switch (f.eyes) {
      case 0:
        ellipse(cr, ex, ey, r * 0.09, r * 0.13);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        // The glint is shifted the same way in both eyes, not mirrored by side, so the light seems
        // to come from one direction.
        circle(cr, ex + r * 0.03, ey - r * 0.05, r * 0.035);
        setColor(cr, pal::white);
        cairo_fill(cr);
        break;
      case 1:  // happy arcs
        // cairo_arc draws a line from the current point if there is one. The stroke that ends the
        // first eye clears the path, which keeps the two arcs unconnected.
        cairo_arc(cr, ex, ey + r * 0.05, r * 0.1, M_PI * 1.1, M_PI * 1.9);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        break;
      default:  // fierce, with brows
        circle(cr, ex, ey, r * 0.08);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        cairo_move_to(cr, ex - side * r * 0.16, ey - r * 0.22);
        cairo_line_to(cr, ex + side * r * 0.12, ey - r * 0.12);
        cairo_set_line_width(cr, lw * 1.1);
        cairo_stroke(cr);
        break;
    }
  }
  if (f.glasses) {
    for (int side : {-1, 1}) {
      // Lenses share the eyes' centres and come after them, so the translucent white tints the eye
      // without hiding it.
      circle(cr, cx + side * r * 0.32, cy + r * 0.02, r * 0.2);
      setColor(cr, withAlpha(pal::white, 0.3));
      cairo_fill_preserve(cr);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, lw * 0.9);
      cairo_stroke(cr);
    }
    // The bridge joins the inner rims, at 0.32r - 0.2r = 0.12r either side of the centre, and
    // reuses the colour and width left by the last lens.
    cairo_move_to(cr, cx - r * 0.12, cy);
    cairo_line_to(cr, cx + r * 0.12, cy);
    cairo_stroke(cr);
  }
  // Cheeks, mouth, facial hair.
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * r * 0.52, cy + r * 0.3, r * 0.12, r * 0.07);
    setColor(cr, withAlpha(hex(0xff7a8a), 0.5));
    cairo_fill(cr);
  }
  if (f.beard) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.78, 0.1, M_PI - 0.1);
    // Returns from the left jaw to where the arc began, forming the beard's upper edge. The beard
    // is painted before the mouth, which would otherwise be covered.
    cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.35, cx + r * 0.4, cy + r * 0.35, cx + r * 0.77, cy + r * 0.18);
    cairo_close_path(cr);
    fillOutline(cr, f.hair, lw);
  }
  switch (f.mouth) {
    case 0:
      cairo_arc(cr, cx, cy + r * 0.3, r * 0.2, 0.2, M_PI - 0.2);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, lw);
      cairo_stroke(cr);
      break;
    case 1:  // open grin
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy + r * 0.28, r * 0.22, 0, M_PI);
      cairo_close_path(cr);
      fillOutline(cr, hex(0xc0304a), lw * 0.8);
      break;
    default:  // smug line
      cairo_move_to(cr, cx - r * 0.18, cy + r * 0.42);
      cairo_line_to(cr, cx + r * 0.2, cy + r * 0.36);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, lw);
      cairo_stroke(cr);
      break;
  }
  if (f.moustache) {
    for (int side : {-1, 1}) {
      ellipse(cr, cx + side * r * 0.16, cy + r * 0.22, r * 0.17, r * 0.07);
      fillOutline(cr, f.hair, lw * 0.7);
    }
  }
  // Headwear.
  switch (f.hat) {
    case 1:  // cap with a bill facing right
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy - r * 0.25, r * 0.8, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      fillOutline(cr, f.accent, lw);
      ellipse(cr, cx + r * 0.75, cy - r * 0.27, r * 0.42, r * 0.1);
      fillOutline(cr, darker(f.accent, 0.2), lw);
      break;
    case 2:  // headband
      cairo_rectangle(cr, cx - r * 0.84, cy - r * 0.45, r * 1.68, r * 0.2);
      fillOutline(cr, f.accent, lw);
      break;
    case 3:  // crown
      polygon(cr, {{cx - r * 0.5, cy - r * 0.7},
                   {cx - r * 0.55, cy - r * 1.2},
                   {cx - r * 0.25, cy - r * 0.95},
                   {cx, cy - r * 1.3},
                   {cx + r * 0.25, cy - r * 0.95},
                   {cx + r * 0.55, cy - r * 1.2},
                   {cx + r * 0.5, cy - r * 0.7}});
      fillOutline(cr, pal::gold, lw);
      break;
    case 4:  // bike helmet
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy - r * 0.1, r * 0.9, M_PI * 1.02, M_PI * 1.98);
      cairo_close_path(cr);
      fillOutline(cr, f.accent, lw);
      cairo_rectangle(cr, cx - r * 0.1, cy - r, r * 0.2, r * 0.9);
      setColor(cr, withAlpha(pal::white, 0.7));
      cairo_fill(cr);
      break;
    case 5:  // top hat
      cairo_rectangle(cr, cx - r * 0.45, cy - r * 1.45, r * 0.9, r * 0.8);
      fillOutline(cr, pal::black, lw);
      // The brim is centred on the bottom edge of the cylinder, -1.45r + 0.8r = -0.65r, and is
      // drawn second to hide that edge.
      ellipse(cr, cx, cy - r * 0.65, r * 0.75, r * 0.12);
      fillOutline(cr, pal::black, lw);
      cairo_rectangle(cr, cx - r * 0.45, cy - r * 0.9, r * 0.9, r * 0.14);
      setColor(cr, f.accent);
      cairo_fill(cr);
      break;
    default:
      break;
  }
}

namespace {

// Expects a positive n, since the remainders index the tables directly. Rank 1, for example, gets
// style 2 (bald), eyes 1, mouth 0, hat 5 (top hat) and glasses.
FaceLook rivalLook(int n) {
  // The generator decides only between two neighbouring skin tones; the other traits are plain
  // arithmetic on n. Changing this key can therefore alter a rival's skin but nothing else.
  std::mt19937 rng = seededRng("challenge_" + std::to_string(n));
  static const Color skins[6] = {hex(0xffd9b8), hex(0xf5c08e), hex(0xd9a066),
                                 hex(0xa86e42), hex(0x7a4a2a), hex(0xffe6d0)};
  static const Color hairs[7] = {hex(0x2a1a10), hex(0x6a3b1f), hex(0xe8c060), hex(0xc04020),
                                 hex(0x303040), hex(0xe0e0e8), hex(0x4a7ad0)};
  static const Color shirts[8] = {pal::red,    pal::blue, pal::green, pal::purple,
                                  pal::orange, pal::teal, pal::pink,  pal::navy};
  FaceLook f;
  // Deterministic but spread: each number picks a different mix.
  f.skin = skins[(n * 5 + rng() % 2) % 6];
  f.hair = hairs[(n * 3) % 7];
  f.shirt = shirts[n % 8];
  // Never the shirt's own colour: 3n + 1 and n differ by 2n + 1, which is odd and so not a
  // multiple of 8.
  f.accent = shirts[(n * 3 + 1) % 8];
  f.hairStyle = (n * 7 + n / 5) % 5;
  f.eyes = n % 3;
  // Moves on once per full cycle of the eyes, so nine consecutive ranks cover all nine pairs of
  // eyes and mouth.
  f.mouth = (n / 3) % 3;
  // Spread so neighbours on the ladder never share a hat, and no two rivals
  // share hair, eyes, mouth and hat all at once.
  f.hat = (n * 5 + n / 6) % 6;
  // The periods 4, 7 and 5 differ so these extras combine irregularly. Within 1 to 25 only rank 17
  // has glasses, beard and moustache together.
  f.glasses = n % 4 == 1;
  f.beard = n % 7 == 3;
  f.moustache = n % 5 == 2;
  return f;
}

void challenge(cairo_t* cr, int n) {
  const double c = 100;
  // A round plate coloured by rank: the ladder gets fancier towards 25.
  Color plate = n <= 8 ? pal::sky : (n <= 16 ? pal::orange : (n <= 24 ? pal::purple : pal::gold));
  circle(cr, c, c, 94);
  // The gradient spans the plate exactly, 100 - 94 = 6 to 100 + 94 = 194. Half the 7 pixel outline
  // reaches radius 97.5, still inside the 200 pixel picture.
  gradientOutline(cr, 6, 194, lighter(plate, 0.35), darker(plate, 0.05), 7);
  cairo_save(cr);
  circle(cr, c, c, 90);
  // Trims the shoulders to the plate: their base lies at 108 + 1.55 * 62, about 204, below the
  // picture's edge.
  cairo_clip(cr);
  drawFace(cr, c, c + 8, 62, rivalLook(n));
  cairo_restore(cr);
  // The clip consumed the earlier path, so the circle is built again. It must follow the restore,
  // as the rim covers radii 90.5 to 97.5, outside the clip of 90.
  circle(cr, c, c, 94);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  // Rank number tag.
  circle(cr, 166, 164, 26);
  fillOutline(cr, pal::white, 5);
  // Two digits take a smaller size to fit the tag.
  outlinedText(cr, std::to_string(n), 166, 165, n >= 10 ? 26 : 30, pal::ink, pal::ink, 0);
}

FaceLook chiefLook() {
  FaceLook f;
  f.skin = hex(0xf5c08e);
  // With the bald style and no beard, this colour shows only in the moustache.
  f.hair = hex(0xe8e8f0);
  f.shirt = hex(0x2f6fc0);
  f.accent = pal::red;
  f.hairStyle = 2;
  f.eyes = 1;
  f.mouth = 1;
  f.hat = 2;
  f.moustache = true;
  return f;
}

void chief(cairo_t* cr) {
  // Same layering as challenge, on a 220 pixel picture: the centre is 110 and the gradient runs
  // from 110 - 104 to 110 + 104.
  circle(cr, 110, 110, 104);
  gradientOutline(cr, 6, 214, hex(0xfff0b8), hex(0xffc860), 7);
  cairo_save(cr);
  circle(cr, 110, 110, 100);
  cairo_clip(cr);
  drawFace(cr, 110, 118, 70, chiefLook());
  cairo_restore(cr);
  circle(cr, 110, 110, 104);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
}

void sorryFrame(cairo_t* cr, double ox, bool bowing) {
  // The chief bowing his apology: upright, then bent forward with sweat drops.
  cairo_save(cr);
  // Confines each pose to its own 200 pixel cell, so nothing spills into the neighbouring frame.
  cairo_rectangle(cr, ox, 0, 200, 200);
  cairo_clip(cr);
  cairo_save(cr);
  // Moving the origin to the cell's centre first makes the rotation below tilt the head about that
  // point, by 0.35 radians or about 20 degrees clockwise.
  cairo_translate(cr, ox + 100, 100);
  FaceLook f = chiefLook();
  f.eyes = bowing ? 1 : 0;
  f.mouth = 2;
  if (bowing) cairo_rotate(cr, 0.35);
  drawFace(cr, 0, bowing ? 6 : -6, 50, f);
  cairo_restore(cr);
  // Hands pressed together.
  circle(cr, ox + 100, 168, 11);
  fillOutline(cr, hex(0xf5c08e), 4);
  for (int k = 0; k < (bowing ? 3 : 1); ++k) {
    double x = ox + 42 + k * 18, y = 36 + k * 10;
    // Each drop starts at its tip, curves down the right side to the bottom and returns up the
    // left. When bowing, the three step diagonally from (42, 36) to (78, 56) within the cell.
    cairo_move_to(cr, x, y - 12);
    cairo_curve_to(cr, x + 8, y, x + 6, y + 8, x, y + 8);
    cairo_curve_to(cr, x - 6, y + 8, x - 8, y, x, y - 12);
    fillOutline(cr, hex(0x8ad0ff), 3);
  }
  cairo_restore(cr);
}

}  // namespace

void addFaces(ImageList& out) {
  for (int n = 1; n <= 25; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "challenge_%02d.png", n);
    // n is captured by value because the painter runs later, after the loop variable is gone.
    out.push_back({name, 200, 200, [n](cairo_t* cr) { challenge(cr, n); }});
  }
  out.push_back({"result_normal.png", 220, 220, chief});
  // A sheet of two 200 x 200 frames side by side.
  out.push_back({"sumanee.png", 400, 200, [](cairo_t* cr) {
                   // The offsets must match the cell width of 200 used inside sorryFrame, and two
                   // cells make up the 400 pixel width.
                   sorryFrame(cr, 0, false);
                   sorryFrame(cr, 200, true);
                 }});
}

}  // namespace ag
