#pragma once
// Placement shared by the meta game's dialogs.
#include "ui/DrawUtility.h"

namespace DialogLayout {
// Two action buttons side by side: each narrowed so both fit inside a frame
// of 0.85 width with a gap between them.
inline constexpr float PAIR_X = 115;
inline constexpr float PAIR_SCALE = 0.68f;

// A narrowed button would squeeze its caption too; the caption keeps its
// own shape, made smaller where it would run past the button's ends.
inline void keepCaptionShape(DrawUtility::Button& b) {
  if (!b.text || !b.image || b.xScale() <= 0) return;
  float sx = b.yScale() / b.xScale(), sy = 1;
  const float room = b.image->width() * 0.85f;
  const float wide = b.text->width() * sx;
  if (wide > room && wide > 0) {
    sx *= room / wide;
    sy *= room / wide;
  }
  b.text->setScale(sx, sy);
}
// The part of a "dialog_back.png" frame that contents stay inside: within
// its stitched line, 40 of the picture's 600 x 800 points in from the sides
// and the top and 44 up from the bottom (the rim's shadow lies below).
inline engine::Bounds stitchedArea(const engine::DisplayObject& frame) {
  const engine::Bounds b = frame.contentBounds();
  const float sx = b.width() / 600, sy = b.height() / 800;
  return {b.xMin + 40 * sx, b.yMin + 40 * sy, b.xMax - 40 * sx, b.yMax - 44 * sy};
}
// A line of text wider than the room it has is made smaller to fit.
inline void fitWidth(engine::DisplayObject& o, float room) {
  const float w = o.width() * o.xScale();
  if (w > room && w > 0) o.setScale(o.xScale() * room / w, o.yScale() * room / w);
}

}  // namespace DialogLayout
