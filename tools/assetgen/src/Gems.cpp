// Gems and pots: the tintable gem, the magic pots (plain, weird and extra
// glazes), the ten gold pots in six crack stages, and the broken halves.
#include <cmath>

#include "Draw.h"

namespace ag {

namespace {

// --- the gem: white and light grey so that a tint gives its colour --------
// One picture serves at 0.1 (course), 0.2 (line end), 0.4 (big) and 0.8
// (the head-up icons, 50 points apart): 64 pixels keeps the icons apart.
constexpr int kGem = 64;

// The crown runs from y = 7 to the girdle at 23 and the pavilion from there to the point at 60.
// The greys are filled first, then the thin facet lines, then the bold outline over their ends, so
// the order of these passes matters.
void gem(cairo_t* cr) {
  const double c = kGem / 2.0, lw = 3.2;
  // A neutral outline: the game's tint must be the only colour.
  const Color ink = hex(0x2c2c30);
  const double top = 7, girdle = 23, bottom = 60, half = 29.5, table = 14;
  // Crown and pavilion facets in steps of grey; the tint colours them all.
  polygon(cr, {{c - half, girdle}, {c - table, top}, {c + table, top}, {c + half, girdle}, {c, bottom}});
  // The six facets painted below cover this whole shape between them. The base is there for their
  // shared edges: antialiased neighbours leave a faint see-through seam, and through it this grey
  // shows instead of the background.
  setColor(cr, hex(0xececec));
  cairo_fill(cr);
  polygon(cr, {{c - table, top}, {c + table, top}, {c + 6, girdle}, {c - 6, girdle}});
  setColor(cr, pal::white);
  cairo_fill(cr);
  polygon(cr, {{c - half, girdle}, {c - table, top}, {c - 6, girdle}});
  setColor(cr, hex(0xf7f7f7));
  cairo_fill(cr);
  polygon(cr, {{c + half, girdle}, {c + table, top}, {c + 6, girdle}});
  setColor(cr, hex(0xcdcdcd));
  cairo_fill(cr);
  polygon(cr, {{c - half, girdle}, {c - 6, girdle}, {c, bottom}});
  setColor(cr, hex(0xd9d9d9));
  cairo_fill(cr);
  polygon(cr, {{c - 6, girdle}, {c + 6, girdle}, {c, bottom}});
  setColor(cr, hex(0xf3f3f3));
  cairo_fill(cr);
  polygon(cr, {{c + 6, girdle}, {c + half, girdle}, {c, bottom}});
  setColor(cr, hex(0xb0b0b0));
  cairo_fill(cr);
  // Facet lines, then the bold outline.
  cairo_move_to(cr, c - half, girdle);
  cairo_line_to(cr, c + half, girdle);
  cairo_move_to(cr, c - 6, girdle);
  cairo_line_to(cr, c, bottom);
  cairo_line_to(cr, c + 6, girdle);
  cairo_move_to(cr, c - table, top);
  cairo_line_to(cr, c - 6, girdle);
  cairo_move_to(cr, c + table, top);
  cairo_line_to(cr, c + 6, girdle);
  // The facet lines form one path with one stroke, so the half-transparent ink is laid down once.
  // Stroked one by one, they would darken where they meet, as at (26, 23).
  setColor(cr, withAlpha(ink, 0.35));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  polygon(cr, {{c - half, girdle}, {c - table, top}, {c + table, top}, {c + half, girdle}, {c, bottom}});
  setColor(cr, ink);
  cairo_set_line_width(cr, lw);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // With half = 29.5 the outline's centre line runs from x = 2.5 to 61.5, and half the pen adds
  // 1.6, giving 0.9 to 63.1. That just fits the 64 pixels, so a wider gem or pen would be cut at
  // the picture's edge.
  cairo_stroke(cr);
  // Sparkle.
  star(cr, c - 10, top + 6, 6, 1.6, 4, 0);
  setColor(cr, pal::white);
  cairo_fill(cr);
}

// --- pots (shown at 0.5 on the course, 0.6 / 1.2 when ridden) -------------
// The pot's body spans the picture's middle, so a pot spinning with the
// rider's ball turns about its own centre.
constexpr int kPot = 192;

// A new shape needs its own case in drawPotShape, which has no default and would draw nothing for
// it. The same goes for Pattern and potPattern.
enum class PotShape { Donabe, Bucket, Teapot, Pumpkin };
enum class Pattern { Drips, Dots, Waves, Stripes, Sakura, Gems };

// How much of a look is used depends on the shape. The donabe reads all of it, the teapot all but
// the knob, the pumpkin the body and lid colours, and the bucket the body colour and the face
// flag.
struct PotLook {
  PotShape shape;
  Color body, lid, trim;
  Pattern pattern;
  bool face;
  int knob = 0;  // 0 round, 1 gem, 2 star, 3 heart, 4 ball
};

// Paints one band of decoration whose upper edge is y0 and lower edge y1. Drips, waves and stripes
// hang from y0, while dots, blossoms and gems sit about the middle of the two. Some patterns run
// wider than the pot, up to 90 to either side, so the caller must clip to the body first.
void potPattern(cairo_t* cr, const PotLook& p, double cx, double y0, double y1) {
  switch (p.pattern) {
    case Pattern::Drips:
      cairo_move_to(cr, cx - 80, y0);
      for (int k = 0; k < 8; ++k) {
        double x = cx - 80 + k * 20;
        // Both control points lie at the same depth, so a drip hangs down three quarters of it.
        // The depths 24, 32 and 40 repeat with k % 3 and give drips 18, 24 and 30 pixels long.
        // Eight drips of 20 fill the 160 pixels from cx - 80 to cx + 80.
        cairo_curve_to(cr, x + 3, y0 + 24 + (k % 3) * 8, x + 17, y0 + 24 + (k % 3) * 8, x + 20, y0);
      }
      // The shape is closed 30 pixels above y0 so that the glaze has no visible upper edge: on the
      // donabe that is y = 74, above the clipped body, which starts at 92.
      cairo_line_to(cr, cx + 80, y0 - 30);
      cairo_line_to(cr, cx - 80, y0 - 30);
      cairo_close_path(cr);
      setColor(cr, withAlpha(p.trim, 0.95));
      cairo_fill(cr);
      break;
    case Pattern::Dots:
      for (int k = 0; k < 7; ++k) {
        circle(cr, cx - 60 + k * 20, (y0 + y1) / 2 + ((k % 2) ? -10 : 10), 6);
        setColor(cr, p.trim);
        cairo_fill(cr);
      }
      break;
    case Pattern::Waves:
      for (double y : {y0 + 14, y0 + 34}) {
        cairo_move_to(cr, cx - 90, y);
        // Nine relative curves of 20 pixels go from cx - 90 to cx + 90, each starting where the
        // last one ended. The move before the loop sets the row's start, and both rows share the
        // stroke below.
        for (int k = 0; k < 9; ++k) cairo_rel_curve_to(cr, 5, -8, 15, -8, 20, 0);
      }
      setColor(cr, p.trim);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      break;
    case Pattern::Stripes:
      for (double y : {y0 + 10, y0 + 30}) {
        cairo_rectangle(cr, cx - 90, y, 180, 8);
        setColor(cr, p.trim);
        cairo_fill(cr);
      }
      break;
    case Pattern::Sakura:
      for (int k = 0; k < 4; ++k) {
        double fx = cx - 54 + k * 36, fy = (y0 + y1) / 2 + ((k % 2) ? -8 : 8);
        for (int q = 0; q < 5; ++q) {
          double a = q * 2 * M_PI / 5;
          // Petals of radius 5 sit 6 from the blossom's centre, so neighbours overlap but a gap a
          // little over 1 pixel wide to each side stays open in the middle. The yellow heart of
          // radius 3 is painted afterwards and covers it.
          circle(cr, fx + std::cos(a) * 6, fy + std::sin(a) * 6, 5);
        }
        setColor(cr, p.trim);
        cairo_fill(cr);
        circle(cr, fx, fy, 3);
        setColor(cr, pal::yellow);
        cairo_fill(cr);
      }
      break;
    case Pattern::Gems:
      for (int k = 0; k < 5; ++k) {
        double gx = cx - 52 + k * 26, gy = (y0 + y1) / 2;
        polygon(cr, {{gx, gy - 9}, {gx + 8, gy}, {gx, gy + 9}, {gx - 8, gy}});
        fillOutline(cr, k % 2 ? p.trim : lighter(p.trim, 0.4), 2.5);
      }
      break;
  }
}

// cx and cy give the point midway between the eyes; mouth and cheeks hang from it. Call it after
// the pattern, or the pattern would cover the face.
void potFace(cairo_t* cr, double cx, double cy) {
  for (double ex : {cx - 22, cx + 22}) {
    ellipse(cr, ex, cy, 6, 8);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    circle(cr, ex + 2, cy - 3, 2);
    setColor(cr, pal::white);
    cairo_fill(cr);
  }
  // Cairo's angles grow clockwise on screen because y points down, so 0.2 to pi - 0.2 is the lower
  // part of the circle: a smile. The fill before it has emptied the path; with a current point
  // left over, cairo_arc would draw a line from there to the mouth.
  cairo_arc(cr, cx, cy + 6, 10, 0.2, M_PI - 0.2);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (double ex : {cx - 38, cx + 38}) {
    ellipse(cr, ex, cy + 10, 8, 5);
    setColor(cr, withAlpha(hex(0xff7a8a), 0.55));
    cairo_fill(cr);
  }
}

// Paints from back to front: the rim covers the body's upper edge and the tops of the pattern, and
// the lid covers the top of the rim. Moving a step earlier or later would expose edges that are
// now hidden.
void donabe(cairo_t* cr, const PotLook& p) {
  const double cx = kPot / 2.0, lw = 6;
  // Handles, body, rim, lid and knob.
  for (double hx : {cx - 80, cx + 80}) {
    roundRect(cr, hx - 10, 86, 20, 18, 8);
    fillOutline(cr, darker(p.body, 0.1), lw);
  }
  cairo_move_to(cr, cx - 80, 92);
  cairo_curve_to(cr, cx - 86, 150, cx - 50, 170, cx, 170);
  cairo_curve_to(cr, cx + 50, 170, cx + 86, 150, cx + 80, 92);
  cairo_close_path(cr);
  gradientOutline(cr, 92, 170, lighter(p.body, 0.12), darker(p.body, 0.2), lw);
  cairo_save(cr);
  // This is the body's curve again, now as a clip for the pattern. A cairo clip can only shrink,
  // so the save and restore around it are needed before the rim and lid, which lie outside it.
  // donabeSilhouette repeats the same curve, so a change to the body has to be made in all three
  // places.
  cairo_move_to(cr, cx - 80, 92);
  cairo_curve_to(cr, cx - 86, 150, cx - 50, 170, cx, 170);
  cairo_curve_to(cr, cx + 50, 170, cx + 86, 150, cx + 80, 92);
  cairo_close_path(cr);
  cairo_clip(cr);
  potPattern(cr, p, cx, 104, 150);
  cairo_restore(cr);
  if (p.face) potFace(cr, cx, 126);
  roundRect(cr, cx - 86, 84, 172, 16, 8);
  fillOutline(cr, p.trim, lw);
  cairo_move_to(cr, cx - 76, 86);
  cairo_curve_to(cr, cx - 70, 34, cx + 70, 34, cx + 76, 86);
  cairo_close_path(cr);
  gradientOutline(cr, 40, 86, lighter(p.lid, 0.2), darker(p.lid, 0.1), lw);
  ellipse(cr, cx - 30, 60, 22, 8);
  setColor(cr, withAlpha(pal::white, 0.45));
  cairo_fill(cr);
  // The lid's curve tops out at 86 - 0.75 * 52 = 47, and the knobs reach down to about that height
  // so that they seem to grow out of it. A value outside 1 to 4 gives the round knob.
  switch (p.knob) {
    case 1:
      polygon(cr, {{cx - 16, 34}, {cx - 8, 22}, {cx + 8, 22}, {cx + 16, 34}, {cx, 50}});
      fillOutline(cr, p.trim, lw);
      break;
    case 2:
      star(cr, cx, 32, 18, 8, 5);
      fillOutline(cr, p.trim, lw);
      break;
    case 3:
      cairo_move_to(cr, cx, 48);
      cairo_curve_to(cr, cx - 22, 34, cx - 14, 16, cx, 28);
      cairo_curve_to(cr, cx + 14, 16, cx + 22, 34, cx, 48);
      cairo_close_path(cr);
      fillOutline(cr, p.trim, lw);
      break;
    case 4:
      circle(cr, cx, 34, 13);
      fillOutline(cr, p.trim, lw);
      circle(cr, cx - 4, 30, 4);
      setColor(cr, withAlpha(pal::white, 0.7));
      cairo_fill(cr);
      break;
    default:
      roundRect(cr, cx - 14, 30, 28, 18, 8);
      fillOutline(cr, p.trim, lw);
      break;
  }
}

void bucket(cairo_t* cr, const PotLook& p) {
  const double cx = kPot / 2.0, lw = 6;
  // From pi to 2 pi is the upper half of the circle, so the handle arches over the bucket. The
  // same path is stroked twice, 10 wide in ink and then 5 wide in grey, which leaves 2.5 pixels of
  // outline on both sides. The body drawn next covers its ends.
  cairo_arc(cr, cx, 74, 62, M_PI, 2 * M_PI);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 10);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::lightGrey);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  polygon(cr, {{cx - 72, 66}, {cx + 72, 66}, {cx + 56, 168}, {cx - 56, 168}});
  gradientOutline(cr, 66, 168, lighter(p.body, 0.2), darker(p.body, 0.2), lw);
  for (double y : {92.0, 142.0}) {
    // The bucket narrows by 16 pixels a side over its height of 102, about 0.16 per pixel. With
    // that slope the hoops end some 2 pixels inside the edge: at y = 92 the line stops at 65.8
    // from the middle and the side is at 67.9.
    cairo_move_to(cr, cx - 70 + (y - 66) * 0.16, y);
    cairo_line_to(cr, cx + 70 - (y - 66) * 0.16, y);
  }
  setColor(cr, withAlpha(pal::ink, 0.5));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The opening comes after the body and hides its straight top edge; the darker shade makes it
  // read as the inside.
  ellipse(cr, cx, 66, 72, 12);
  fillOutline(cr, darker(p.body, 0.4), lw);
  if (p.face) potFace(cr, cx, 116);
}

