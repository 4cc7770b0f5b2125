// Interface pictures: the logo, buttons and their symbols, badges, frames,
// dialog panels, gauges and the baked-text pop-ups.
#include <cmath>

#include "Draw.h"
#include "Rider.h"
#include "Ui.h"

namespace ag {

// Only lays the path; the caller fills or strokes it. The shape hangs from (cx, cy): the tip is 40
// * s below, the notch 22 * s above and the sides 50 * s out, so at 1.1 it is 110 wide.
void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + 40 * s);
  cairo_curve_to(cr, cx - 10 * s, cy + 30 * s, cx - 50 * s, cy + 6 * s, cx - 50 * s, cy - 16 * s);
  cairo_curve_to(cr, cx - 50 * s, cy - 40 * s, cx - 14 * s, cy - 46 * s, cx, cy - 22 * s);
  cairo_curve_to(cr, cx + 14 * s, cy - 46 * s, cx + 50 * s, cy - 40 * s, cx + 50 * s, cy - 16 * s);
  cairo_curve_to(cr, cx + 50 * s, cy + 6 * s, cx + 10 * s, cy + 30 * s, cx, cy + 40 * s);
  cairo_close_path(cr);
}

// The darker disc goes down first and 8% of r lower, so what stays visible is a crescent under the
// face that reads as thickness. At r = 52 that is about 4 units, which the picture must leave free
// below the button.
void roundButtonBase(cairo_t* cr, double cx, double cy, double r, Color c, double lw) {
  circle(cr, cx, cy + r * 0.08, r);
  setColor(cr, darker(c, 0.35));
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  gradientOutline(cr, cy - r, cy + r, lighter(c, 0.25), darker(c, 0.1), lw);
  gloss(cr, cx - r, cy - r, 2 * r, 2 * r, 0.45);
}

// Corners of h / 2 make the ends half circles, so w should not be less than h. The shade drops by
// 8% of the height: 8 units for a height of 100.
void pillButton(cairo_t* cr, double x, double y, double w, double h, Color c, double lw) {
  roundRect(cr, x, y + h * 0.08, w, h, h / 2);
  setColor(cr, darker(c, 0.4));
  cairo_fill(cr);
  roundRect(cr, x, y, w, h, h / 2);
  gradientOutline(cr, y, y + h, lighter(c, 0.25), darker(c, 0.08), lw);
  gloss(cr, x, y, w, h, 0.35);
}

namespace {

void title(cairo_t* cr) {
  const double W = 480, H = 230;
  // A sunburst plate behind the words.
  roundRect(cr, 20, 34, W - 40, H - 68, 40);
  gradientOutline(cr, 34, H - 34, pal::sky, pal::blue, 10);
  cairo_save(cr);
  // The rays have radius 400 and would spill over the whole picture, so the plate's shape is laid
  // again as a clip. The restore below lifts it before the words and the rider, which may cross
  // the plate's edge.
  roundRect(cr, 20, 34, W - 40, H - 68, 40);
  cairo_clip(cr);
  // Eighteen wedges of 10 degrees start 20 degrees apart, leaving equal gaps. They are filled as
  // one path, so the thin white has the same strength in all of them, also at the centre.
  for (int k = 0; k < 18; ++k) {
    double a0 = k * 2 * M_PI / 18, a1 = a0 + M_PI / 18;
    cairo_move_to(cr, W / 2, H / 2);
    cairo_arc(cr, W / 2, H / 2, 400, a0, a1);
    cairo_close_path(cr);
  }
  setColor(cr, withAlpha(pal::white, 0.15));
  cairo_fill(cr);
  cairo_restore(cr);
  // The words on the right, our rider dashing in on the left.
  const double tx = 292, maxW = 290;
  const double s1 = fitTextSize(cr, "PEDAL", 74, maxW), s2 = fitTextSize(cr, "RUSH!", 88, maxW);
  outlinedText(cr, "PEDAL", tx - 4, 82, s1, pal::yellow, pal::ink, 9);
  outlinedText(cr, "RUSH!", tx + 4, 156, s2, pal::red, pal::ink, 9);
  for (int k = 0; k < 3; ++k) {
    double y = 120 + k * 18;
    roundRect(cr, 34 + k * 6, y, 40 - k * 8, 7, 3.5);
    fillOutline(cr, pal::white, 3);
  }
  cairo_save(cr);
  // Cairo applies these to the drawing in reverse: the rider is tilted about its own origin,
  // enlarged, then moved. Negative angles turn anticlockwise here, so the front lifts by about 7
  // degrees.
  cairo_translate(cr, 112, 132);
  cairo_scale(cr, 2.1, 2.1);
  cairo_rotate(cr, -0.12);
  drawRider(cr, costume(1), 1.6);
  cairo_restore(cr);
  star(cr, W - 40, 46, 22, 9, 5);
  fillOutline(cr, pal::yellow, 5);
}

void jumpHint(cairo_t* cr) {
  const double W = 300, H = 110;
  roundRect(cr, 6, 16, W - 12, H - 30, 36);
  setColor(cr, withAlpha(pal::black, 0.45));
  cairo_fill(cr);
  const std::string label = "TAP TO JUMP!";
  outlinedText(cr, label, W / 2 + 30, H / 2 + 1, fitTextSize(cr, label, 38, W - 110), pal::white, pal::ink, 6);
  // A pointing hand.
  double hx = 42, hy = 64;
  roundRect(cr, hx - 16, hy - 4, 32, 30, 10);
  fillOutline(cr, pal::skin, 4);
  roundRect(cr, hx - 5, hy - 34, 11, 38, 5.5);
  fillOutline(cr, pal::skin, 4);
  // Arcs around the fingertip with radii 10, 16 and 22 fade from 0.9 to 0.4. With y pointing down,
  // 1.15 to 1.85 pi is the upper side. Stroking inside the loop clears the path; otherwise a line
  // would join one arc to the next.
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, hx, hy - 34, 10 + k * 6, M_PI * 1.15, M_PI * 1.85);
    setColor(cr, withAlpha(pal::yellow, 0.9 - k * 0.25));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
  }
}

