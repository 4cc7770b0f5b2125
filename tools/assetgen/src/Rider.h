#pragma once
// The rider on a bike, drawn in race points with the origin at the rider's
// ball (radius 10, so the ground is at y = +10) and facing right. Pictures
// that sit on the rider (helmet, motor, propeller, lamp) share this frame.
#include "Draw.h"

namespace ag {

struct Costume {
  Color jersey, jerseyDark, helmet, helmetStripe, bike, pants, hair;
  bool horns = false;  // the rival's devil look
  bool star = false;   // a star on the jersey
  bool scarf = false;  // a flying scarf
  bool backpack = false;
  bool cape = false;
  bool silhouette = false;
};

Costume costume(int n);  // 1..4
Costume rivalCostume();

// Race points of the rider's parts.
namespace rider {
constexpr double kScale = 0.22;  // the race shows rider pictures at this scale
constexpr double headX = 7, headY = -41, headR = 7;
constexpr double rearX = -14, frontX = 15, wheelY = 0, wheelR = 10;
constexpr double crankX = -1, crankY = 1;
constexpr double barX = 12, barY = -20;
constexpr double hipX = -6, hipY = -20;
}  // namespace rider

// Maps race points around (ox, oy) into a w x h picture shown at `shown`.
void riderFrame(cairo_t* cr, int w, int h, double shown, double ox = 0, double oy = 0);
// Draws the rider and bike; `lw` is the outline width in points.
void drawRider(cairo_t* cr, const Costume& c, double lw);

}  // namespace ag