void teapot(cairo_t* cr, const PotLook& p) {
  // The pot sits 2 pixels left of the middle because the spout reaches 100 to the right, while the
  // handle's outline ends 92 to the left.
  const double cx = kPot / 2.0 - 2, lw = 6;
  // Spout to the right, handle to the left.
  cairo_move_to(cr, cx + 50, 120);
  cairo_curve_to(cr, cx + 80, 110, cx + 80, 80, cx + 92, 70);
  cairo_line_to(cr, cx + 100, 78);
  cairo_curve_to(cr, cx + 92, 100, cx + 86, 140, cx + 52, 146);
  cairo_close_path(cr);
  fillOutline(cr, p.body, lw);
  cairo_arc(cr, cx - 62, 116, 22, M_PI / 2, 1.5 * M_PI);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  setColor(cr, p.trim);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  ellipse(cr, cx, 122, 66, 50);
  gradientOutline(cr, 72, 172, lighter(p.body, 0.2), darker(p.body, 0.2), lw);
  cairo_save(cr);
  ellipse(cr, cx, 122, 66, 50);
  cairo_clip(cr);
  potPattern(cr, p, cx, 110, 140);
  cairo_restore(cr);
  ellipse(cr, cx, 74, 40, 12);
  fillOutline(cr, p.lid, lw);
  circle(cr, cx, 58, 10);
  fillOutline(cr, p.trim, lw);
  if (p.face) potFace(cr, cx, 112);
}