// Circle-button symbols, drawn on a transparent square the size of the base.
constexpr int kRound = 120;

// The two diagonals form one path stroked twice: 22 wide in ink, then 11 in white, leaving an ink
// rim of 5.5 on both sides. The first stroke has to preserve the path for the second.
void symbolClose(cairo_t* cr) {
  const double c = kRound / 2.0, d = 20;
  for (int k = 0; k < 2; ++k) {
    cairo_move_to(cr, c - d, c - d * (k ? -1 : 1));
    cairo_line_to(cr, c + d, c + d * (k ? -1 : 1));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 22);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::white);
  cairo_set_line_width(cr, 11);
  cairo_stroke(cr);
}

// The triangle runs from c - 16 to c + 28 because its weight lies near the blunt side: its
// centroid falls at about c - 1, close to the middle.
void symbolNext(cairo_t* cr) {
  const double c = kRound / 2.0;
  polygon(cr, {{c - 16, c - 26}, {c + 28, c}, {c - 16, c + 26}});
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::white);
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void symbolPause(cairo_t* cr) {
  const double c = kRound / 2.0;
  for (double x : {c - 17, c + 5}) {
    roundRect(cr, x, c - 24, 12, 48, 4);
    fillOutline(cr, pal::white, 5);
  }
}

// Square-ish icon buttons of the main menu.
constexpr int kIcon = 110;

// Both squares are the same size; the dark one sits 6 lower and shows as a lower edge. The face
// covers 6 to 100, so its middle is y = 53, which iconButton() uses as cy.
void iconBase(cairo_t* cr, Color c) {
  roundRect(cr, 8, 12, kIcon - 16, kIcon - 16, 24);
  setColor(cr, darker(c, 0.4));
  cairo_fill(cr);
  roundRect(cr, 8, 6, kIcon - 16, kIcon - 16, 24);
  gradientOutline(cr, 6, kIcon - 10, lighter(c, 0.25), darker(c, 0.08), 6);
  gloss(cr, 8, 6, kIcon - 16, kIcon - 16, 0.4);
}

void gearIcon(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  for (int k = 0; k < 16; ++k) {
    // Even steps lie at r and odd ones at 0.78 r, giving eight teeth. Each radius is held for 0.6
    // of a step and the rest becomes the sloping flank.
    double a = k * M_PI / 8, rr = (k % 2) ? r * 0.78 : r;
    cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    cairo_line_to(cr, cx + std::cos(a + M_PI / 8 * 0.6) * rr, cy + std::sin(a + M_PI / 8 * 0.6) * rr);
  }
  cairo_close_path(cr);
  circle(cr, cx, cy, r * 0.35);
  // Even-odd turns the inner circle into a hole whichever way it runs. The rule is context state
  // and would change later fills, so winding is put back after painting.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillOutline(cr, pal::white, 4);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void trophyIcon(cairo_t* cr, double cx, double cy, Color cup) {
  cairo_move_to(cr, cx - 24, cy - 26);
  cairo_line_to(cr, cx + 24, cy - 26);
  cairo_curve_to(cr, cx + 24, cy, cx + 10, cy + 8, cx, cy + 8);
  cairo_curve_to(cr, cx - 10, cy + 8, cx - 24, cy, cx - 24, cy - 26);
  cairo_close_path(cr);
  fillOutline(cr, cup, 4);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 26, cy - 14, 9, 0, 2 * M_PI);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColor(cr, cup);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, cx - 5, cy + 8, 10, 12);
  fillOutline(cr, cup, 4);
  roundRect(cr, cx - 18, cy + 18, 36, 10, 3);
  fillOutline(cr, pal::brown, 4);
}

