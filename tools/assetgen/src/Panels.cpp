// Panels and badges: dialog frames, the text-button base, the menu's
// frames and lines, result and winner pictures, the gold-mode gauge and the
// pop-up toasts, and the lottery pictures.
#include <cmath>

#include "Ui.h"

namespace ag {

namespace {

// Every offset is a fixed pixel margin around w and h, so the rim and bands keep the same
// thickness at both dialog sizes. The layers depend on their order: shadow, rim, inner panel, then
// the two decorative lines on top.
void dialogBack(cairo_t* cr, double w, double h) {
  // Cream panel with a bold rim and a darker inner band.
  roundRect(cr, 8, 14, w - 16, h - 20, 44);
  // The shadow has the same size as the rim drawn next but sits 6 lower (y 14 against 8), so only
  // a strip along the bottom stays visible.
  setColor(cr, withAlpha(pal::ink, 0.35));
  cairo_fill(cr);
  roundRect(cr, 8, 8, w - 16, h - 20, 44);
  fillOutline(cr, hex(0xffb43c), 10);
  roundRect(cr, 26, 26, w - 52, h - 56, 30);
  // The gradient limits repeat the panel's own edges: it starts at y 26 and is h - 56 high, so it
  // ends at h - 30. Change them together.
  gradientOutline(cr, 26, h - 30, hex(0xfffaf0), hex(0xfff0d6), 5);
  // A light edge on the rim and a stitched line inside the panel.
  roundRect(cr, 14, 12, w - 28, h - 30, 40);
  setColor(cr, withAlpha(pal::white, 0.45));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundRect(cr, 40, 40, w - 80, h - 84, 20);
  // Dash lengths in pixels: 10 drawn, 8 skipped.
  const double dash[2] = {10, 8};
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, withAlpha(hex(0xe8b060), 0.7));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The dash pattern stays set on the context after a stroke, so it is cleared here to keep later
  // outlines solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void blackButton(cairo_t* cr) {
  const double w = 280, h = 90;
  roundRect(cr, 6, 12, w - 12, h - 18, 28);
  setColor(cr, hex(0x000000, 0.5));
  cairo_fill(cr);
  roundRect(cr, 6, 6, w - 12, h - 18, 28);
  gradientOutline(cr, 6, h - 12, hex(0x4a4e60), hex(0x202230), 6);
  gloss(cr, 6, 6, w - 12, h - 18, 0.25);
}

void badgeNew(cairo_t* cr) {
  star(cr, 45, 45, 42, 32, 14, -90);
  fillOutline(cr, pal::red, 4);
  outlinedText(cr, "NEW", 45, 46, 24, pal::white, pal::ink, 4);
}

void badgeBase(cairo_t* cr) {
  circle(cr, 30, 30, 26);
  gradientOutline(cr, 4, 56, hex(0xff6a5a), hex(0xd0202a), 5);
  ellipse(cr, 24, 18, 12, 6);
  setColor(cr, withAlpha(pal::white, 0.5));
  cairo_fill(cr);
}

// The width and the slot positions belong together: centres run from 50 to 350 in steps of 50,
// which puts the middle slot at 200, half of w.
void frameHeart(cairo_t* cr) {
  // Holds seven hearts 50 apart.
  const double w = 400, h = 76;
  roundRect(cr, 6, 6, w - 12, h - 12, 30);
  fillOutline(cr, withAlpha(pal::white, 0.9), 6);
  roundRect(cr, 16, 16, w - 32, h - 32, 20);
  setColor(cr, hex(0xffe4ea));
  cairo_fill(cr);
  for (int k = 0; k < 7; ++k) {
    circle(cr, 50 + k * 50, h / 2, 16);
    setColor(cr, hex(0xffc8d2));
    cairo_fill(cr);
  }
}

void banner(cairo_t* cr) {
  const double w = 560, h = 110;
  // Ribbon ends folded behind.
  for (int side : {0, 1}) {
    // Left edge of a 64-wide ribbon end: 490 for the right one, 6 for the left. Each stops 6 short
    // of the image edge and runs 30 under the plate, which spans x 40 to 520 and must therefore be
    // drawn afterwards.
    double x = side ? w - 70 : 6;
    polygon(cr, {{x, 40},
                 {x + 64, 40},
                 {x + 64, h - 14},
                 {x, h - 14},
                 {x + (side ? 64 : 0) + (side ? -20 : 20), (40 + h - 14) / 2}});
    fillOutline(cr, darker(pal::red, 0.2), 6);
  }
  roundRect(cr, 40, 18, w - 80, h - 44, 14);
  gradientOutline(cr, 18, h - 26, hex(0xff6a5a), darker(pal::red, 0.1), 7);
  cairo_move_to(cr, 54, 30);
  cairo_line_to(cr, w - 54, 30);
  setColor(cr, withAlpha(pal::white, 0.45));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  outlinedText(cr, "PEDAL RUSH", w / 2, 52, 40, pal::yellow, pal::ink, 6);
}

void rankingLine(cairo_t* cr) {
  // Dot centres go from 10 to 510, leaving the same margin of 10 at both ends of the 520-wide
  // image.
  for (int k = 0; k < 26; ++k) {
    circle(cr, 10 + k * 20, 6, 3.5);
    setColor(cr, withAlpha(pal::ink, 0.5));
    cairo_fill(cr);
  }
}

void costumeCursor(cairo_t* cr) {
  const double s = 124;
  roundRect(cr, 9, 12, s - 18, s - 21, 22);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 12);
  // Preserving the path lets the yellow stroke follow the same line. At 6 wide over 12 it leaves 3
  // pixels of ink on either side.
  cairo_stroke_preserve(cr);
  setColor(cr, pal::yellow);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  polygon(cr, {{s / 2 - 12, 3}, {s / 2 + 12, 3}, {s / 2, 17}});
  fillOutline(cr, pal::red, 3);
}