void pumpkin(cairo_t* cr, const PotLook& p) {
  const double cx = kPot / 2.0, lw = 6;
  // The middle lobe comes last so that it lies over the inner edges of the two outer ones.
  for (double dx : {-44.0, 44.0, 0.0}) {
    ellipse(cr, cx + dx, 116, dx == 0 ? 44 : 42, 54);
    gradientOutline(cr, 62, 170, lighter(p.body, 0.15), darker(p.body, 0.2), lw);
  }
  roundRect(cr, cx - 9, 44, 18, 26, 5);
  fillOutline(cr, p.lid, lw);
  // Carved face.
  polygon(cr, {{cx - 34, 100}, {cx - 18, 84}, {cx - 8, 104}});
  polygon(cr, {{cx + 34, 100}, {cx + 18, 84}, {cx + 8, 104}});
  polygon(cr, {{cx - 36, 124},
               {cx - 20, 132},
               {cx - 10, 124},
               {cx, 134},
               {cx + 10, 124},
               {cx + 20, 132},
               {cx + 36, 124},
               {cx + 24, 148},
               {cx - 24, 148}});
  fillOutline(cr, pal::yellow, 3);
}

void drawPotShape(cairo_t* cr, const PotLook& p) {
  switch (p.shape) {
    case PotShape::Donabe:
      donabe(cr, p);
      break;
    case PotShape::Bucket:
      bucket(cr, p);
      break;
    case PotShape::Teapot:
      // Spout and handle reach wide: draw it a little smaller.
      cairo_save(cr);
      // Scales about (96, 100) by moving that point to the origin and back. Unscaled, the spout's
      // tip would be at 94 + 100 = 194, outside the 192 pixel picture; now it lands at 96 + 98 *
      // 0.9 = 184.2. Line widths shrink as well: the handle's 16 pixel stroke becomes 14.4.
      cairo_translate(cr, kPot / 2.0, 100);
      cairo_scale(cr, 0.9, 0.9);
      cairo_translate(cr, -kPot / 2.0, -100);
      teapot(cr, p);
      cairo_restore(cr);
      break;
    case PotShape::Pumpkin:
      pumpkin(cr, p);
      break;
  }
}