// Each known kind paints its own base and symbol in one go. An unknown name matches no branch and
// leaves the picture empty, so the names here and in addInterface() must agree.
void iconButton(cairo_t* cr, const std::string& kind) {
  const double c = kIcon / 2.0, cy = c - 2;
  if (kind == "setting") {
    iconBase(cr, pal::steel);
    gearIcon(cr, c, cy, 30);
  } else if (kind == "garage") {
    iconBase(cr, pal::orange);
    // A little bike.
    for (double x : {c - 20, c + 20}) {
      circle(cr, x, cy + 10, 14);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 9);
      cairo_stroke_preserve(cr);
      setColor(cr, pal::white);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
    polygon(cr, {{c - 20, cy + 10}, {c - 6, cy - 14}, {c + 14, cy - 14}, {c + 2, cy + 10}});
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    limb(cr, c + 14, cy - 14, c + 20, cy + 10, 4, pal::white, 2);
  } else if (kind == "ranking") {
    iconBase(cr, pal::blue);
    trophyIcon(cr, c, cy - 2, pal::gold);
  } else if (kind == "achievement") {
    iconBase(cr, pal::green);
    circle(cr, c, cy + 8, 18);
    fillOutline(cr, pal::gold, 4);
    star(cr, c, cy + 8, 12, 5, 5);
    fillOutline(cr, pal::yellow, 2);
    // The ribbons come after the disc and overlap its top, the other way round from medal(), where
    // the disc hides their ends.
    polygon(cr, {{c - 16, cy - 30}, {c - 4, cy - 30}, {c + 4, cy - 8}, {c - 8, cy - 8}});
    fillOutline(cr, pal::red, 3);
    polygon(cr, {{c + 16, cy - 30}, {c + 4, cy - 30}, {c - 4, cy - 8}, {c + 8, cy - 8}});
    fillOutline(cr, pal::blue, 3);
  } else if (kind == "treasure") {
    iconBase(cr, pal::purple);
    roundRect(cr, c - 30, cy - 6, 60, 34, 4);
    fillOutline(cr, pal::brown, 4);
    cairo_move_to(cr, c - 30, cy - 6);
    cairo_curve_to(cr, c - 30, cy - 30, c + 30, cy - 30, c + 30, cy - 6);
    cairo_close_path(cr);
    fillOutline(cr, hex(0xb87040), 4);
    // This band covers the seam at cy - 6 where the lid meets the box, so it has to follow both.
    cairo_rectangle(cr, c - 30, cy - 8, 60, 7);
    fillOutline(cr, pal::gold, 3);
    roundRect(cr, c - 6, cy - 8, 12, 14, 3);
    fillOutline(cr, pal::gold, 3);
    star(cr, c + 22, cy - 26, 9, 3.5, 4, 0);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
  } else if (kind == "lot_icon") {
    iconBase(cr, pal::pink);
    // A capsule toy.
    circle(cr, c, cy, 28);
    fillOutline(cr, pal::white, 4);
    cairo_save(cr);
    circle(cr, c, cy, 28);
    cairo_clip(cr);
    cairo_rectangle(cr, c - 30, cy - 30, 60, 30);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
    cairo_restore(cr);
    // The yellow half reaches the circle's edge, so the ring is stroked again on top. The dividing
    // line then reuses the same colour and width, which a stroke leaves in the context.
    circle(cr, c, cy, 28);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, c - 28, cy);
    cairo_line_to(cr, c + 28, cy);
    cairo_stroke(cr);
    outlinedText(cr, "?", c, cy + 1, 30, pal::red, pal::ink, 3);
  }
}

// Social buttons: round, 90 across, a row 100 apart.
constexpr int kSocial = 90;