// The bubble and its tail are drawn first with an ink stroke, then a smaller white bubble is laid
// on top to remove the tail lines that run through the inside.
void balloon(cairo_t* cr) {
  const double w = 260, h = 120;
  roundRect(cr, 30, 8, w - 38, h - 30, 36);
  cairo_new_sub_path(cr);
  polygon(cr, {{46, h - 40.0}, {10, h - 10.0}, {80, h - 28.0}});
  setColor(cr, pal::white);
  cairo_fill_preserve(cr);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 6);
  // A round join keeps the sharp tip of the tail from growing a long mitre spike.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Inset by 3 on each side, half of the 6-wide stroke, with the radius also reduced from 36 to
  // 33. The white therefore ends where the bubble's rim begins and does not eat into it.
  roundRect(cr, 33, 11, w - 44, h - 36, 33);
  setColor(cr, pal::white);
  cairo_fill(cr);
}

void winnerBack(cairo_t* cr) {  // winner_2: a burst behind the beaten rival
  const double c = 160;
  star(cr, c, c, 156, 118, 18, -90);
  fillOutline(cr, pal::yellow, 6);
  // With 18 points the tips are 20 degrees apart, so turning this star by 10 degrees (-80 against
  // -90) puts its tips over the valleys of the outer one.
  star(cr, c, c, 120, 96, 18, -80);
  setColor(cr, hex(0xffec80));
  cairo_fill(cr);
}

void winnerStamp(cairo_t* cr) {  // winner_3: a "WIN!" stamp across the corner
  cairo_translate(cr, 160, 220);
  // About 14 degrees counterclockwise, since y grows downwards. The transform is not undone, so
  // everything after it in this function is placed relative to the stamp's centre at 160, 220.
  cairo_rotate(cr, -0.25);
  roundRect(cr, -110, -34, 220, 68, 16);
  fillOutline(cr, withAlpha(pal::red, 0.92), 7);
  roundRect(cr, -100, -25, 200, 50, 10);
  setColor(cr, withAlpha(pal::white, 0.85));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  outlinedText(cr, "YOU WIN!", 0, 2, 44, pal::white, pal::ink, 5);
}