// Pot shapes are drawn about x = kPot / 2 from y = 22 down to 170; this
// centres that span in the picture.
void fitPot(cairo_t* cr) {
  // With kPot at 192 the shift is 96 - 96 = 0, since the middle of 22 and 170 is already 96. It
  // takes effect once kPot changes.
  cairo_translate(cr, 0, kPot / 2.0 - 96);
}

void drawPot(cairo_t* cr, const PotLook& p) {
  cairo_save(cr);
  fitPot(cr);
  drawPotShape(cr, p);
  cairo_restore(cr);
}

// --- gold pots: ten designs, six crack stages ------------------------------
PotLook goldLook(int id) {
  // Both tables are indexed with id - 1, so id must lie between 1 and 10. The blend factor for the
  // body runs 0.25, 0.5, 0 for ids 1, 2, 3 and then repeats, and id % 5 picks the knob: 7 gives 2,
  // the star, while 5 and 10 give the round one. Pot 10 replaces the gold by its own pale colours.
  static const Color gemsC[10] = {pal::red,  pal::blue,   pal::green,    pal::purple,   pal::pink,
                                  pal::teal, pal::orange, hex(0x3050d0), hex(0xe02060), pal::white};
  static const Pattern pats[10] = {Pattern::Sakura, Pattern::Dots, Pattern::Gems, Pattern::Waves,   Pattern::Stripes,
                                   Pattern::Sakura, Pattern::Gems, Pattern::Dots, Pattern::Stripes, Pattern::Gems};
  Color body = id == 10 ? hex(0xdfe6f2) : mix(pal::gold, hex(0xffa000), (id % 3) * 0.25);
  Color lid = id == 10 ? hex(0xf4f8ff) : lighter(pal::gold, 0.15);
  // No face: the gold pots are treasure, their pattern runs round the middle.
  return {PotShape::Donabe, body, lid, gemsC[id - 1], pats[id - 1], false, id % 5};
}

