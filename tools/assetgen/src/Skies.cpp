// Backgrounds: 640 x 960 skies with low horizons, drawn behind the black
// road. 33 day skies mix seven landscapes with five times of day; three
// night skies and three candy-coloured ones serve the secret modes.
#include <cmath>
#include <vector>

#include "Draw.h"
#include "SkyProps.h"

namespace ag {

namespace {

// The size of each sky; the drawing helpers use it to decide how far to run past the right and
// bottom edges.
constexpr int W = 640, H = 960;

// top and bottom colour the sky, and bottom also tints the haze. far, mid and near are the land
// layers from back to front, and accent colours single props such as the low sun.
struct SkyPalette {
  Color top, bottom, far, mid, near, cloud, accent;
};

// The index is the scheme number from daySky(), and skyDetail() and groundProps() switch on the
// same number. Reordering rows would separate the sunset colours from their low sun. Colours are
// filled in by position, following SkyPalette.
const SkyPalette kTimes[5] = {
    // clear noon
    {hex(0x2f9be8), hex(0xb9ecff), hex(0x9fc6e8), hex(0x7ccf5a), hex(0x3fae4a), hex(0xffffff), hex(0xff6f6f)},
    // soft morning
    {hex(0x6ab8f0), hex(0xffe8c8), hex(0xb8c4e8), hex(0x8ad66a), hex(0x4cb25a), hex(0xfff8f0), hex(0xffb347)},
    // warm afternoon
    {hex(0x3d8fd8), hex(0xffe9a8), hex(0xa7b9d6), hex(0x9bcf48), hex(0x5aa83a), hex(0xfffbe8), hex(0xff8a3d)},
    // sunset
    {hex(0x5b63c9), hex(0xffab6b), hex(0xc68bb8), hex(0xd77d5a), hex(0x9c4f53), hex(0xffe2cf), hex(0xffd34d)},
    // bright teal day
    {hex(0x1fb5d6), hex(0xd5fff4), hex(0x8fd3d8), hex(0x5fd08c), hex(0x2fa36b), hex(0xffffff), hex(0xff7aa8)},
};

void skyGradient(cairo_t* cr, Color top, Color bottom) {
  cairo_rectangle(cr, 0, 0, W, H);
  // The gradient ends at 700 rather than at the canvas bottom, so the sky is close to its bottom
  // colour where the land begins.
  fillVertical(cr, 0, 700, top, bottom);
}

void clouds(cairo_t* cr, std::mt19937& rng, Color c, int count, double yMin, double yMax) {
  for (int i = 0; i < count; ++i) {
    double w = uniform(rng, 130, 240), h = w * uniform(rng, 0.36, 0.44);
    // Spread the clouds across the width instead of clumping them.
    double x = (i + uniform(rng, 0.1, 0.9)) * (W + 80) / count - 40;
    double y = uniform(rng, yMin, yMax);
    cloudPath(cr, x, y, w, h);
    unionOutline(cr, c, 2.5, withAlpha(darker(c, 0.45), 0.8));
    // A flat shadow along the base.
    cairo_save(cr);
    // The outline is built again as a clip, so the wide shadow rectangle stays inside the cloud.
    cloudPath(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_rectangle(cr, x - w, y + h * 0.28, w * 2, h);
    setColor(cr, withAlpha(darker(c, 0.1), 0.7));
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// A row of rounded hills across the width, top near `y`, with a lit rim
// along the crests and a scatter of bushes.
void hills(cairo_t* cr, std::mt19937& rng, double y, double amp, Color c, double outline) {
  // One hill: left edge, width, height of its curve's control points, and the height where it
  // meets the next hill.
  struct Bump {
    double x, step, peak, end;
  };
  // The random shapes are stored once, so that the fill, the clip and the lit rim follow the same
  // crests.
  std::vector<Bump> bumps;
  double x = -10, last = y;
  while (x < W + 10) {
    double step = uniform(rng, 140, 260);
    // The peak is a control height that the curve does not reach. With both ends at 600 and peak
    // 520, the crest tops out at 540, three quarters of the way.
    double peak = y - uniform(rng, amp * 0.4, amp);
    double end = y + uniform(rng, -8, 8);
    bumps.push_back({x, step, peak, end});
    x += step;
    last = end;
  }
  (void)last;
  auto path = [&](double dy) {
    cairo_move_to(cr, -10, H + 10);
    cairo_line_to(cr, -10, y + dy);
    for (auto& b : bumps)
      cairo_curve_to(cr, b.x + b.step * 0.3, b.peak + dy, b.x + b.step * 0.7, b.peak + dy, b.x + b.step, b.end + dy);
    cairo_line_to(cr, W + 10, H + 10);
    cairo_close_path(cr);
  };
  path(0);
  fillOutline(cr, c, outline, withAlpha(pal::ink, 0.6));
  // Without an outline the hills stay a flat backdrop: no rim, no bushes, and no random numbers
  // used for bushes.
  if (outline <= 0) return;
  // The clip keeps the rim and the bushes on the slope, so nothing sticks out above the crest.
  cairo_save(cr);
  path(0);
  cairo_clip(cr);
  // Lit rim: the crest line again, a little lower, in a lighter tone.
  cairo_new_path(cr);
  cairo_move_to(cr, -10, y + 7);
  for (auto& b : bumps)
    cairo_curve_to(cr, b.x + b.step * 0.3, b.peak + 7, b.x + b.step * 0.7, b.peak + 7, b.x + b.step, b.end + 7);
  setColor(cr, withAlpha(lighter(c, 0.35), 0.8));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  // Bushes and flowers dotted over the slope.
  for (int i = 0; i < 9; ++i) {
    // Bushes scatter from 20 to 120 below the base line, so layers drawn later in front may cover
    // some of them.
    double bx = uniform(rng, 0, W), by = y + uniform(rng, 20, 120);
    double r = uniform(rng, 5, 10);
    circle(cr, bx, by, r);
    circle(cr, bx + r * 0.9, by + r * 0.2, r * 0.75);
    circle(cr, bx - r * 0.9, by + r * 0.25, r * 0.7);
    unionOutline(cr, darker(c, 0.12), 2, withAlpha(darker(c, 0.4), 0.7));
  }
  cairo_restore(cr);
}

void mountains(cairo_t* cr, std::mt19937& rng, double y, Color c, bool snow) {
  double x = -60;
  while (x < W + 60) {
    double w = uniform(rng, 200, 320), hgt = uniform(rng, 150, 260);
    double px = x + w / 2;
    // A peak with two small shoulders just below the tip, 14 to either side, which blunt its
    // point. The feet stand at y + 40.
    polygon(cr, {{x, y + 40}, {px - 14, y - hgt + 10}, {px, y - hgt}, {px + 14, y - hgt + 12}, {x + w, y + 40}});
    fillOutline(cr, c, 4, withAlpha(pal::ink, 0.6));
    if (snow) {
      // The cap reuses the mountain's three top points exactly, so the snow fits the summit, and
      // closes with a zigzag about 30 percent of the way down.
      double sh = hgt * 0.3;
      polygon(cr, {{px - sh * 0.55, y - hgt + sh},
                   {px - 14, y - hgt + 10},
                   {px, y - hgt},
                   {px + 14, y - hgt + 12},
                   {px + sh * 0.55, y - hgt + sh},
                   {px + sh * 0.2, y - hgt + sh * 0.75},
                   {px - sh * 0.1, y - hgt + sh * 1.05},
                   {px - sh * 0.3, y - hgt + sh * 0.8}});
      fillOutline(cr, hex(0xffffff), 3, withAlpha(pal::ink, 0.5));
    }
    // Stepping by less than the width makes neighbours overlap by 20 to 45 percent, so no sky
    // shows between them at the foot.
    x += w * uniform(rng, 0.55, 0.8);
  }
  // Starts 2 above the mountains' feet to hide their base lines and joins them into one mass of
  // land.
  cairo_rectangle(cr, -10, y + 38, W + 20, H);
  setColor(cr, c);
  cairo_fill(cr);
}

// (x, y) is the foot of the trunk and the tree stands 50 * s tall. Outlines stay 3 wide at any
// scale.
void lollipopTree(cairo_t* cr, double x, double y, double s, Color leaf) {
  cairo_rectangle(cr, x - 3 * s, y - 26 * s, 6 * s, 26 * s);
  fillOutline(cr, pal::brown, 3);
  circle(cr, x, y - 34 * s, 16 * s);
  fillOutline(cr, leaf, 3);
  circle(cr, x - 5 * s, y - 39 * s, 5 * s);
  setColor(cr, withAlpha(pal::white, 0.35));
  cairo_fill(cr);
}

void pineTree(cairo_t* cr, double x, double y, double s, Color leaf) {
  cairo_rectangle(cr, x - 3 * s, y - 12 * s, 6 * s, 12 * s);
  fillOutline(cr, pal::brown, 3);
  for (int k = 0; k < 3; ++k) {
    // Tiers go from the bottom up. Each starts 16 * s higher but is 26 * s tall, so it overlaps
    // the one below by 10 * s, while the half widths shrink from 22 to 17 to 12 times s.
    double ty = y - 10 * s - k * 16 * s, hw = (22 - k * 5) * s;
    polygon(cr, {{x - hw, ty}, {x, ty - 26 * s}, {x + hw, ty}});
    fillOutline(cr, leaf, 3);
  }
}

void cityline(cairo_t* cr, std::mt19937& rng, double y, Color c, Color window) {
  double x = -10;
  while (x < W + 10) {
    double w = uniform(rng, 40, 90), hgt = uniform(rng, 80, 230);
    // The walls run 300 below y, so the hills drawn later have something to cover and no lower
    // edge shows above them.
    roundRect(cr, x, y - hgt, w, hgt + 300, 4);
    fillOutline(cr, c, 4, withAlpha(pal::ink, 0.6));
    for (double wy = y - hgt + 14; wy < y - 10; wy += 22)
      for (double wx = x + 8; wx < x + w - 12; wx += 16) {
        cairo_rectangle(cr, wx, wy, 8, 10);
        setColor(cr, window);
        cairo_fill(cr);
      }
    // Between a 6 pixel overlap and a 10 pixel gap, which keeps the skyline from looking evenly
    // spaced.
    x += w + uniform(rng, -6, 10);
  }
}

void mesas(cairo_t* cr, std::mt19937& rng, double y, Color c) {
  double x = uniform(rng, -80, 0);
  while (x < W) {
    double w = uniform(rng, 120, 220), hgt = uniform(rng, 60, 140);
    // Both sides slope in by 24, so even the narrowest mesa, 120 wide, keeps a flat top of 72.
    polygon(cr, {{x, y + 20}, {x + 24, y - hgt}, {x + w - 24, y - hgt}, {x + w, y + 20}});
    fillOutline(cr, c, 4, withAlpha(pal::ink, 0.6));
    cairo_rectangle(cr, x + 20, y - hgt + 18, w - 40, 8);
    setColor(cr, withAlpha(darker(c, 0.25), 0.5));
    cairo_fill(cr);
    x += w + uniform(rng, 30, 120);
  }
}

void sea(cairo_t* cr, std::mt19937& rng, double y, const SkyPalette& p) {
  cairo_rectangle(cr, -10, y, W + 20, H);
  fillVertical(cr, y, H, hex(0x2f8fd8), hex(0x1e5aa8));
  for (int i = 0; i < 26; ++i) {
    double wx = uniform(rng, 0, W), wy = uniform(rng, y + 10, H);
    cairo_move_to(cr, wx - 14, wy);
    cairo_curve_to(cr, wx - 7, wy - 6, wx + 7, wy - 6, wx + 14, wy);
    setColor(cr, withAlpha(pal::white, 0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // Two small islands with palms.
  for (double ix : {uniform(rng, 60, 220), uniform(rng, 380, 560)}) {
    ellipse(cr, ix, y + 4, 70, 22);
    fillOutline(cr, p.mid, 4, withAlpha(pal::ink, 0.6));
    cairo_move_to(cr, ix, y - 10);
    cairo_curve_to(cr, ix + 4, y - 40, ix + 10, y - 60, ix + 6, y - 80);
    cairo_set_line_width(cr, 7);
    setColor(cr, pal::brown);
    cairo_stroke(cr);
    for (int k = 0; k < 5; ++k) {
      // Five fronds from -180 to 0 degrees in steps of 45, a fan over the upper half since y
      // points down.
      double a = -M_PI + k * M_PI / 4;
      ellipse(cr, ix + 6 + std::cos(a) * 24, y - 80 + std::sin(a) * 10 + 6, 22, 7);
      fillOutline(cr, pal::green, 3);
    }
  }
}

// Warm light round the corner where the turning sun stands.
void sunGlow(cairo_t* cr, Color c) {
  // Centred on the same point as sunRays() in skyDetail(). The colour fades to zero alpha at the
  // circle's edge, so no rim shows.
  circle(cr, 610, 40, 360);
  fillRadial(cr, 610, 40, 360, withAlpha(c, 0.45), withAlpha(c, 0));
}

// Small birds far off, two strokes each.
void birds(cairo_t* cr, std::mt19937& rng, int count) {
  for (int i = 0; i < count; ++i) {
    double x = uniform(rng, 40, 520), y = uniform(rng, 180, 480), s = uniform(rng, 5, 9);
    cairo_move_to(cr, x - s, y - s * 0.5);
    cairo_curve_to(cr, x - s * 0.5, y - s, x - s * 0.2, y - s * 0.6, x, y);
    cairo_curve_to(cr, x + s * 0.2, y - s * 0.6, x + s * 0.5, y - s, x + s, y - s * 0.5);
  }
  // The birds share one path and one stroke, so wings that cross do not darken where the
  // half-clear ink overlaps. The round cap stays set on the context after this.
  setColor(cr, withAlpha(pal::ink, 0.55));
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void haze(cairo_t* cr, double horizon, Color c) {
  // The band covers 160 above the given horizon to 10 below it and thickens downwards.
  cairo_rectangle(cr, 0, horizon - 160, W, 170);
  fillVertical(cr, horizon - 160, horizon + 10, withAlpha(c, 0), withAlpha(c, 0.55));
}

// Each colour scheme has its own thing in the sky, so the same landscape
// at another time of day looks like another place.
void skyDetail(cairo_t* cr, std::mt19937& rng, int scheme, const SkyPalette& p) {
  // The cases use different amounts of random numbers, so editing one changes whatever is drawn
  // afterwards in skies of that scheme.
  switch (scheme) {
    case 0:
      airplane(cr, uniform(rng, 380, 560), uniform(rng, 130, 260), 1.0);
      break;
    case 1:
      sunRays(cr, 610, 40, hex(0xfff4d0));
      break;
    case 2:
      kite(cr, uniform(rng, 90, 250), uniform(rng, 250, 380), 1.0, pal::red, pal::yellow);
      kite(cr, uniform(rng, 330, 500), uniform(rng, 160, 300), 0.8, pal::blue, pal::white);
      break;
    case 3:
      // The centre at 520 lies above the horizon, which is 585 at its highest, and the land
      // painted later can cover the sun's lower part.
      lowSun(cr, uniform(rng, 140, 500), 520, 70, mix(p.accent, hex(0xff7a3d), 0.4));
      birds(cr, rng, 5);
      break;
    default:
      rainbow(cr, uniform(rng, 200, 440), 600, 300);
      blimp(cr, uniform(rng, 120, 500), uniform(rng, 150, 280), 1.0);
      break;
  }
}

// Props on the land, chosen by landscape and colour scheme.
void groundProps(cairo_t* cr, std::mt19937& rng, int theme, int scheme, double horizon, const SkyPalette& p) {
  // Both values are drawn before the switch, even for the seaside, which uses neither. They put a
  // prop 34 to 48 below the horizon, away from the side edges.
  const double g = horizon + uniform(rng, 34, 48), x = uniform(rng, 60, 580);
  static const Color kTents[5] = {pal::orange, pal::teal, pal::red, pal::purple, pal::lime};
  switch (theme) {
    case 0:  // meadow
    case 3:  // forest
    case 1:  // mountains
      // Adding the theme shifts the choice, so the three landscapes show different props under one
      // scheme: with scheme 0 the meadow gets a farmhouse, the mountains a fence and the forest a
      // tent.
      switch ((scheme + theme) % 5) {
        case 0:
          farmhouse(cr, x, g, 1.0, theme == 1 ? hex(0xb07a4a) : hex(0xfff4e4), theme == 1 ? pal::green : pal::red);
          break;
        case 1:
          fence(cr, x - 90, x + 90, g, 1.0);
          break;
        case 2:
          haystack(cr, x - 22, g, 1.0);
          haystack(cr, x + 26, g + 6, 0.8);
          break;
        case 3:
          tent(cr, x, g, 1.0, kTents[theme % 5]);
          break;
        default:
          flowers(cr, rng, 0, W, horizon + 40, horizon + 120, 30);
          break;
      }
      break;
    case 2:  // city
      if (scheme % 2 == 0)
        ferrisWheel(cr, x, g + 10, 1.0, uniform(rng, 0, 1));
      else
        radioTower(cr, x, g + 10, 1.0);
      // A second, smaller wheel at the mirrored position. Scheme 3 pairs it with the tower, scheme
      // 4 with another wheel.
      if (scheme >= 3) ferrisWheel(cr, W - x, g + 16, 0.7, 0.4);
      break;
    case 4: {  // seaside
      static const Color kSails[5] = {pal::red, pal::yellow, pal::blue, pal::orange, pal::pink};
      // Draws one more boat than scheme % 3, so scheme 2 has three and scheme 4 has two.
      for (int k = 0; k <= scheme % 3; ++k)
        sailboat(cr, uniform(rng, 40, 600), horizon + uniform(rng, 40, 110), uniform(rng, 0.7, 1.0),
                 kSails[(scheme + k) % 5]);
      break;
    }
    case 5:  // desert
      if (scheme % 2 == 0) {
        pyramid(cr, x, g, 1.0);
        // The small pyramid goes towards the middle, which keeps its centre between 170 and 470.
        if (scheme == 4) pyramid(cr, x + (x > 320 ? -110 : 110), g + 4, 0.6);
      } else {
        tent(cr, x, g, 1.0, kTents[scheme]);
      }
      break;
    default:  // autumn
      // The two tests are independent: scheme 0 has pumpkins and a haystack, scheme 1 a farmhouse
      // alone.
      if (scheme % 2 == 0) pumpkins(cr, x, g + 6, 1.0);
      if (scheme % 3 == 0)
        haystack(cr, W - x, g, 1.0);
      else
        farmhouse(cr, W - x, g, 0.9, hex(0xc0504a), p.accent);
      break;
  }
}

void daySky(cairo_t* cr, int index) {
  // The seed comes from the picture's own name, so a sky comes out the same on a rerun and does
  // not depend on the others. Within one sky the steps share the generator, so adding or moving a
  // random call changes what follows it.
  std::mt19937 rng = seededRng("back_" + std::to_string(index));
  const int theme = index % 7;
  // Going seven indices on keeps the landscape but moves the scheme by 8, that is 3 modulo 5.
  // Index 3 is a forest with scheme 3 and index 10 a forest with scheme 1. A pair returns after
  // 35, as with 5 and 40, which then differ in their random details.
  const int scheme = (index / 7 + index) % 5;
  const SkyPalette& p = kTimes[scheme];
  skyGradient(cr, p.top, p.bottom);
  sunGlow(cr, mix(p.bottom, hex(0xfff4c0), 0.6));
  birds(cr, rng, 2 + int(rng() % 3));
  skyDetail(cr, rng, scheme, p);
  if (index % 3 == 1) {
    // Now and then a hot-air balloon drifts by.
    static const Color env[4][2] = {
        {pal::red, pal::yellow}, {pal::blue, pal::white}, {pal::purple, pal::pink}, {pal::green, pal::yellow}};
    const int k = index % 4;
    hotAirBalloon(cr, uniform(rng, 80, 460), uniform(rng, 200, 420), uniform(rng, 0.8, 1.1), env[k][0], env[k][1]);
  }
  clouds(cr, rng, p.cloud, 3 + int(rng() % 3), 90, 460);
  // The road covers the screen from about 590 down, so the land starts
  // just above it and the scenery shows over the road.
  const double horizon = uniform(rng, 585, 615);
  haze(cr, horizon - 40, p.bottom);
  // Land behind everything, so nothing floats above the horizon.
  cairo_rectangle(cr, 0, horizon, W, H - horizon);
  // Sand for the desert, water for the seaside and the middle land tone elsewhere, so gaps between
  // the layers match their surroundings.
  setColor(cr, theme == 5 ? hex(0xf0c070) : (theme == 4 ? hex(0x2f8fd8) : p.mid));
  cairo_fill(cr);
  // Layers are painted from far to near, with base lines moving down the canvas. Trees and
  // buildings go in between two rows of hills, so the nearer row hides their feet.
  switch (theme) {
    case 0:  // meadow
      hills(cr, rng, horizon - 40, 80, mix(p.far, p.mid, 0.4), 4);
      windmill(cr, uniform(rng, 380, 560), horizon - 10, 1.1, uniform(rng, 0, 1.5));
      hills(cr, rng, horizon + 30, 70, p.mid, 4);
      for (int i = 0; i < 6; ++i)
        lollipopTree(cr, uniform(rng, 20, W - 20), horizon + uniform(rng, 40, 90), uniform(rng, 0.9, 1.3), p.near);
      hills(cr, rng, horizon + 110, 50, p.near, 4);
      break;
    case 1:  // mountains
      mountains(cr, rng, horizon - 30, p.far, true);
      hills(cr, rng, horizon + 50, 60, p.mid, 4);
      hills(cr, rng, horizon + 120, 40, p.near, 4);
      break;
    case 2:  // city
      hills(cr, rng, horizon - 10, 40, p.far, 0);
      cityline(cr, rng, horizon + 40, mix(p.far, hex(0x6b6f9a), 0.5), withAlpha(hex(0xfff1a8), 0.9));
      hills(cr, rng, horizon + 100, 30, p.mid, 4);
      break;
    case 3:  // forest
      hills(cr, rng, horizon - 30, 60, p.far, 4);
      for (int i = 0; i < 14; ++i)
        pineTree(cr, uniform(rng, 0, W), horizon + uniform(rng, 20, 70), uniform(rng, 1.0, 1.6), darker(p.mid, 0.15));
      hills(cr, rng, horizon + 90, 40, p.near, 4);
      break;
    case 4:  // seaside
      sea(cr, rng, horizon, p);
      lighthouse(cr, uniform(rng, 300, 360), horizon + 6, 1.0);
      break;
    case 5:  // desert
      mesas(cr, rng, horizon, mix(p.far, hex(0xd9834a), 0.6));
      hills(cr, rng, horizon + 60, 30, hex(0xf0c070), 4);
      for (int i = 0; i < 3; ++i)
        cactus(cr, uniform(rng, 30, 610), horizon + uniform(rng, 70, 110), uniform(rng, 0.9, 1.3));
      hills(cr, rng, horizon + 120, 30, hex(0xe0a050), 4);
      break;
    default:  // autumn
      hills(cr, rng, horizon - 30, 70, p.far, 4);
      for (int i = 0; i < 7; ++i)
        lollipopTree(cr, uniform(rng, 20, W - 20), horizon + uniform(rng, 30, 70), uniform(rng, 1.0, 1.4),
                     (i % 2) ? pal::orange : hex(0xe85b3a));
      hills(cr, rng, horizon + 90, 50, hex(0xc9a14a), 4);
      break;
  }
  // Comes last so the props stand in front of the finished land.
  groundProps(cr, rng, theme, scheme, horizon, p);
}

// index must be 1 to 3, because index - 1 picks the colours without a check.
void darkSky(cairo_t* cr, int index) {
  std::mt19937 rng = seededRng("back_dark_" + std::to_string(index));
  static const Color tops[3] = {hex(0x0b1030), hex(0x1a0b2e), hex(0x071d26)};
  static const Color bottoms[3] = {hex(0x3a3f8f), hex(0x6a2e6e), hex(0x1f5a6a)};
  skyGradient(cr, tops[index - 1], bottoms[index - 1]);
  for (int i = 0; i < 90; ++i) {
    double x = uniform(rng, 0, W), y = uniform(rng, 0, 620), r = uniform(rng, 1, 3.2);
    // Radii run from 1 to 3.2, so about 27 percent of the stars are large enough to get four
    // points.
    if (r > 2.6)
      star(cr, x, y, r * 2.2, r * 0.8, 4, -90);
    else
      circle(cr, x, y, r);
    setColor(cr, withAlpha(hex(0xfff6d0), uniform(rng, 0.5, 1)));
    cairo_fill(cr);
  }
  // The moon, a fat crescent.
  double mx = uniform(rng, 120, 480), my = uniform(rng, 160, 300);
  cairo_save(cr);
  // Under the even-odd rule the clip keeps points that lie in exactly one of the two circles.
  // Painting the first circle through it leaves the crescent, and the restore brings back both the
  // clip and the fill rule.
  circle(cr, mx, my, 56);
  circle(cr, mx + 30, my - 16, 50);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  circle(cr, mx, my, 56);
  fillOutline(cr, hex(0xfff0a0), 5);
  cairo_restore(cr);
  clouds(cr, rng, hex(0x4a4f8a), 2, 360, 520);
  const double horizon = 660;
  // The second night sky gets a lit city, the other two get hills with pines.
  if (index == 2) {
    cityline(cr, rng, horizon + 30, hex(0x22163a), hex(0xffd86a));
  } else {
    hills(cr, rng, horizon - 20, 70, hex(0x1e2450), 4);
    for (int i = 0; i < 10; ++i)
      pineTree(cr, uniform(rng, 0, W), horizon + uniform(rng, 30, 80), uniform(rng, 1, 1.5), hex(0x12183a));
  }
  hills(cr, rng, horizon + 100, 40, hex(0x10132c), 4);
}

void colorfulSky(cairo_t* cr, int index) {
  std::mt19937 rng = seededRng("back_colorful_" + std::to_string(index));
  static const Color stripes[3][6] = {
      {hex(0xff6fae), hex(0xffa86b), hex(0xffe66b), hex(0x8ef08a), hex(0x6bd6ff), hex(0xb58bff)},
      {hex(0x7af0e0), hex(0xb8f5a0), hex(0xfff38a), hex(0xffc0e0), hex(0xd0a8ff), hex(0x8ac8ff)},
      {hex(0xffd0f0), hex(0xfff0b0), hex(0xc0ffd8), hex(0xb8e8ff), hex(0xe0c8ff), hex(0xffc8c8)},
  };
  // As in darkSky(), index must be 1 to 3.
  const Color* s = stripes[index - 1];
  // Big concentric rainbow filling the sky.
  cairo_rectangle(cr, 0, 0, W, H);
  setColor(cr, s[5]);
  cairo_fill(cr);
  // Discs are painted from the largest to the smallest, each 110 less in radius, so a ring of the
  // previous colour stays visible. The first, with radius 900, already reaches the top corners 825
  // away, so its colour shows only from 790 outwards, near those corners.
  for (int k = 0; k < 6; ++k) {
    circle(cr, W / 2.0, 760, 900 - k * 110);
    setColor(cr, s[k]);
    cairo_fill(cr);
  }
  for (int i = 0; i < 40; ++i) {
    double x = uniform(rng, 0, W), y = uniform(rng, 0, 600);
    if (i % 3 == 0)
      star(cr, x, y, 14, 6, 5);
    else
      circle(cr, x, y, uniform(rng, 5, 12));
    fillOutline(cr, withAlpha(pal::white, 0.85), 2, withAlpha(pal::ink, 0.4));
  }
  clouds(cr, rng, hex(0xffffff), 3, 120, 420);
  hills(cr, rng, 660, 80, hex(0xff8cc6), 5);
  for (int i = 0; i < 6; ++i) {
    // Lollipops instead of trees.
    double x = uniform(rng, 30, W - 30), y = uniform(rng, 700, 740);
    cairo_rectangle(cr, x - 3, y - 40, 6, 40);
    fillOutline(cr, pal::white, 3);
    circle(cr, x, y - 52, 18);
    // Six lollipops and six stripe colours, so each colour appears once.
    fillOutline(cr, s[i % 6], 4);
    // An open arc of 4.5 rad, about 258 degrees, suggests the swirl.
    cairo_arc(cr, x, y - 52, 10, 0, 4.5);
    setColor(cr, withAlpha(pal::white, 0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  // Drawn after the lollipops, so its crests can cover the feet of their sticks.
  hills(cr, rng, 760, 50, hex(0x8ce0c0), 5);
}

}  // namespace

// The lambdas copy `i`, since the loop variable is gone when a picture is painted later. Numbers 1
// to 40 without 11 to 17 give 33 day skies. Skipping numbers leaves the remaining pictures
// unchanged, because seeds come from names and not from list positions.
void addSkies(ImageList& out) {
  for (int i = 1; i <= 40; ++i) {
    if (i > 10 && i < 18) continue;  // those numbers are not part of the set
    out.push_back({"back_" + std::to_string(i) + ".png", W, H, [i](cairo_t* cr) { daySky(cr, i); }});
  }
  for (int i = 1; i <= 3; ++i) {
    out.push_back({"back_dark_" + std::to_string(i) + ".png", W, H, [i](cairo_t* cr) { darkSky(cr, i); }});
    out.push_back({"back_colorful_" + std::to_string(i) + ".png", W, H, [i](cairo_t* cr) { colorfulSky(cr, i); }});
  }
}

}  // namespace ag