// Unlike iconButton(), the last branch takes every name not matched before it, so a mistyped kind
// comes out as the film camera.
void socialButton(cairo_t* cr, const std::string& kind) {
  const double c = kSocial / 2.0;
  if (kind == "twitter") {
    roundButtonBase(cr, c, c - 3, 38, hex(0x1da1f2), 5);
    // A round little bird.
    circle(cr, c - 2, c + 2, 15);
    setColor(cr, pal::white);
    cairo_fill(cr);
    circle(cr, c + 10, c - 10, 9);
    cairo_fill(cr);
    polygon(cr, {{c + 16, c - 14}, {c + 26, c - 12}, {c + 17, c - 6}});
    cairo_fill(cr);
    polygon(cr, {{c - 12, c - 4}, {c - 26, c - 16}, {c - 4, c - 10}});
    cairo_fill(cr);
  } else if (kind == "facebook") {
    roundButtonBase(cr, c, c - 3, 38, hex(0x3b5bb8), 5);
    outlinedText(cr, "f", c + 3, c, 56, pal::white, pal::ink, 0);
  } else if (kind == "instagram") {
    roundButtonBase(cr, c, c - 3, 38, hex(0xd6407a), 5);
    roundRect(cr, c - 20, c - 23, 40, 40, 12);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    circle(cr, c, c - 3, 9);
    cairo_stroke(cr);
    circle(cr, c + 12, c - 15, 3);
    cairo_fill(cr);
  } else if (kind == "share") {
    roundButtonBase(cr, c, c - 3, 38, pal::green, 5);
    // Three dots joined: the sign for sharing.
    cairo_move_to(cr, c + 14, c - 17);
    cairo_line_to(cr, c - 12, c - 3);
    cairo_line_to(cr, c + 14, c + 11);
    setColor(cr, pal::white);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The dots repeat the corner points of the line above and are painted after it to cover its
    // ends and bend; move both together.
    for (auto [x, y] : {std::pair{c + 14, c - 17}, {c - 12, c - 3}, {c + 14, c + 11}}) {
      circle(cr, x, y, 8);
      setColor(cr, pal::white);
      cairo_fill(cr);
    }
  } else {  // movie
    roundButtonBase(cr, c, c - 3, 38, pal::red, 5);
    roundRect(cr, c - 22, c - 18, 30, 26, 5);
    fillOutline(cr, pal::white, 3);
    polygon(cr, {{c + 8, c - 10}, {c + 22, c - 18}, {c + 22, c + 8}, {c + 8, c}});
    fillOutline(cr, pal::white, 3);
  }
}

void heartButton(cairo_t* cr, bool gold) {
  const double c = 60;
  heart(cr, c, c + 8, 1.1);
  // The gradient ends at c + 52 = 112, exactly the tip: the heart's origin is at 68 and the tip
  // lies 40 * 1.1 = 44 below that.
  Color top = gold ? hex(0xfff09a) : hex(0xff8a9a), bottom = gold ? hex(0xf0a000) : hex(0xe0203a);
  gradientOutline(cr, c - 40, c + 52, top, bottom, 7);
  ellipse(cr, c - 24, c - 14, 12, 8);
  setColor(cr, withAlpha(pal::white, 0.7));
  cairo_fill(cr);
  if (gold) {
    star(cr, c + 2, c + 6, 18, 8, 5);
    fillOutline(cr, hex(0xfff6c0), 4);
  }
}

void playButton(cairo_t* cr) {
  // The label is drawn by the game; leave the middle clear.
  pillButton(cr, 8, 8, 304, 100, pal::green, 7);
  polygon(cr, {{34, 38}, {58, 58}, {34, 78}});
  fillOutline(cr, pal::white, 4);
}

// Achievement medals, 80 across: a ribbon, a gold disc and the family's sign.
constexpr int kMedal = 80;

