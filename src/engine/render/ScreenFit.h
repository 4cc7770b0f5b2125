#pragma once
// Screens of every shape. The game is laid out on the 640 x 960 logical
// screen; a taller or wider screen shows more around it (the visible
// area, `screenBounds()`), and the part clear of a notch, rounded corners
// and system bars is the safe area. Layers that belong to an edge follow
// it here, and backdrops grow to the visible area, so no bars show.
#include "engine/render/Display.h"

namespace engine {

// The visible area less the insets, in logical points.
Bounds safeBounds();
// The insets as fractions of the window's height (top, bottom) and width
// (left, right): the page's env(safe-area-inset-*) over its size. Clamped
// so at least half the window stays.
void setSafeInsets(float top, float right, float bottom, float left);

enum class Fit {
  Top,          // moved with the safe area's top edge
  Bottom,       // ... its bottom edge
  TopLeft,      // its top left corner (a corner button)
  TopRight,     // its top right corner
  BottomLeft,   // its bottom left corner
  BottomRight,  // its bottom right corner
  Cover,        // scaled evenly and centred so it covers the whole visible area (a picture)
  Stretch,      // scaled on each axis to the whole visible area (a plain fill, a touch area)
};

// From now on (and at once) o follows the screen: its position (and, to
// cover or stretch, its scale) is set from what it is now on the logical
// screen, whose parent must be unmoved. Nothing else should move o.
// Forgotten when o goes.
void fitToScreen(const DisplayPtr& o, Fit how);
// Places everything fitted for the screen as it is now (the runner calls it
// each frame, before input).
void updateScreenFit();
// For tests: forget every fitted object and the insets.
void resetScreenFitForTests();

}  // namespace engine