// The gold pot's outline, for keeping cracks on the pot.
void donabeSilhouette(cairo_t* cr) {
  // Builds a path of two parts, body and lid, without painting it; the caller clips with it. Knob
  // and the outer ends of the handles are left out, so cracks stop short of them. The numbers
  // follow donabe and must change with it.
  const double cx = kPot / 2.0;
  cairo_move_to(cr, cx - 80, 92);
  cairo_curve_to(cr, cx - 86, 150, cx - 50, 170, cx, 170);
  cairo_curve_to(cr, cx + 50, 170, cx + 86, 150, cx + 80, 92);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - 76, 88);
  cairo_curve_to(cr, cx - 70, 34, cx + 70, 34, cx + 76, 88);
  cairo_close_path(cr);
}

void cracks(cairo_t* cr, int id, int stage) {
  // Stage 1 is the whole pot and stays as drawn.
  if (stage <= 1) return;
  // Cracks spread from one knock on the pot's shoulder; each hit adds a
  // crack and lengthens the others.
  std::mt19937 rng = seededRng("gold_cracks_" + std::to_string(id));
  // The generator is seeded from the id alone, not the stage. Each stage of one pot therefore
  // finds the same knock point and the same crack lines, and the pictures read as one pot breaking
  // further. Putting the stage in the seed would make the cracks jump about from hit to hit.
  const double cx = kPot / 2.0;
  const double ix = cx + (id % 2 ? -38 : 38) + uniform(rng, -8, 8), iy = uniform(rng, 100, 112);
  // Stages 2 to 6 show 1 to 5 cracks. The cap of 5 matches the number of lines built below and
  // keeps the index inside the list.
  const int count = std::min(stage - 1, 5);
  cairo_save(cr);
  donabeSilhouette(cr);
  cairo_clip(cr);
  std::vector<std::vector<std::pair<double, double>>> lines;
  // All five cracks are worked out even when fewer are shown. That keeps the count of random draws
  // the same at every stage, so the chips further down also get the same positions. The cracks set
  // out 72 degrees apart, with some jitter, and then wander for eight segments.
  for (int k = 0; k < 5; ++k) {
    double a = k * 2 * M_PI / 5 + uniform(rng, -0.4, 0.4);
    std::vector<std::pair<double, double>> pts{{ix, iy}};
    double x = ix, y = iy;
    for (int seg = 0; seg < 8; ++seg) {
      a += uniform(rng, -0.8, 0.8);
      const double len = uniform(rng, 9, 15);
      x += std::cos(a) * len;
      y += std::sin(a) * len;
      pts.push_back({x, y});
    }
    lines.push_back(pts);
  }
  // First the light edges of all the cracks, then the ink, so that no light edge lies across
  // another crack's ink.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < count; ++k) {
      // A line holds 9 points, the knock and eight steps. At stage 2 the first crack shows 2 + 2 +
      // 1 = 5 of them, four segments; at stage 6 the first two show all 9 and the others 8.
      const size_t n = std::min<size_t>(lines[size_t(k)].size(), size_t(2 + stage + (k < 2 ? 1 : 0)));
      for (size_t i = 0; i < n; ++i) {
        // x and y are copies, so the shift for the light edge does not alter the stored line that
        // the second pass uses.
        auto [x, y] = lines[size_t(k)][i];
        if (pass == 0) y += 2.5;  // a light edge under each crack gives it depth
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
    }
    setColor(cr, pass == 0 ? withAlpha(pal::white, 0.55) : pal::ink);
    cairo_set_line_width(cr, pass == 0 ? 2.5 : 2.5 + 0.45 * stage);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  // The dent where it was knocked.
  star(cr, ix, iy, 4 + 1.6 * stage, 2 + 0.6 * stage, 6, 10);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  if (stage >= 5) {
    // Chips knocked off the rim.
    for (int k = 0; k < stage - 3; ++k) {
      double x = uniform(rng, cx - 60, cx + 50);
      polygon(cr, {{x, 82}, {x + 14, 82}, {x + 7, 96}});
      setColor(cr, pal::ink);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

void brokenHalf(cairo_t* cr, bool left) {
  // Clip a whole gold pot along a jagged line down the middle.
  const double cx = kPot / 2.0;
  std::vector<std::pair<double, double>> edge;
  // Nine points from y = 20 to 180 zigzag between x = 86 and 106. Both halves use the same points,
  // so their torn edges fit together.
  for (int k = 0; k <= 8; ++k) edge.push_back({cx + ((k % 2) ? 10 : -10), 20 + k * 20.0});
  std::vector<std::pair<double, double>> poly;
  if (left) {
    poly.push_back({0, 0});
    for (auto& e : edge) poly.push_back(e);
    poly.push_back({0, kPot});
  } else {
    poly.push_back({kPot, 0});
    for (auto& e : edge) poly.push_back(e);
    poly.push_back({kPot, kPot});
  }
  // Each half is centred on its own picture, so it turns about itself.
  cairo_translate(cr, left ? 40 : -40, 0);
  fitPot(cr);
  cairo_save(cr);
  polygon(cr, poly);
  cairo_clip(cr);
  PotLook look = goldLook(2);
  look.pattern = Pattern::Stripes;
  look.trim = pal::red;
  drawPotShape(cr, look);
  // Both halves ask for the same id and stage, so a crack that crosses the break goes on in the
  // other half. The clip set inside cracks narrows the half's clip and cannot widen it.
  cracks(cr, 1, 4);
  cairo_restore(cr);
  cairo_new_path(cr);
  // The torn edge is stroked after the clip is lifted; inside it, half of the 6 pixel line would
  // be cut away.
  for (size_t i = 0; i < edge.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, edge[i].first, edge[i].second);
    else
      cairo_line_to(cr, edge[i].first, edge[i].second);
  }
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

}  // namespace

void addGems(ImageList& out) {
  out.push_back({"item_score.png", kGem, kGem, gem});
  const Color clay = hex(0xb5533a);
  // Entries pair up with names below by position, and the loop counts to 8, so a new pot means a
  // change in all three. The knob is left out here and falls back to 0.
  const PotLook pots[] = {
      {PotShape::Donabe, clay, hex(0xc8694a), hex(0xfff4e0), Pattern::Drips, true},             // item_db
      {PotShape::Bucket, hex(0xa8b4c4), pal::steel, hex(0xfff4e0), Pattern::Stripes, true},     // lot1
      {PotShape::Teapot, hex(0x6fc9a8), hex(0x4fae8a), pal::white, Pattern::Sakura, true},      // lot2
      {PotShape::Pumpkin, pal::orange, hex(0x4a8a3a), pal::yellow, Pattern::Dots, false},       // lot3
      {PotShape::Donabe, hex(0x3f7fd0), hex(0x5a98e0), pal::white, Pattern::Waves, true},       // ex1
      {PotShape::Donabe, hex(0x48a85a), hex(0x6ac070), pal::yellow, Pattern::Dots, true},       // ex2
      {PotShape::Donabe, hex(0x8a4fd0), hex(0xa070e0), pal::pink, Pattern::Sakura, true},       // ex3
      {PotShape::Donabe, hex(0xf2ede4), hex(0xff8ab0), hex(0xff5a8a), Pattern::Stripes, true},  // ex4
  };
  const char* names[] = {"item_db",     "item_db_lot1", "item_db_lot2", "item_db_lot3",
                         "item_db_ex1", "item_db_ex2",  "item_db_ex3",  "item_db_ex4"};
  for (int i = 0; i < 8; ++i) {
    PotLook p = pots[i];
    // The look is captured by value because the drawing function is stored in the list and can
    // outlive this call, while pots and p cannot.
    out.push_back({std::string(names[i]) + ".png", kPot, kPot, [p](cairo_t* cr) { drawPot(cr, p); }});
  }
  for (int id = 1; id <= 10; ++id)
    for (int stage = 1; stage <= 6; ++stage)
      out.push_back({"item_db_gold" + std::to_string(id) + "_" + std::to_string(stage) + ".png", kPot, kPot,
                     [id, stage](cairo_t* cr) {
                       fitPot(cr);
                       drawPotShape(cr, goldLook(id));
                       if (id == 10) {
                         // The extra pot wears a crown.
                         polygon(cr, {{62, 36}, {66, 14}, {78, 26}, {90, 8}, {102, 26}, {114, 14}, {118, 36}});
                         fillOutline(cr, pal::gold, 5);
                       }
                       // Cracks come last so that they lie over the finished pot, pattern and rim
                       // included.
                       cracks(cr, id, stage);
                     }});
  out.push_back({"broken_pot_left.png", kPot, kPot, [](cairo_t* cr) { brokenHalf(cr, true); }});
  out.push_back({"broken_pot_right.png", kPot, kPot, [](cairo_t* cr) { brokenHalf(cr, false); }});
}

}  // namespace ag