void winnerRibbon(cairo_t* cr) {  // winner_1: a medal on top
  const double cx = 236, cy = 92, k = 1.35;
  cairo_translate(cr, cx, cy);
  // Shapes and stroke widths below are both in scaled units: the disc of radius 38 comes out at
  // about 51 pixels and the 2.5 line at about 3.4.
  cairo_scale(cr, k, k);
  polygon(cr, {{-26, 0}, {-44, 70}, {-22, 60}, {-10, 80}, {4, 10}});
  fillOutline(cr, pal::blue, 4);
  polygon(cr, {{26, 0}, {44, 70}, {22, 60}, {10, 80}, {-4, 10}});
  fillOutline(cr, pal::red, 4);
  // The disc comes after both ribbons so that it hides their upper ends.
  circle(cr, 0, 0, 38);
  gradientOutline(cr, -38, 38, hex(0xfff09a), hex(0xf0a000), 5);
  circle(cr, 0, 0, 29);
  setColor(cr, withAlpha(hex(0xb07000), 0.5));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  star(cr, 0, 0, 22, 9.5, 5);
  fillOutline(cr, hex(0xfff6c0), 3.5);
  outlinedText(cr, "1", 0, 1, 20, pal::red, pal::ink, 0);
}

void goldLevel(cairo_t* cr) {
  // Text "Lv N" is drawn by the game over this plate.
  const double w = 200, h = 76;
  roundRect(cr, 6, 6, w - 12, h - 12, 30);
  gradientOutline(cr, 6, h - 6, hex(0xfff09a), hex(0xe89a00), 6);
  gloss(cr, 6, 6, w - 12, h - 12, 0.4);
}

// Shared by the gold-mode title and the toasts. Apart from the fixed margins, the layout is
// derived from w and h, and the plate's two gradient colours are derived from the single plate
// colour.
void bannerText(cairo_t* cr, double w, double h, const std::string& text, Color plate, Color textC) {
  // A radius of half the plate's height turns the ends into full half circles.
  roundRect(cr, 10, 16, w - 20, h - 24, (h - 24) / 2);
  setColor(cr, withAlpha(pal::ink, 0.35));
  cairo_fill(cr);
  roundRect(cr, 10, 10, w - 20, h - 24, (h - 24) / 2);
  gradientOutline(cr, 10, h - 14, lighter(plate, 0.3), darker(plate, 0.1), 8);
  for (int k = 0; k < 6; ++k) {
    // Six sparkles spread evenly from x 34 to w - 34, alternating between the lower edge (even k)
    // and the upper edge (odd k). At w = 480 the step is 82.4.
    star(cr, 34 + k * (w - 68) / 5, k % 2 ? 22 : h - 24, 9, 3.5, 4, 0);
    setColor(cr, withAlpha(pal::white, 0.85));
    cairo_fill(cr);
  }
  // The width limit leaves 60 free on each side of the centred text. A 500 by 140 toast passes a
  // size of 61.6 and a width of 380.
  double size = fitTextSize(cr, text, h * 0.44, w - 120);
  outlinedText(cr, text, w / 2, h / 2 - 3, size, textC, pal::ink, 7);
}

void gauge(cairo_t* cr) {
  // Inner bar 288 wide: the mask covers the spent share from the right.
  const double x = 6, y = 6, w = 288, h = 28;
  roundRect(cr, x, y, w, h, 8);
  // The gradient runs across the bar and is fixed to its position, red at the left through yellow
  // to green at the right. Covering it from the right therefore removes the green first and leaves
  // red to the end.
  cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.25, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 1, 0.8, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.85, 0.35);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // This drops only the reference from creation; the context holds its own for as long as the
  // pattern is its source.
  cairo_pattern_destroy(p);
  roundRect(cr, x + 4, y + 3, w - 8, 8, 4);
  setColor(cr, withAlpha(pal::white, 0.4));
  cairo_fill(cr);
}

