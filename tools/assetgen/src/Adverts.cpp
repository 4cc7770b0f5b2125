// House adverts: full-screen 640 x 960 posters for five other games of
// ours. The file names are "tobrel_ad_" + the game's word + ".png".
#include "Adverts.h"

#include <cmath>

#include "Ui.h"

namespace ag {

// The order is a contract: addAdverts pairs each word with the look at the same index, and mascot
// picks its drawing by that index too. The list is a function-local static, so the returned
// reference stays valid.
const std::vector<std::string>& advertWords() {
  static const std::vector<std::string> words = {"slimepop", "skyhopper", "sushitower", "nekocafe", "rocketgolf"};
  return words;
}

namespace {

constexpr int W = 640, H = 960;

struct AdLook {
  std::string title, tagline;
  Color top, bottom, accent;
};

// Traces a dome from the flat base at cy + 0.6r up to cy - r and back, then adds the face on top.
// All sizes scale with r, outline included.
void slime(cairo_t* cr, double cx, double cy, double r, Color c) {
  cairo_move_to(cr, cx - r, cy + r * 0.6);
  cairo_curve_to(cr, cx - r * 1.1, cy - r * 0.4, cx - r * 0.4, cy - r, cx, cy - r);
  cairo_curve_to(cr, cx + r * 0.4, cy - r, cx + r * 1.1, cy - r * 0.4, cx + r, cy + r * 0.6);
  cairo_close_path(cr);
  gradientOutline(cr, cy - r, cy + r * 0.6, lighter(c, 0.3), darker(c, 0.1), r * 0.08);
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * r * 0.32, cy - r * 0.15, r * 0.1, r * 0.16);
    setColor(cr, pal::ink);
    cairo_fill(cr);
  }
  // The fill above emptied the path, so the arc starts clean, and ink is still the source. With y
  // pointing down, angles from 0 to pi run through the lower half, which makes a smile.
  cairo_arc(cr, cx, cy + r * 0.05, r * 0.2, 0.2, M_PI - 0.2);
  cairo_set_line_width(cr, r * 0.06);
  cairo_stroke(cr);
  ellipse(cr, cx - r * 0.45, cy - r * 0.55, r * 0.18, r * 0.1);
  setColor(cr, withAlpha(pal::white, 0.7));
  cairo_fill(cr);
}

// Draws around (320, 520), the point the background stripes radiate from. Within a case, later
// shapes cover earlier ones. An index outside 0 to 3 gets the golf ball.
void mascot(cairo_t* cr, int index) {
  const double cx = W / 2.0, cy = 520;
  switch (index) {
    case 0:  // slimes bouncing
      slime(cr, cx - 140, cy + 90, 70, pal::lime);
      slime(cr, cx + 150, cy + 60, 60, pal::pink);
      // The big slime comes last so that it overlaps its two neighbours.
      slime(cr, cx, cy, 120, pal::sky);
      break;
    case 1: {  // a frog on clouds, mid-hop
      for (double x : {cx - 160, cx + 40, cx + 200}) {
        cloudPath(cr, x, cy + 150, 220, 90);
        unionOutline(cr, pal::white, 6);
      }
      ellipse(cr, cx, cy, 110, 90);
      fillOutline(cr, pal::green, 9);
      for (int side : {-1, 1}) {
        circle(cr, cx + side * 55, cy - 80, 38);
        fillOutline(cr, pal::white, 8);
        // The pupil sits 5 nearer the middle and 4 lower than the white of the eye, so both eyes
        // look inward and down.
        circle(cr, cx + side * 50, cy - 76, 16);
        setColor(cr, pal::ink);
        cairo_fill(cr);
      }
      cairo_arc(cr, cx, cy + 10, 50, 0.3, M_PI - 0.3);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 8);
      cairo_stroke(cr);
      break;
    }
    case 2: {  // a wobbly tower of sushi
      const Color fish[4] = {hex(0xff7a5a), hex(0xffb0a0), pal::yellow, hex(0xff5a4a)};
      for (int k = 0; k < 4; ++k) {
        // k counts from the bottom up: y is 690, 600, 510, 420, while x swings between 308 and 336
        // for the wobble.
        double y = cy + 170 - k * 90, x = cx + (k % 2 ? 16 : -12);
        roundRect(cr, x - 110, y - 30, 220, 64, 30);
        fillOutline(cr, pal::white, 8);
        roundRect(cr, x - 120, y - 56, 240, 44, 22);
        fillOutline(cr, fish[k], 8);
        for (int s = 0; s < 4; ++s) {
          cairo_move_to(cr, x - 80 + s * 50, y - 50);
          cairo_line_to(cr, x - 60 + s * 50, y - 20);
        }
        setColor(cr, withAlpha(pal::white, 0.7));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
      }
      break;
    }
    case 3: {  // a cat with a coffee cup
      circle(cr, cx, cy, 130);
      fillOutline(cr, pal::orange, 9);
      for (int side : {-1, 1}) {
        polygon(cr, {{cx + side * 60, cy - 110}, {cx + side * 120, cy - 170}, {cx + side * 125, cy - 60}});
        fillOutline(cr, pal::orange, 9);
        ellipse(cr, cx + side * 50, cy - 10, 14, 22);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        // Three whiskers a side, 14 apart at the cheek and 24 apart at the tip, so they fan out.
        // They gather in one path and share one stroke, in the ink left from the eye.
        for (int w = -1; w <= 1; ++w) {
          cairo_move_to(cr, cx + side * 70, cy + 40 + w * 14);
          cairo_line_to(cr, cx + side * 150, cy + 30 + w * 24);
        }
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
      polygon(cr, {{cx - 14, cy + 30}, {cx + 14, cy + 30}, {cx, cy + 44}});
      fillOutline(cr, pal::pink, 4);
      roundRect(cr, cx + 80, cy + 90, 110, 110, 16);
      fillOutline(cr, pal::white, 8);
      ellipse(cr, cx + 135, cy + 96, 50, 12);
      fillOutline(cr, pal::brown, 5);
      break;
    }
    default: {  // a rocket-powered golf ball
      // The flames go down before the ball, which then hides their roots.
      for (int k = 0; k < 3; ++k) {
        polygon(cr, {{cx - 70 - k * 40.0, cy + 60 + k * 40.0},
                     {cx - 260 - k * 30.0, cy + 220 + k * 30.0},
                     {cx - 40 - k * 40.0, cy + 110 + k * 40.0}});
        fillOutline(cr, k % 2 ? pal::yellow : pal::orange, 7);
      }
      circle(cr, cx + 20, cy, 130);
      fillOutline(cr, pal::white, 9);
      // A fixed key gives the same dimples on every run.
      std::mt19937 rng = seededRng("rocketgolf");
      for (int k = 0; k < 26; ++k) {
        // A dimple reaches at most 110 + 9 = 119 from the ball's centre, inside its radius of 130.
        double a = uniform(rng, 0, 2 * M_PI), d = uniform(rng, 0, 110);
        circle(cr, cx + 20 + std::cos(a) * d, cy + std::sin(a) * d, 9);
        setColor(cr, hex(0xdfe4ee));
        cairo_fill(cr);
      }
      polygon(cr, {{cx + 120, cy - 200}, {cx + 120, cy - 80}, {cx + 220, cy - 170}});
      fillOutline(cr, pal::red, 7);
      // Drawn after the flag so the pole covers its straight edge.
      limb(cr, cx + 120, cy - 200, cx + 120, cy - 60, 8, pal::steel, 4);
      break;
    }
  }
}

