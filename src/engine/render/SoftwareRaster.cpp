// The offscreen screen draws some pictures itself, straight into its
// pixels: turned pictures (nearest texel, blended as SDL blends) and the
// large one-colour shades. SDL's software triangles are far slower at both.
#include "engine/render/RenderParts.h"

namespace engine::render::parts {
namespace {

std::vector<Bounds> gShown;  // scratch: a shade's parts past the covers

inline Uint32 mul255(Uint32 a, Uint32 b) {
  const Uint32 x = a * b;
  return (x + 1 + (x >> 8)) >> 8;
}

// The x (a pixel centre, x + 0.5) range where lo <= a * x + k < hi.
void spanOf(float a, float k, float lo, float hi, float& x0, float& x1) {
  if (a > 0) {
    x0 = std::max(x0, (lo - k) / a);
    x1 = std::min(x1, (hi - k) / a);
  } else if (a < 0) {
    x0 = std::max(x0, (hi - k) / a);
    x1 = std::min(x1, (lo - k) / a);
  } else if (k < lo || k >= hi) {
    x1 = x0;  // never inside on this row
  }
}

inline Uint32 div255(Uint32 x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// dst = colour * a + dst * (255 - a), red and blue side by side in one word.
inline Uint32 blendPixel(Uint32 d, Uint32 a, Uint32 crb, Uint32 cg8) {
  const Uint32 na = 255 - a;
  Uint32 rb = (d & 0x00FF00FFu) * na + crb * a;
  Uint32 g = (d & 0x0000FF00u) * na + cg8 * a;
  rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  g = ((g + 0x00008000u + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}
void shadeRow(Uint32* row, const Uint8* a, int x0, int x1, Uint32 crb, Uint32 cg8) {
  for (int x = x0; x < x1; ++x) row[x] = blendPixel(row[x], a[x], crb, cg8);
}
void shadeRowFaded(Uint32* row, const Uint8* a, int x0, int x1, Uint32 crb, Uint32 cg8, const Uint8* lut) {
  for (int x = x0; x < x1; ++x) row[x] = blendPixel(row[x], lut[a[x]], crb, cg8);
}

}  // namespace

// A turned or scaled picture straight onto the software screen: each row of
// the screen walks its texels through the quad's inverse map, nearest texel,
// blended as SDL blends. Far quicker than the renderer's triangles.
bool rasterQuad(const Affine& m, const Bounds& r, SDL_Color c, const TexelSource& t, float u0, float v0, float u1,
                float v1) {
  if (!gSurface || gPlain || !t.pixels || m.a * m.d - m.b * m.c == 0 || r.width() <= 0 || r.height() <= 0) return false;
  flushBatch();
  const Affine inv = m.inverse();
  const float sx = (u1 - u0) * static_cast<float>(t.w) / r.width();
  const float sy = (v1 - v0) * static_cast<float>(t.h) / r.height();
  // Screen point to texel: tx = A x + B y + C, ty = D x + E y + F.
  const float A = inv.a * sx, B = inv.c * sx, C = (inv.tx - r.xMin) * sx + u0 * static_cast<float>(t.w);
  const float D = inv.b * sy, E = inv.d * sy, F = (inv.ty - r.yMin) * sy + v0 * static_cast<float>(t.h);
  const float txLo = u0 * static_cast<float>(t.w), txHi = u1 * static_cast<float>(t.w);
  const float tyLo = v0 * static_cast<float>(t.h), tyHi = v1 * static_cast<float>(t.h);
  const int ixLo = std::max(0, static_cast<int>(txLo)), ixHi = std::min(t.w - 1, static_cast<int>(std::ceil(txHi)) - 1);
  const int iyLo = std::max(0, static_cast<int>(tyLo)), iyHi = std::min(t.h - 1, static_cast<int>(std::ceil(tyHi)) - 1);
  const Bounds box = screenBox(m, r, 0);
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(box.yMin, gVisible.yMin))));
  const int y1 = std::min(gSurface->h, static_cast<int>(std::ceil(std::min(box.yMax, gVisible.yMax))));
  const float bx0 = std::max(box.xMin, gVisible.xMin), bx1 = std::min(box.xMax, gVisible.xMax);
  const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
  auto* out = static_cast<Uint8*>(gSurface->pixels);
  for (int y = y0; y < y1; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    float xa = bx0, xb = bx1;
    spanOf(A, B * cy + C, txLo, txHi, xa, xb);
    spanOf(D, E * cy + F, tyLo, tyHi, xa, xb);
    const int xs = std::max(0, static_cast<int>(std::ceil(xa - 0.5f)));
    const int xe = std::min(gSurface->w, static_cast<int>(std::ceil(xb - 0.5f)));
    if (xs >= xe) continue;
    Uint32* row = reinterpret_cast<Uint32*>(out + y * gSurface->pitch);
    const float fx = static_cast<float>(xs) + 0.5f;
    int32_t u = static_cast<int32_t>((A * fx + B * cy + C) * 65536.0f);
    int32_t v = static_cast<int32_t>((D * fx + E * cy + F) * 65536.0f);
    const int32_t du = static_cast<int32_t>(A * 65536.0f), dv = static_cast<int32_t>(D * 65536.0f);
    for (int x = xs; x < xe; ++x, u += du, v += dv) {
      const int ix = std::clamp(u >> 16, ixLo, ixHi), iy = std::clamp(v >> 16, iyLo, iyHi);
      const Uint32 s = t.pixels[iy * t.pitch + ix];
      const Uint32 a = mul255(s >> 24, c.a);
      if (a == 0) continue;
      Uint32 sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
      if (tinted) {
        sr = mul255(sr, c.r);
        sg = mul255(sg, c.g);
        sb = mul255(sb, c.b);
      }
      if (a == 255) {
        row[x] = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
        continue;
      }
      const Uint32 d = row[x], na = 255 - a;
      const Uint32 rr = mul255(sr, a) + mul255((d >> 16) & 0xFF, na);
      const Uint32 gg = mul255(sg, a) + mul255((d >> 8) & 0xFF, na);
      const Uint32 bb = mul255(sb, a) + mul255(d & 0xFF, na);
      row[x] = 0xFF000000u | (std::min(rr, 255u) << 16) | (std::min(gg, 255u) << 8) | std::min(bb, 255u);
    }
  }
  return true;  // not an SDL call: drawCallsLastFrame does not count it
}

// A shade straight onto the software screen: what SDL's blend does, in one
// pass over the pixels it touches, skipping those it leaves as they are.
bool drawShade(const ImageTex& t, const Affine& m, const Bounds& r, SDL_Color c, CoverView cv) {
  if (!gSurface || gSurface->format->format != SDL_PIXELFORMAT_ARGB8888 || t.shade.empty()) return false;
  flushBatch();
  SDL_RenderFlush(gRenderer);  // everything queued so far lands first
  const Vec2 o = pixelCorner(m, r);
  const int ox = static_cast<int>(o.x), oy = static_cast<int>(o.y);
  Uint8 lut[256];
  for (int a = 0; a < 256; ++a) lut[a] = static_cast<Uint8>(div255(static_cast<Uint32>(a) * c.a));
  const Uint32 cr = div255(t.shadeColor.r * c.r), cg = div255(t.shadeColor.g * c.g), cb = div255(t.shadeColor.b * c.b);
  const Uint32 crb = (cr << 16) | cb, cg8 = cg << 8;
  const Bounds whole{o.x, o.y, o.x + static_cast<float>(t.w), o.y + static_cast<float>(t.h)};
  visibleParts(whole, cv, gShown);
  auto* pixels = static_cast<Uint8*>(gSurface->pixels);
  for (const Bounds& p : gShown) {
    const int x0 = std::max(static_cast<int>(p.xMin), 0), x1 = std::min(static_cast<int>(p.xMax), gSurface->w);
    const int y0 = std::max(static_cast<int>(p.yMin), 0), y1 = std::min(static_cast<int>(p.yMax), gSurface->h);
    for (int y = y0; y < y1; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(pixels + y * gSurface->pitch);
      const Uint8* src = t.shade.data() + static_cast<size_t>(y - oy) * static_cast<size_t>(t.w) - ox;
      if (c.a == 255)
        shadeRow(row, src, x0, x1, crb, cg8);
      else
        shadeRowFaded(row, src, x0, x1, crb, cg8, lut);
    }
  }
  return true;
}

}  // namespace engine::render::parts
