#pragma once
// Landmarks that give the backgrounds their own character.
#include <random>

#include "Draw.h"

namespace ag {

void hotAirBalloon(cairo_t* cr, double cx, double cy, double s, Color a, Color b);
void windmill(cairo_t* cr, double x, double ground, double s, double bladeTurn);
void lighthouse(cairo_t* cr, double x, double ground, double s);
void cactus(cairo_t* cr, double x, double ground, double s);

// Ground props: each colour scheme of a landscape brings its own.
void farmhouse(cairo_t* cr, double x, double ground, double s, Color wall, Color roof);
void fence(cairo_t* cr, double x0, double x1, double ground, double s);
void haystack(cairo_t* cr, double x, double ground, double s);
void tent(cairo_t* cr, double x, double ground, double s, Color c);
void flowers(cairo_t* cr, std::mt19937& rng, double x0, double x1, double y0, double y1, int count);
void ferrisWheel(cairo_t* cr, double x, double ground, double s, double turn);
void radioTower(cairo_t* cr, double x, double ground, double s);
void sailboat(cairo_t* cr, double x, double water, double s, Color sail);
void pyramid(cairo_t* cr, double x, double ground, double s);
void pumpkins(cairo_t* cr, double x, double ground, double s);

// Sky details, one for each colour scheme.
void airplane(cairo_t* cr, double x, double y, double s);  // with its trail
void sunRays(cairo_t* cr, double cx, double cy, Color c);
void kite(cairo_t* cr, double x, double y, double s, Color a, Color b);
void lowSun(cairo_t* cr, double x, double y, double r, Color c);
void rainbow(cairo_t* cr, double cx, double cy, double r);
void blimp(cairo_t* cr, double x, double y, double s);

}  // namespace ag
