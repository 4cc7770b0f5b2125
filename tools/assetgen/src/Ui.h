#pragma once
// Interface drawing shared by the interface families.
#include "Draw.h"

namespace ag {

void heart(cairo_t* cr, double cx, double cy, double s);  // path, about 100 x 86 at s = 1
void roundButtonBase(cairo_t* cr, double cx, double cy, double r, Color c, double lw);
void pillButton(cairo_t* cr, double x, double y, double w, double h, Color c, double lw);
// A cartoon face in a circle of radius r (challenge rivals, the chief).
struct FaceLook {
  Color skin, hair, shirt, accent;
  int hairStyle = 0, eyes = 0, mouth = 0, hat = 0;
  bool glasses = false, beard = false, moustache = false;
};
void drawFace(cairo_t* cr, double cx, double cy, double r, const FaceLook& f);

void addPanels(ImageList& out);
void addFaces(ImageList& out);

}  // namespace ag