// Paints back to front: gradient, stripes, mascot, title plate, button, badge. Moving a step
// changes what covers what.
void advert(cairo_t* cr, int index, const AdLook& a) {
  cairo_rectangle(cr, 0, 0, W, H);
  fillVertical(cr, 0, H, a.top, a.bottom);
  // Radiating stripes.
  for (int k = 0; k < 20; ++k) {
    // Each stripe spans 9 degrees and the next starts 18 degrees on, so stripes and gaps are
    // equally wide and 20 of them close the circle.
    double a0 = k * 2 * M_PI / 20, a1 = a0 + M_PI / 20;
    cairo_move_to(cr, W / 2.0, 520);
    // The farthest corner is about 611 from this centre, so a radius of 1200 always runs off the
    // poster.
    cairo_arc(cr, W / 2.0, 520, 1200, a0, a1);
    cairo_close_path(cr);
  }
  setColor(cr, withAlpha(pal::white, 0.12));
  cairo_fill(cr);
  mascot(cr, index);
  // Title plate.
  roundRect(cr, 40, 90, W - 80, 170, 40);
  gradientOutline(cr, 90, 260, pal::white, hex(0xeef2ff), 10);
  // Title size is 92 at most and shrinks until the text fits 500, which leaves a margin inside the
  // 560 wide plate.
  double size = fitTextSize(cr, a.title, 92, W - 140);
  outlinedText(cr, a.title, W / 2.0, 160, size, a.accent, pal::ink, 9);
  outlinedText(cr, a.tagline, W / 2.0, 228, fitTextSize(cr, a.tagline, 34, W - 140), pal::ink, pal::ink, 0);
  // Call to action.
  pillButton(cr, 130, 790, 380, 110, pal::green, 9);
  outlinedText(cr, "PLAY FREE!", W / 2.0, 842, 56, pal::white, pal::ink, 7);
  star(cr, 540, 320, 60, 38, 12);
  fillOutline(cr, pal::yellow, 6);
  outlinedText(cr, "NEW", 540, 322, 34, pal::red, pal::ink, 0);
}

}  // namespace

void addAdverts(ImageList& out) {
  const AdLook looks[5] = {
      {"SLIME POP", "Bounce, merge and pop!", hex(0x7fd8ff), hex(0x3a7ae0), pal::lime},
      {"SKY HOPPER", "How high can a frog go?", hex(0xa8e6ff), hex(0x5ab0f0), pal::green},
      {"SUSHI TOWER", "Stack it. Don't drop it!", hex(0xffe0c0), hex(0xff8a6a), pal::red},
      {"NEKO CAFE", "Brew coffee for picky cats", hex(0xffe6f0), hex(0xd090e0), pal::orange},
      {"ROCKET GOLF", "Hole in one... hundred!", hex(0x3a3a8a), hex(0x101838), pal::yellow},
  };
  const auto& words = advertWords();
  for (int i = 0; i < 5; ++i) {
    AdLook a = looks[i];
    // The closure goes into the list and outlives this loop, so it captures the index and the look
    // by value. Drawing happens only when it is called.
    out.push_back({"tobrel_ad_" + words[size_t(i)] + ".png", W, H, [i, a](cairo_t* cr) { advert(cr, i, a); }});
  }
}

}  // namespace ag
