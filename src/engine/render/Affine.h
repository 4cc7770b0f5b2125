#pragma once
// 2D affine transforms for the display tree: p' = (a x + c y + tx, b x + d y + ty).
#include "engine/render/Display.h"

namespace engine {

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine fromArray(const float m[6]) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
  static Affine local(const DisplayObject& o) {
    float m[6];
    o.localTransform(m);
    return fromArray(m);
  }
  // this * o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Affine inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float id = 1 / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
};

// Content point -> screen point for o (every ancestor's transform applied).
Affine worldTransform(const DisplayObject& o);

// The object's own content rectangle in its local frame (anchor applied).
inline Bounds contentRect(const DisplayObject& o) {
  const float w = o.width(), h = o.height();
  const float x0 = -o.anchorX() * w, y0 = -o.anchorY() * h;
  return {x0, y0, x0 + w, y0 + h};
}

// Full path of an image name: "<assetRoot>/images/<name>".
std::string imagePath(const std::string& file);

}  // namespace engine