// The ribbons are painted first so the disc, whose top is at y = 18, hides their lower ends at y =
// 30. The sign goes last, picked by kind, on a disc of radius 28.
void medal(cairo_t* cr, const std::string& kind) {
  const double c = kMedal / 2.0, cy = c + 6;
  polygon(cr, {{c - 22, 7}, {c - 8, 7}, {c + 4, cy - 16}, {c - 10, cy - 16}});
  fillOutline(cr, pal::red, 3);
  polygon(cr, {{c + 22, 7}, {c + 8, 7}, {c - 4, cy - 16}, {c + 10, cy - 16}});
  fillOutline(cr, pal::blue, 3);
  circle(cr, c, cy, 28);
  gradientOutline(cr, cy - 28, cy + 28, hex(0xffe070), hex(0xe09a10), 4);
  circle(cr, c, cy, 20);
  setColor(cr, withAlpha(pal::white, 0.35));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (kind == "score") {
    star(cr, c, cy, 15, 6.5, 5);
    fillOutline(cr, pal::yellow, 2.5);
  } else if (kind == "ride") {
    for (double x : {c - 9, c + 9}) {
      circle(cr, x, cy + 3, 7);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    polygon(cr, {{c - 9, cy + 3}, {c - 2, cy - 9}, {c + 7, cy - 9}, {c + 1, cy + 3}});
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  } else if (kind == "road") {
    cairo_rectangle(cr, c - 9, cy - 14, 3, 28);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    polygon(cr, {{c - 6, cy - 14}, {c + 12, cy - 8}, {c - 6, cy - 1}});
    fillOutline(cr, pal::red, 2.5);
  } else if (kind == "gem") {
    polygon(cr, {{c - 13, cy - 4}, {c - 6, cy - 12}, {c + 6, cy - 12}, {c + 13, cy - 4}, {c, cy + 13}});
    fillOutline(cr, hex(0x40c8f0), 2.5);
  } else if (kind == "clock") {
    circle(cr, c, cy, 14);
    fillOutline(cr, pal::white, 2.5);
    cairo_move_to(cr, c, cy);
    cairo_line_to(cr, c, cy - 10);
    cairo_move_to(cr, c, cy);
    cairo_line_to(cr, c + 7, cy + 3);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  } else {
    // The remaining kinds share this branch and differ by one character; bonus, and any name not
    // listed, gets the plus.
    const std::string sign = kind == "lot" ? "?" : kind == "streak" ? "7" : kind == "share" ? "!" : "+";
    outlinedText(cr, sign, c, cy + 1, 28, pal::white, pal::ink, 3);
  }
}

}  // namespace

void addAppIcons(ImageList& out) {
  for (int size : {192, 512}) {
    // Full bleed (a phone cuts it to its own shape): the garage's bike button
    // on the game's ink, inside the middle four fifths every shape keeps.
    out.push_back({"icon-" + std::to_string(size) + ".png", size, size, [size](cairo_t* cr) {
                     setColor(cr, pal::ink);
                     cairo_paint(cr);
                     const double scale = size * 0.8 / kIcon;
                     // Shifting before scaling keeps the margin in picture units: at 512 it is
                     // 51.2 on each side, and the 110-unit icon grows by about 3.72 to fill the
                     // 409.6 between.
                     cairo_translate(cr, size * 0.1, size * 0.1);
                     cairo_scale(cr, scale, scale);
                     iconButton(cr, "garage");
                   }});
  }
}

// Nothing is painted here: each entry added below pairs a file name and size with a painter kept
// for later. The size must match the space the painter assumes, hence the shared constants.
void addInterface(ImageList& out) {
  out.push_back({"title.png", 480, 230, title});
  out.push_back({"jumpbutton.png", 300, 110, jumpHint});
  out.push_back({"button_true.png", kRound, kRound,
                 [](cairo_t* cr) { roundButtonBase(cr, kRound / 2.0, kRound / 2.0 - 4, 52, pal::orange, 6); }});
  out.push_back({"button_kind_close.png", kRound, kRound, symbolClose});
  out.push_back({"button_kind_next.png", kRound, kRound, symbolNext});
  out.push_back({"button_kind_pause.png", kRound, kRound, symbolPause});
  for (const char* k : {"setting", "garage", "ranking", "achievement", "treasure", "lot_icon"}) {
    // The painter outlives this pass of the loop, so it captures a copy of the name rather than a
    // reference.
    std::string kind = k;
    out.push_back({"button_" + kind + ".png", kIcon, kIcon, [kind](cairo_t* cr) { iconButton(cr, kind); }});
  }
  for (const char* k : {"twitter", "facebook", "instagram", "movie", "share"}) {
    std::string kind = k;
    out.push_back({"button_" + kind + ".png", kSocial, kSocial, [kind](cairo_t* cr) { socialButton(cr, kind); }});
  }
  out.push_back({"button_heart.png", 120, 120, [](cairo_t* cr) { heartButton(cr, false); }});
  out.push_back({"button_heart_gold.png", 120, 120, [](cairo_t* cr) { heartButton(cr, true); }});
  out.push_back({"button_play.png", 320, 120, playButton});
  for (const char* k : {"score", "ride", "road", "gem", "lot", "clock", "streak", "share", "bonus"}) {
    std::string kind = k;
    out.push_back({"medal_" + kind + ".png", kMedal, kMedal, [kind](cairo_t* cr) { medal(cr, kind); }});
  }
  addPanels(out);
  addFaces(out);
}

}  // namespace ag