// Strokes only, with no fill, so the bar shows through. The path lies 1 pixel outside the bar (5
// to 295 against 6 to 294), and the 6-wide ink reaches from 2 to 298 in the 300-wide image.
void gaugeFrame(cairo_t* cr) {
  roundRect(cr, 5, 5, 290, 30, 10);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // The previous stroke consumed the path, so it is built again for the thinner light line.
  roundRect(cr, 5, 5, 290, 30, 10);
  setColor(cr, hex(0xffe08a));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void missed(cairo_t* cr) {
  cairo_translate(cr, 160, 70);
  cairo_rotate(cr, -0.18);
  roundRect(cr, -130, -40, 260, 80, 14);
  setColor(cr, withAlpha(hex(0x1a6ad0), 0.9));
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  outlinedText(cr, "MISSED", 0, 0, 58, hex(0x3a8af0), pal::ink, 6);
}

void closeButton(cairo_t* cr) {
  circle(cr, 35, 35, 30);
  fillOutline(cr, withAlpha(hex(0x202230), 0.9), 4, pal::white);
  for (int k = 0; k < 2; ++k) {
    // The two passes add the diagonals 24,24 to 46,46 and 24,46 to 46,24 to one path, which is
    // stroked once after the loop.
    cairo_move_to(cr, 24, k ? 46 : 24);
    cairo_line_to(cr, 46, k ? 24 : 46);
  }
  setColor(cr, pal::white);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// --- lottery ---------------------------------------------------------------
void capsuleMachine(cairo_t* cr, double cx, double cy, double s, bool second) {
  // Glass globe full of capsules on a red stand.
  roundRect(cr, cx - 70 * s, cy + 30 * s, 140 * s, 90 * s, 16 * s);
  gradientOutline(cr, cy + 30 * s, cy + 120 * s, hex(0xff6a5a), darker(pal::red, 0.15), 6);
  circle(cr, cx, cy + 70 * s, 20 * s);
  fillOutline(cr, pal::lightGrey, 5);
  cairo_rectangle(cr, cx - 4 * s, cy + 54 * s, 8 * s, 32 * s);
  setColor(cr, pal::steel);
  cairo_fill(cr);
  roundRect(cr, cx + 30 * s, cy + 90 * s, 30 * s, 20 * s, 5 * s);
  fillOutline(cr, pal::black, 4);
  circle(cr, cx, cy - 30 * s, 80 * s);
  fillOutline(cr, withAlpha(hex(0xdff6ff), 0.9), 6);
  // A new generator for each call, with a different seed text per picture, gives the two machines
  // their own capsule layouts.
  std::mt19937 rng = seededRng(second ? "lot_second" : "lot");
  const Color caps[5] = {pal::yellow, pal::pink, pal::sky, pal::lime, pal::orange};
  // A clip can only be narrowed, so the saved state is the way to lift it again. Without the
  // restore, the lid and the caption, which lie outside the globe, would be cut away.
  cairo_save(cr);
  // Slightly smaller than the globe's radius of 80, so the capsules stay off its rim.
  circle(cr, cx, cy - 30 * s, 76 * s);
  cairo_clip(cr);
  for (int k = 0; k < 14; ++k) {
    // Offsets are taken from cy, but the globe's centre is 30 * s higher, so capsule centres fall
    // between 10 above and 70 below it and gather in the lower part. Some would stick out, hence
    // the clip. The x draw is completed before the y draw; adding or reordering draws moves the
    // capsules.
    double x = cx + uniform(rng, -60, 60) * s, y = cy + uniform(rng, -40, 40) * s;
    circle(cr, x, y, 17 * s);
    fillOutline(cr, caps[k % 5], 4);
    cairo_move_to(cr, x - 17 * s, y);
    cairo_line_to(cr, x + 17 * s, y);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  ellipse(cr, cx - 34 * s, cy - 70 * s, 22 * s, 12 * s);
  setColor(cr, withAlpha(pal::white, 0.7));
  cairo_fill(cr);
  roundRect(cr, cx - 30 * s, cy - 118 * s, 60 * s, 14 * s, 5 * s);
  fillOutline(cr, pal::red, 5);
  if (second) {
    outlinedText(cr, "ONE MORE!", cx, cy + 150 * s, 34 * s, pal::yellow, pal::ink, 5);
  }
}

// Skill pictures, 160 across (shown at up to 1.5).
void skillPicture(cairo_t* cr, int n) {
  const double c = 80;
  static const Color plates[7] = {hex(0x9aa3b5), pal::sky,   hex(0xc07040), pal::yellow,
                                  pal::purple,   pal::green, pal::pink};
  circle(cr, c, c, 72);
  gradientOutline(cr, 8, 152, lighter(plates[n], 0.3), darker(plates[n], 0.05), 7);
  gloss(cr, 8, 8, 144, 144, 0.35);
  switch (n) {
    case 0:  // a dud: a grumpy cloud with a question mark
      cloudPath(cr, c, c + 6, 96, 52);
      unionOutline(cr, pal::white, 5);
      outlinedText(cr, "?", c + 2, c + 8, 44, pal::grey, pal::ink, 5);
      break;
    case 1:  // higher jumps: a spring and an up arrow
      // The coils are drawn from the bottom up, at y 120, 108, 96 and 84, so each overlaps the one
      // below it.
      for (int k = 0; k < 4; ++k) {
        ellipse(cr, c, c + 40 - k * 12, 24, 6);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        setColor(cr, pal::lightGrey);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
      }
      polygon(cr, {{c, c - 56},
                   {c + 30, c - 22},
                   {c + 12, c - 22},
                   {c + 12, c},
                   {c - 12, c},
                   {c - 12, c - 22},
                   {c - 30, c - 22}});
      fillOutline(cr, pal::red, 5);
      break;
    case 2: {  // longer magic pot: a pot and a clock
      cairo_move_to(cr, c - 44, c);
      // Both control points lie 40 below the ends, which makes the bowl 30 deep (three quarters of
      // 40), down to y 110. The rim drawn next covers its straight top edge.
      cairo_curve_to(cr, c - 48, c + 40, c + 48, c + 40, c + 44, c);
      cairo_close_path(cr);
      fillOutline(cr, hex(0xb5533a), 5);
      roundRect(cr, c - 48, c - 8, 96, 12, 6);
      fillOutline(cr, hex(0xfff4e0), 5);
      circle(cr, c + 26, c - 34, 24);
      fillOutline(cr, pal::white, 5);
      cairo_move_to(cr, c + 26, c - 48);
      cairo_line_to(cr, c + 26, c - 34);
      cairo_line_to(cr, c + 38, c - 30);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    }
    case 3:  // bigger lights: a glowing bulb
      circle(cr, c, c - 10, 54);
      // The outer colour has zero alpha, so the glow fades into the plate without a visible edge.
      // It comes first so that the bulb sits on top.
      fillRadial(cr, c, c - 10, 54, withAlpha(pal::white, 0.9), withAlpha(pal::yellow, 0));
      circle(cr, c, c - 12, 30);
      fillOutline(cr, hex(0xfff6a0), 5);
      roundRect(cr, c - 16, c + 16, 32, 24, 5);
      fillOutline(cr, pal::steel, 5);
      break;
    case 4:  // no more rival: a devil head with a ban sign
      circle(cr, c, c + 4, 34);
      fillOutline(cr, hex(0xd8232a), 5);
      // The side factor of -1 or 1 mirrors one horn shape about the centre line.
      for (int side : {-1, 1}) {
        polygon(cr, {{c + side * 16, c - 24}, {c + side * 30, c - 50}, {c + side * 28, c - 18}});
        fillOutline(cr, hex(0xfff0d0), 4);
      }
      circle(cr, c, c, 56);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 16);
      cairo_stroke_preserve(cr);
      setColor(cr, hex(0xff3030));
      cairo_set_line_width(cr, 9);
      cairo_stroke(cr);
      // The slash runs 40 each way from the centre, about 56.6 along the diagonal, so its ends
      // meet the ring of radius 56.
      cairo_move_to(cr, c - 40, c - 40);
      cairo_line_to(cr, c + 40, c + 40);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 16);
      cairo_stroke_preserve(cr);
      setColor(cr, hex(0xff3030));
      cairo_set_line_width(cr, 9);
      cairo_stroke(cr);
      break;
    case 5:  // bike repair: a wrench over a heart
      heart(cr, c, c + 4, 0.9);
      fillOutline(cr, hex(0xff5a70), 5);
      // The wrench is built upright around 0, 0 and then leans 45 degrees to the left. The restore
      // ends that transform.
      cairo_save(cr);
      cairo_translate(cr, c, c);
      cairo_rotate(cr, -M_PI / 4);
      roundRect(cr, -8, -44, 16, 80, 6);
      fillOutline(cr, pal::lightGrey, 5);
      circle(cr, 0, -48, 16);
      fillOutline(cr, pal::lightGrey, 5);
      // The jaw opening is painted, not cut out: it uses the same lightened plate colour as the
      // top of the background gradient, so it follows a change in the plates table.
      cairo_rectangle(cr, -6, -66, 12, 18);
      setColor(cr, lighter(plates[n], 0.3));
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    default:  // big gem bonus: a big gem with +1
      polygon(cr, {{c - 40, c - 10}, {c - 22, c - 34}, {c + 22, c - 34}, {c + 40, c - 10}, {c, c + 40}});
      fillOutline(cr, hex(0x40c0ff), 5);
      polygon(cr, {{c - 22, c - 34}, {c + 22, c - 34}, {c + 10, c - 10}, {c - 10, c - 10}});
      setColor(cr, withAlpha(pal::white, 0.6));
      cairo_fill(cr);
      outlinedText(cr, "+1", c + 30, c + 30, 36, pal::yellow, pal::ink, 5);
      break;
  }
}

}  // namespace

