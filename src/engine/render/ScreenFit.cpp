/*
 * Keeps registered display objects placed against the visible or safe area as the screen's shape
 * or the insets change. fitToScreen records where an object stands on the logical screen, and each
 * placement is worked out from that record rather than from the object's current position, so
 * repeated updates do not add up. updateScreenFit and setSafeInsets run the placement again over
 * the shared list, which holds its objects weakly.
 */
#include "engine/render/ScreenFit.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Fitted {
  std::weak_ptr<DisplayObject> o;
  Fit how;
  float x, y, xScale, yScale;  // as it stood on the logical screen
};

std::vector<Fitted> gFitted;
float gTop = 0, gRight = 0, gBottom = 0, gLeft = 0;

float clampInset(float f) {
  return std::clamp(f, 0.0f, 0.25f);
}

// Moves only on a change: a move makes every cached screen transform stale.
void moveTo(DisplayObject& o, float x, float y) {
  if (o.x() != x || o.y() != y) o.setPosition(x, y);
}

void place(const Fitted& f, DisplayObject& o) {
  const Bounds v = screenBounds(), s = safeBounds();
  switch (f.how) {
    case Fit::Top:
      moveTo(o, f.x, f.y + s.yMin);
      break;
    case Fit::Bottom:
      // The shift is the distance from the logical bottom edge to the safe one: with s.yMax at
      // 1000 and a height of 960, an object recorded at y 900 goes to 940.
      moveTo(o, f.x, f.y + s.yMax - kContentHeight);
      break;
    case Fit::TopLeft:
      moveTo(o, f.x + s.xMin, f.y + s.yMin);
      break;
    case Fit::TopRight:
      moveTo(o, f.x + s.xMax - kContentWidth, f.y + s.yMin);
      break;
    case Fit::BottomLeft:
      moveTo(o, f.x + s.xMin, f.y + s.yMax - kContentHeight);
      break;
    case Fit::BottomRight:
      moveTo(o, f.x + s.xMax - kContentWidth, f.y + s.yMax - kContentHeight);
      break;
    case Fit::Cover:
    case Fit::Stretch: {
      // Scaled about the logical screen's centre, the object keeps its place
      // on the logical screen and grows out to the visible edges.
      const float kx = v.width() / kContentWidth, ky = v.height() / kContentHeight;
      const float cx = (v.xMin + v.xMax) / 2, cy = (v.yMin + v.yMax) / 2;
      // A visible area of 640 x 1200 gives kx 1 and ky 1.25: Cover uses 1.25 on both axes, Stretch
      // 1 across and 1.25 down.
      const float sx = f.how == Fit::Cover ? std::max(kx, ky) : kx;
      const float sy = f.how == Fit::Cover ? std::max(kx, ky) : ky;
      moveTo(o, cx + (f.x - kContentWidth / 2) * sx, cy + (f.y - kContentHeight / 2) * sy);
      if (o.xScale() != f.xScale * sx || o.yScale() != f.yScale * sy) o.setScale(f.xScale * sx, f.yScale * sy);
      break;
    }
  }
}

}  // namespace

Bounds safeBounds() {
  const Bounds v = screenBounds();
  return {v.xMin + gLeft * v.width(), v.yMin + gTop * v.height(), v.xMax - gRight * v.width(),
          v.yMax - gBottom * v.height()};
}

void setSafeInsets(float top, float right, float bottom, float left) {
  gTop = clampInset(top);
  gRight = clampInset(right);
  gBottom = clampInset(bottom);
  gLeft = clampInset(left);
  updateScreenFit();
}

void fitToScreen(const DisplayPtr& o, Fit how) {
  if (!o) return;
  for (auto& f : gFitted)
    if (f.o.lock() == o) {
      // The first recorded place and scale stay; reading them again would take an already fitted
      // position for the layout.
      f.how = how;
      place(f, *o);
      return;
    }
  Fitted f{o, how, o->x(), o->y(), o->xScale(), o->yScale()};
  gFitted.push_back(f);
  place(f, *o);
}

void updateScreenFit() {
  // Live entries slide down over dropped ones, keeping their order, and the resize cuts off the
  // tail.
  size_t keep = 0;
  for (size_t i = 0; i < gFitted.size(); ++i) {
    auto o = gFitted[i].o.lock();
    if (!o || o->isRemoved()) continue;
    place(gFitted[i], *o);
    if (keep != i) gFitted[keep] = gFitted[i];
    ++keep;
  }
  gFitted.resize(keep);
}

void resetScreenFitForTests() {
  gFitted.clear();
  gTop = gRight = gBottom = gLeft = 0;
}

}  // namespace engine
