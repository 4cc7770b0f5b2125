#pragma once
// Landmarks that give the backgrounds their own character.
#include "Draw.h"

namespace ag {

void hotAirBalloon(cairo_t* cr, double cx, double cy, double s, Color a, Color b);
void windmill(cairo_t* cr, double x, double ground, double s, double bladeTurn);
void lighthouse(cairo_t* cr, double x, double ground, double s);
void cactus(cairo_t* cr, double x, double ground, double s);

}  // namespace ag