// Each entry holds a file name, a pixel size and a drawing callback; no drawing happens here. Many
// callbacks have their dimensions written into their own code, so a size changed here must be
// changed there too.
void addPanels(ImageList& out) {
  out.push_back({"dialog_back.png", 600, 800, [](cairo_t* cr) { dialogBack(cr, 600, 800); }});
  out.push_back({"dialog_back1.png", 560, 440, [](cairo_t* cr) { dialogBack(cr, 560, 440); }});
  out.push_back({"mydialog_button_black.png", 280, 90, blackButton});
  out.push_back({"badge.png", 90, 90, badgeNew});
  out.push_back({"badge_base.png", 60, 60, badgeBase});
  out.push_back({"frame_heart.png", 400, 76, frameHeart});
  out.push_back({"frame_pazuno.png", 560, 110, banner});
  out.push_back({"ranking_line.png", 520, 12, rankingLine});
  out.push_back({"costume_cursor.png", 124, 124, costumeCursor});
  out.push_back({"result_balloon2.png", 260, 120, balloon});
  // The three winner pictures use the same 320 by 320 space, with the burst centred at 160, 160,
  // the medal at 236, 92 and the stamp at 160, 220.
  out.push_back({"winner_1.png", 320, 320, winnerRibbon});
  out.push_back({"winner_2.png", 320, 320, winnerBack});
  out.push_back({"winner_3.png", 320, 320, winnerStamp});
  out.push_back({"gold_level.png", 200, 76, goldLevel});
  out.push_back({"gold_mode_title.png", 480, 120,
                 [](cairo_t* cr) { bannerText(cr, 480, 120, "GOLD MODE", hex(0xffc21a), pal::white); }});
  out.push_back({"damage_gauge.png", 300, 40, gauge});
  // One pixel wide: the game stretches it over the spent share of the gauge.
  out.push_back({"damage_gauge_mask.png", 1, 28, [](cairo_t* cr) {
                   // The height equals that of the bar in the gauge picture, 28, and a single flat
                   // colour looks the same at any stretch.
                   cairo_rectangle(cr, 0, 0, 1, 28);
                   setColor(cr, hex(0x3a3d4a));
                   cairo_fill(cr);
                 }});
  out.push_back({"damage_gauge_frame.png", 300, 40, gaugeFrame});
  out.push_back({"missed.png", 320, 140, missed});
  out.push_back({"toast_gold_mode.png", 500, 140,
                 [](cairo_t* cr) { bannerText(cr, 500, 140, "GOLD MODE!", hex(0xffc21a), pal::white); }});
  out.push_back({"toast_gold_pot.png", 500, 140,
                 [](cairo_t* cr) { bannerText(cr, 500, 140, "GOLD POT!", hex(0xff9a2e), pal::yellow); }});
  out.push_back({"toast_magic_pot.png", 500, 140,
                 [](cairo_t* cr) { bannerText(cr, 500, 140, "MAGIC POT!", pal::purple, pal::yellow); }});
  // Fully transparent: it only swallows touches.
  out.push_back({"scroll_blocker.png", 640, 960, [](cairo_t*) {}});
  out.push_back({"tobrel_ad_close.png", 70, 70, closeButton});
  out.push_back({"lot.png", 300, 320, [](cairo_t* cr) { capsuleMachine(cr, 150, 150, 1.0, false); }});
  // The smaller scale and raised centre make room for the caption: the stand ends at y 254 and the
  // text is placed at 282.5.
  out.push_back({"lot_second.png", 300, 340, [](cairo_t* cr) { capsuleMachine(cr, 150, 140, 0.95, true); }});
  // n is captured by value because the callbacks stay in the list after the loop variable is gone.
  // The range must match the seven plate colours in skillPicture.
  for (int n = 0; n <= 6; ++n)
    out.push_back({"lot_0" + std::to_string(n) + ".png", 160, 160, [n](cairo_t* cr) { skillPicture(cr, n); }});
}

}  // namespace ag
