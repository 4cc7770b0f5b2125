#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/Affine.h"
#include "engine/Fonts.h"
#include "engine/Physics.h"
#include "engine/PixelImage.h"

namespace engine::render {
namespace {

SDL_Window* gWindow = nullptr;
bool gFullscreen = false;  // see setFullscreen
SDL_Rect gWindowedRect{0, 0, 480, 720};
SDL_Renderer* gRenderer = nullptr;
SDL_Surface* gSurface = nullptr;  // the offscreen screen
bool gHeadless = false;

struct ImageTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  // Offscreen, the texture's own pixels (ARGB8888, `pitch` pixels a row),
  // for drawing turned pictures straight onto the software screen.
  const Uint32* pixels = nullptr;
  int pitch = 0;
  bool opaque = false;  // no see-through pixel: drawn without blending when untinted
  // Solid one-colour margins (texture pixels): a mask such as the cave light
  // is mostly flat black round a small hole. Drawn as fills, and what lies
  // under them is not drawn at all.
  struct Band {
    SDL_Rect px;
    SDL_Color color;
  };
  std::vector<Band> bands;
  SDL_Rect core{0, 0, 0, 0};  // what the bands leave
  // A large picture of one colour with varying opacity (a shade): its
  // opacity plane, so the software screen can blend it in one tight loop.
  std::vector<Uint8> shade;
  SDL_Color shadeColor{0, 0, 0, 255};
};
std::unordered_map<std::string, ImageTex> gImages;

struct TextTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  const Uint32* pixels = nullptr;
  int pitch = 0;
  int64_t lastUsed = 0;
};
std::unordered_map<std::string, TextTex> gTexts;
int64_t gDrawCount = 0;
// Texts not drawn for this many frames give their texture back (scores change every frame).
constexpr int64_t kTextKeepFrames = 90;

// Scratch buffers reused every frame.
std::vector<SDL_Vertex> gVerts;
std::vector<int> gIdx;
std::vector<Vec2> gOuter, gInner;
std::string gKey;

constexpr float kPi = 3.14159265358979f;
Bounds gVisible{0, 0, kContentWidth, kContentHeight};

SDL_Color toColor(const Color& c, float alpha) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)};
}

// Triangles wait in one batch while they share a texture (or none), so a
// strip of grass or a run of shapes is one geometry call. Anything drawn
// another way flushes the batch first, so the order on screen stays.
bool gPlain = false;
SDL_Texture* gBatchTex = nullptr;
int gCalls = 0, gCallsLastFrame = 0;

void flushBatch() {
  if (gVerts.empty()) return;
  // Untextured and opaque throughout: blending would give the same pixels,
  // and the software renderer fills triangles far faster without it.
  bool opaque = !gBatchTex && !gPlain;
  for (size_t i = 0; opaque && i < gVerts.size(); ++i) opaque = gVerts[i].color.a == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(gRenderer, gBatchTex, gVerts.data(), static_cast<int>(gVerts.size()), gIdx.data(),
                     static_cast<int>(gIdx.size()));
  if (opaque) SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
  ++gCalls;
  gVerts.clear();
  gIdx.clear();
}

// Starts adding triangles for tex to the batch.
void batchFor(SDL_Texture* tex) {
  if (!gVerts.empty() && tex != gBatchTex) flushBatch();
  gBatchTex = tex;
}

// The triangles just added are complete: plain drawing sends them now.
void flush(SDL_Texture*) {
  if (gPlain) flushBatch();
}

void pushVertex(const Affine& m, float x, float y, SDL_Color c, float u = 0, float v = 0) {
  const Vec2 p = m.apply(x, y);
  gVerts.push_back(SDL_Vertex{{p.x, p.y}, c, {u, v}});
}

// Axis-aligned (unturned, maybe mirrored) pictures take the renderer's copy
// path: exact there, and far cheaper than triangles in software.
bool copyAligned(const Affine& m, const Bounds& r, SDL_Color c, SDL_Texture* tex, float u0, float v0, float u1,
                 float v1, bool solid) {
  if (m.b != 0 || m.c != 0 || m.a == 0 || m.d == 0) return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const Vec2 p0 = m.apply(r.xMin, r.yMin), p1 = m.apply(r.xMax, r.yMax);
  const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
  const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
  const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
  flushBatch();
  ++gCalls;
  // Opaque backdrops fill most of the screen: copying beats blending them.
  if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  // The plain copy when nothing is mirrored: the software renderer's
  // turning-and-flipping copy makes scratch surfaces for every picture.
  if (flip == 0 && !gPlain)
    SDL_RenderCopyF(gRenderer, tex, &src, &dst);
  else
    SDL_RenderCopyExF(gRenderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return true;
}

Bounds screenBox(const Affine& m, const Bounds& r, float stroke);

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

struct TexelSource {
  const Uint32* pixels;
  int pitch, w, h;
};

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

void quad(const Affine& m, const Bounds& r, SDL_Color c, SDL_Texture* tex, float u0, float v0, float u1, float v1,
          bool solid = false, const TexelSource* texels = nullptr) {
  if (tex && texels && (m.b != 0 || m.c != 0) && rasterQuad(m, r, c, *texels, u0, v0, u1, v1)) return;
  if (tex && copyAligned(m, r, c, tex, u0, v0, u1, v1, solid)) return;
  batchFor(tex);
  const int base = static_cast<int>(gVerts.size());
  pushVertex(m, r.xMin, r.yMin, c, u0, v0);
  pushVertex(m, r.xMax, r.yMin, c, u1, v0);
  pushVertex(m, r.xMax, r.yMax, c, u1, v1);
  pushVertex(m, r.xMin, r.yMax, c, u0, v1);
  for (int i : {0, 1, 2, 0, 2, 3}) gIdx.push_back(base + i);
  // Plain drawing sends each quad at once, an opaque one without blending;
  // batched, an opaque quad blends (the same pixels) and stays in its run.
  if (gPlain && solid && tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  flush(tex);
  if (gPlain && solid && tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

// Scale of m along its axes, for picking how finely to cut curves.
float scaleOf(const Affine& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

int arcSegments(float radiusOnScreen, int minSeg, int maxSeg) {
  return std::clamp(static_cast<int>(radiusOnScreen / 2.0f), minSeg, maxSeg);
}

// Outline of a rounded rectangle, clockwise, `segs` + 1 points per corner.
void roundedContour(const Bounds& r, float radius, int segs, std::vector<Vec2>& out) {
  out.clear();
  radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) / 2);
  const Vec2 centres[4] = {{r.xMin + radius, r.yMin + radius},
                           {r.xMax - radius, r.yMin + radius},
                           {r.xMax - radius, r.yMax - radius},
                           {r.xMin + radius, r.yMax - radius}};
  for (int k = 0; k < 4; ++k) {
    const float start = kPi * (1.0f + 0.5f * static_cast<float>(k));
    for (int i = 0; i <= segs; ++i) {
      const float a = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segs);
      out.push_back({centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
    }
  }
}

void circleContour(float cx, float cy, float radius, int n, std::vector<Vec2>& out) {
  out.clear();
  radius = std::max(0.0f, radius);
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({cx + std::cos(a) * radius, cy + std::sin(a) * radius});
  }
}

void fillConvex(const Affine& m, const std::vector<Vec2>& pts, SDL_Color c) {
  if (pts.size() < 3 || c.a == 0) return;
  batchFor(nullptr);
  const int base = static_cast<int>(gVerts.size());
  for (const auto& p : pts) pushVertex(m, p.x, p.y, c);
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
    gIdx.push_back(base);
    gIdx.push_back(base + i);
    gIdx.push_back(base + i + 1);
  }
  flush(nullptr);
}

void fillRing(const Affine& m, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color c) {
  const int n = static_cast<int>(std::min(outer.size(), inner.size()));
  if (n < 3 || c.a == 0) return;
  batchFor(nullptr);
  const int base = static_cast<int>(gVerts.size());
  for (int i = 0; i < n; ++i) {
    pushVertex(m, outer[static_cast<size_t>(i)].x, outer[static_cast<size_t>(i)].y, c);
    pushVertex(m, inner[static_cast<size_t>(i)].x, inner[static_cast<size_t>(i)].y, c);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    for (int v : {o0, o1, i1, o0, i1, i0}) gIdx.push_back(base + v);
  }
  flush(nullptr);
}

Bounds grown(const Bounds& r, float by) {
  return {r.xMin - by, r.yMin - by, r.xMax + by, r.yMax + by};
}

// Offscreen, textures are streaming ARGB8888 so that their pixels can be
// read where they are (the software renderer keeps them in a plain surface,
// so a lock hands out that memory itself and stays valid after unlocking).
SDL_Texture* makeTexture(SDL_Surface* s, const Uint32** pixels, int* pitch) {
  *pixels = nullptr;
  *pitch = 0;
  // Pictures without see-through pixels (the backdrops, the largest of all)
  // are only ever copied square: they skip the extra converted copy.
  if (!gSurface || !s->format->Amask) return SDL_CreateTextureFromSurface(gRenderer, s);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  SDL_Texture* t =
      SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
  if (t) {
    SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch);
    void* p = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(t, nullptr, &p, &bytes) == 0) {
      *pixels = static_cast<const Uint32*>(p);
      *pitch = bytes / 4;
      SDL_UnlockTexture(t);
    }
  }
  SDL_FreeSurface(argb);
  return t;
}

// Whether every pixel is opaque, and the solid one-colour margins of large
// pictures (only those are worth it).
void measureOpacity(SDL_Surface* s, ImageTex& t) {
  t.opaque = false;
  t.bands.clear();
  if (!s->format->Amask) {
    t.opaque = true;
    return;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  const int w = rgba->w, h = rgba->h;
  auto px = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
  };
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y)
    for (int x = 0; x < w; ++x)
      if ((px(x, y) >> 24) != 255) {
        opaque = false;
        break;
      }
  t.opaque = opaque;
  if (!opaque && w * h >= 256 * 256) {
    // One colour wherever it shows?
    Uint32 rgb = 0;
    bool found = false, one = true;
    for (int y = 0; y < h && one; ++y)
      for (int x = 0; x < w; ++x) {
        const Uint32 v = px(x, y);
        if ((v >> 24) == 0) continue;
        if (!found) {
          rgb = v & 0xFFFFFF;
          found = true;
        } else if ((v & 0xFFFFFF) != rgb) {
          one = false;
          break;
        }
      }
    if (found && one) {
      t.shade.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.shade[static_cast<size_t>(y * w + x)] = static_cast<Uint8>(px(x, y) >> 24);
      const Uint8* c = reinterpret_cast<const Uint8*>(&rgb);
      t.shadeColor = SDL_Color{c[0], c[1], c[2], 255};
    }
  }
  if (!opaque && w * h >= 256 * 256) {
    const Uint32 solid = px(0, 0);
    if ((solid >> 24) == 255) {
      auto rowSolid = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
          if (px(x, y) != solid) return false;
        return true;
      };
      auto colSolid = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
          if (px(x, y) != solid) return false;
        return true;
      };
      int top = 0, bottom = h, left = 0, right = w;
      while (top < h && rowSolid(top, 0, w)) ++top;
      while (bottom > top && rowSolid(bottom - 1, 0, w)) --bottom;
      while (left < w && colSolid(left, top, bottom)) ++left;
      while (right > left && colSolid(right - 1, top, bottom)) --right;
      const Uint8* c = reinterpret_cast<const Uint8*>(&solid);
      const SDL_Color colour{c[0], c[1], c[2], 255};
      auto band = [&](int x0, int y0, int x1, int y1) {
        if (x1 > x0 && y1 > y0) t.bands.push_back({SDL_Rect{x0, y0, x1 - x0, y1 - y0}, colour});
      };
      band(0, 0, w, top);
      band(0, bottom, w, h);
      band(0, top, left, bottom);
      band(right, top, w, bottom);
      t.core = SDL_Rect{left, top, right - left, bottom - top};
      // Worth it only when the margins are most of the picture.
      if (static_cast<long>(t.core.w) * t.core.h * 2 > static_cast<long>(w) * h) t.bands.clear();
    }
  }
  SDL_FreeSurface(rgba);
}

// Pixel images: one streaming texture each, refreshed when their pixels change.
struct PixelTex {
  ImageTex t;
  uint64_t version = ~0ull;
};
std::unordered_map<std::string, PixelTex> gPixelTex;
const ImageTex kNoTex;

const ImageTex& pixelTexture(const std::string& file) {
  const PixelImage* img = findPixelImage(file);
  if (!img) return kNoTex;
  PixelTex& p = gPixelTex[file];
  if (!p.t.tex) {
    p.t.tex = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, img->width(),
                                img->height());
    if (!p.t.tex) return kNoTex;
    p.t.w = img->width();
    p.t.h = img->height();
    SDL_SetTextureBlendMode(p.t.tex, SDL_BLENDMODE_BLEND);
  }
  if (p.version != img->version()) {
    SDL_UpdateTexture(p.t.tex, nullptr, img->pixels().data(), img->width() * 4);
    p.version = img->version();
  }
  return p.t;
}

const ImageTex& imageTexture(const std::string& file) {
  if (file.rfind("pixels:", 0) == 0) return pixelTexture(file);
  auto it = gImages.find(file);
  if (it != gImages.end()) return it->second;
  ImageTex t;
  const std::string path = imagePath(file);
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (surface) {
    measureOpacity(surface, t);
    t.tex = makeTexture(surface, &t.pixels, &t.pitch);
    SDL_FreeSurface(surface);
  }
  if (t.tex) {
    SDL_QueryTexture(t.tex, nullptr, nullptr, &t.w, &t.h);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  } else {
    std::fprintf(stderr, "pedalrush: cannot load image %s: %s\n", path.c_str(), IMG_GetError());
  }
  return gImages.emplace(file, t).first->second;
}

// Pixels per logical point on the output: texts are rasterised at this
// size so they stay sharp in a large window (1 offscreen).
float gTextScale = 1;

// A picture drawn far under its size (a rider at a fifth) breaks up when
// sampled from the full picture: keep halved copies, averaged, and draw
// from the one nearest the shown size.
std::unordered_map<std::string, SDL_Texture*> gReduced;
// Offscreen, a reduced picture's own pixels, for turned draws.
std::unordered_map<const SDL_Texture*, TexelSource> gReducedTexels;

TexelSource texelsOf(const SDL_Texture* tex, const ImageTex& full) {
  if (tex == full.tex) return TexelSource{full.pixels, full.pitch, full.w, full.h};
  auto it = gReducedTexels.find(tex);
  return it == gReducedTexels.end() ? TexelSource{nullptr, 0, 0, 0} : it->second;
}

SDL_Texture* reducedTexture(const std::string& file, const ImageTex& full, float shown) {
  const int level = shown > 0 ? std::clamp(static_cast<int>(std::floor(std::log2(1 / shown))), 0, 3) : 0;
  if (level == 0) return full.tex;
  const std::string key = file + '\x1f' + std::to_string(level);
  if (auto it = gReduced.find(key); it != gReduced.end()) return it->second ? it->second : full.tex;
  SDL_Texture* tex = nullptr;
  SDL_Surface* raw = IMG_Load(imagePath(file).c_str());
  SDL_Surface* src = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  const int f = 1 << level;
  const int w = src ? std::max(1, src->w / f) : 0, h = src ? std::max(1, src->h / f) : 0;
  SDL_Surface* dst = src ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (dst) {
    // Average with the colours weighted by their alpha, so outlines do not
    // pick up a fringe from the transparent pixels round them.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float acc[4] = {0, 0, 0, 0};
        int n = 0;
        for (int dy = 0; dy < f && y * f + dy < src->h; ++dy)
          for (int dx = 0; dx < f && x * f + dx < src->w; ++dx, ++n) {
            const Uint8* p = static_cast<const Uint8*>(src->pixels) + (y * f + dy) * src->pitch + (x * f + dx) * 4;
            const float a = p[3] / 255.0f;
            for (int c = 0; c < 3; ++c) acc[c] += p[c] * a;
            acc[3] += a;
          }
        Uint8* q = static_cast<Uint8*>(dst->pixels) + y * dst->pitch + x * 4;
        for (int c = 0; c < 3; ++c) q[c] = static_cast<Uint8>(acc[3] > 0 ? std::lround(acc[c] / acc[3]) : 0);
        q[3] = static_cast<Uint8>(std::lround(255.0f * acc[3] / static_cast<float>(std::max(n, 1))));
      }
    const Uint32* pixels = nullptr;
    int pitch = 0;
    tex = makeTexture(dst, &pixels, &pitch);
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      if (pixels) gReducedTexels[tex] = TexelSource{pixels, pitch, w, h};
    }
  }
  if (dst) SDL_FreeSurface(dst);
  if (src) SDL_FreeSurface(src);
  if (raw) SDL_FreeSurface(raw);
  gReduced.emplace(key, tex);
  return tex ? tex : full.tex;
}

const TextTex* textTexture(const TextObject& t) {
  const float rasterSize = t.fontSize() * gTextScale;
  const int px = std::clamp(static_cast<int>(std::lround(rasterSize)), 1, 512);
  gKey.assign(t.text());
  gKey += '\x1f';
  gKey += std::to_string(px);
  gKey += static_cast<char>('0' + static_cast<int>(t.align()));
  auto it = gTexts.find(gKey);
  if (it != gTexts.end()) {
    it->second.lastUsed = gDrawCount;
    return it->second.tex ? &it->second : nullptr;
  }
  TextTex tt;
  tt.lastUsed = gDrawCount;
  TTF_Font* f = fonts::get(rasterSize);
  const Vec2 size = fonts::measure(t.text(), rasterSize);
  const int w = static_cast<int>(std::ceil(size.x)), h = static_cast<int>(std::ceil(size.y));
  if (f && w > 0 && h > 0) {
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block) {
      SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
      const int skip = TTF_FontLineSkip(f);
      int y = 0;
      for (const auto& line : fonts::lines(t.text())) {
        if (!line.empty()) {
          SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
          if (s) {
            // Lines never overlap: copy them as they are, alpha included.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            const int x = t.align() == Align::Left ? 0 : t.align() == Align::Right ? w - s->w : (w - s->w) / 2;
            SDL_Rect dst{x, y, s->w, s->h};
            SDL_BlitSurface(s, nullptr, block, &dst);
            SDL_FreeSurface(s);
          }
        }
        y += skip;
      }
      tt.tex = makeTexture(block, &tt.pixels, &tt.pitch);
      if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
      tt.w = w;
      tt.h = h;
      SDL_FreeSurface(block);
    }
  }
  auto& slot = gTexts.emplace(gKey, tt).first->second;
  return slot.tex ? &slot : nullptr;
}

void sweepTexts() {
  for (auto it = gTexts.begin(); it != gTexts.end();) {
    if (gDrawCount - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = gTexts.erase(it);
    } else {
      ++it;
    }
  }
}

void drawStroke(const DisplayObject& o, const Affine& m, float alpha, const std::vector<Vec2>& outline,
                const Bounds& strokeOuterSrc, float radius, bool circle);

void drawShape(const DisplayObject& o, const Affine& m, float alpha, const std::vector<Vec2>& outline,
               const Bounds& strokeOuterSrc, float radius, bool circle) {
  fillConvex(m, outline, toColor(o.fill(), alpha));
  drawStroke(o, m, alpha, outline, strokeOuterSrc, radius, circle);
}

void drawStrokeOnly(const DisplayObject& o, const Affine& m, float alpha, const std::vector<Vec2>& outline,
                    const Bounds& src, float radius) {
  drawStroke(o, m, alpha, outline, src, radius, false);
}

void drawStroke(const DisplayObject& o, const Affine& m, float alpha, const std::vector<Vec2>& outline,
                const Bounds& strokeOuterSrc, float radius, bool circle) {
  const float sw = o.strokeWidth();
  if (sw <= 0 || o.strokeColor().a <= 0) return;
  const int n = static_cast<int>(outline.size());
  if (circle) {
    const float cx = (strokeOuterSrc.xMin + strokeOuterSrc.xMax) / 2,
                cy = (strokeOuterSrc.yMin + strokeOuterSrc.yMax) / 2;
    circleContour(cx, cy, radius + sw / 2, n, gOuter);
    circleContour(cx, cy, radius - sw / 2, n, gInner);
  } else {
    const int segs = n / 4 - 1;
    roundedContour(grown(strokeOuterSrc, sw / 2), radius + sw / 2, segs, gOuter);
    roundedContour(grown(strokeOuterSrc, -sw / 2), std::max(0.0f, radius - sw / 2), segs, gInner);
  }
  fillRing(m, gOuter, gInner, toColor(o.strokeColor(), alpha));
}

std::vector<Vec2> gShape;

// Screen box of r under m, widened by a stroke.
Bounds screenBox(const Affine& m, const Bounds& r, float stroke) {
  const Bounds g{r.xMin - stroke, r.yMin - stroke, r.xMax + stroke, r.yMax + stroke};
  const Vec2 p[4] = {m.apply(g.xMin, g.yMin), m.apply(g.xMax, g.yMin), m.apply(g.xMin, g.yMax),
                     m.apply(g.xMax, g.yMax)};
  Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const auto& q : p) {
    b.xMin = std::min(b.xMin, q.x);
    b.xMax = std::max(b.xMax, q.x);
    b.yMin = std::min(b.yMin, q.y);
    b.yMax = std::max(b.yMax, q.y);
  }
  return b;
}

// Scrolled-away course pieces cost nothing to skip and a lot to rasterise.
bool offScreen(const Bounds& b) {
  return b.xMax < gVisible.xMin || b.xMin > gVisible.xMax || b.yMax < gVisible.yMin || b.yMin > gVisible.yMax;
}

void drawPhysicsOutlines();

// ---- Covers: what a later opaque draw hides is not drawn ----

// Opaque screen rectangles drawn later than the object being drawn (the
// list is built back to front; an object sees the first `count`).
std::vector<Bounds> gCovers;
constexpr size_t kMaxCovers = 16;
struct CoverView {
  const Bounds* rects = nullptr;
  size_t count = 0;
};

bool inside(const Bounds& a, const Bounds& c) {
  return a.xMin >= c.xMin && a.xMax <= c.xMax && a.yMin >= c.yMin && a.yMax <= c.yMax;
}
bool overlaps(const Bounds& a, const Bounds& c) {
  return a.xMin < c.xMax && c.xMin < a.xMax && a.yMin < c.yMax && c.yMin < a.yMax;
}

// What of a is left showing past the covers, as up to a few rectangles.
void visibleParts(const Bounds& a, CoverView cv, std::vector<Bounds>& out) {
  out.clear();
  out.push_back(a);
  for (size_t k = 0; k < cv.count && !out.empty(); ++k) {
    const Bounds& c = cv.rects[k];
    for (size_t i = 0; i < out.size();) {
      const Bounds p = out[i];
      if (!overlaps(p, c)) {
        ++i;
        continue;
      }
      out[i] = out.back();
      out.pop_back();
      if (p.yMin < c.yMin) out.push_back({p.xMin, p.yMin, p.xMax, c.yMin});
      if (p.yMax > c.yMax) out.push_back({p.xMin, c.yMax, p.xMax, p.yMax});
      const float y0 = std::max(p.yMin, c.yMin), y1 = std::min(p.yMax, c.yMax);
      if (p.xMin < c.xMin) out.push_back({p.xMin, y0, c.xMin, y1});
      if (p.xMax > c.xMax) out.push_back({c.xMax, y0, p.xMax, y1});
    }
  }
}
std::vector<Bounds> gParts;

// A cover is the whole pixels an opaque draw paints for sure: its box
// shrunk by a point, so the seams under it are always painted twice, never
// left out.
void addCover(const Bounds& b) {
  if (gCovers.size() >= kMaxCovers) return;
  Bounds c{std::ceil(b.xMin) + 1, std::ceil(b.yMin) + 1, std::floor(b.xMax) - 1, std::floor(b.yMax) - 1};
  // Past the screen's edge nothing shows: a cover reaching it reaches on.
  constexpr float far = 1e6f;
  if (b.xMin <= gVisible.xMin) c.xMin = -far;
  if (b.yMin <= gVisible.yMin) c.yMin = -far;
  if (b.xMax >= gVisible.xMax) c.xMax = far;
  if (b.yMax >= gVisible.yMax) c.yMax = far;
  if (c.xMax - c.xMin < 16 || c.yMax - c.yMin < 16) return;  // small ones cost more than they save
  gCovers.push_back(c);
}

// A square, unscaled picture: it can be drawn in pieces that line up pixel
// for pixel, from its corner put on the nearest whole point (as a copy of
// the whole picture lands anyway).
bool pixelExact(const Affine& m, const Bounds&) {
  return m.b == 0 && m.c == 0 && m.a == 1 && m.d == 1;
}
Vec2 pixelCorner(const Affine& m, const Bounds& r) {
  const Vec2 p = m.apply(r.xMin, r.yMin);
  return {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
}

void fillParts(const Bounds& box, SDL_Color c, CoverView cv) {
  visibleParts(box, cv, gParts);
  if (gParts.empty()) return;
  flushBatch();
  SDL_SetRenderDrawBlendMode(gRenderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, c.a);
  for (const Bounds& p : gParts) {
    const SDL_FRect rect{p.xMin, p.yMin, p.xMax - p.xMin, p.yMax - p.yMin};
    SDL_RenderFillRectF(gRenderer, &rect);
    ++gCalls;
  }
  SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
}

// An opaque rounded rectangle square on the screen: three fills and four
// small corner fans instead of one large triangle fan, which the software
// renderer rasterises slowly. The fills reach a point into the corners, so
// no seam can open where they meet the fans (same colour, fully opaque).
bool fillRoundedOpaque(const Bounds& b, float radius, int segs, SDL_Color c, CoverView cv) {
  radius = std::clamp(radius, 0.0f, std::min(b.width(), b.height()) / 2);
  if (radius < 2) return false;
  const float x0 = b.xMin + radius, x1 = b.xMax - radius, y0 = b.yMin + radius, y1 = b.yMax - radius;
  const Bounds body{std::max(x0 - 1, gVisible.xMin), std::max(b.yMin, gVisible.yMin), std::min(x1 + 1, gVisible.xMax),
                    std::min(b.yMax, gVisible.yMax)};
  if (body.xMax > body.xMin && body.yMax > body.yMin) fillParts(body, c, cv);
  const Bounds left{b.xMin, y0 - 1, x0, y1 + 1}, right{x1, y0 - 1, b.xMax, y1 + 1};
  if (left.yMax > left.yMin) {
    fillParts(left, c, cv);
    fillParts(right, c, cv);
  }
  const Affine id{};
  const Vec2 centres[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  batchFor(nullptr);
  for (int k = 0; k < 4; ++k) {
    const int base = static_cast<int>(gVerts.size());
    pushVertex(id, centres[k].x, centres[k].y, c);
    const float start = kPi * (1.0f + 0.5f * static_cast<float>(k));
    for (int i = 0; i <= segs; ++i) {
      const float a = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segs);
      pushVertex(id, centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius, c);
    }
    for (int i = 1; i <= segs; ++i) {
      gIdx.push_back(base);
      gIdx.push_back(base + i);
      gIdx.push_back(base + i + 1);
    }
  }
  return true;
}

// A picture's sub-rectangle (texture pixels) at dst, for pixel-exact pictures.
void copyPart(const ImageTex& t, const SDL_Rect& src, const Bounds& dst, SDL_Color c, bool solid) {
  flushBatch();
  if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t.tex, c.a);
  const SDL_FRect d{dst.xMin, dst.yMin, dst.xMax - dst.xMin, dst.yMax - dst.yMin};
  SDL_RenderCopyF(gRenderer, t.tex, &src, &d);
  SDL_SetTextureColorMod(t.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.tex, 255);
  if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  ++gCalls;
}

// Pixel-exact picture, shown parts only; its solid margins as fills.
void drawImageParts(const ImageTex& t, const Affine& m, const Bounds& r, SDL_Color c, CoverView cv, bool solid) {
  const Vec2 o = pixelCorner(m, r);
  auto screenOf = [&](const SDL_Rect& px) {
    return Bounds{o.x + static_cast<float>(px.x), o.y + static_cast<float>(px.y), o.x + static_cast<float>(px.x + px.w),
                  o.y + static_cast<float>(px.y + px.h)};
  };
  auto copyShown = [&](const SDL_Rect& px) {
    const Bounds whole = screenOf(px);
    visibleParts(whole, cv, gParts);
    const std::vector<Bounds> parts = gParts;  // copyPart does not touch them, fillParts would
    for (const Bounds& p : parts) {
      const float x0 = std::max(p.xMin, gVisible.xMin), y0 = std::max(p.yMin, gVisible.yMin);
      const float x1 = std::min(p.xMax, gVisible.xMax), y1 = std::min(p.yMax, gVisible.yMax);
      if (x1 <= x0 || y1 <= y0) continue;
      // Covers and the screen edge are whole points here, so the pieces are too.
      const SDL_Rect src{static_cast<int>(x0 - o.x), static_cast<int>(y0 - o.y), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
      copyPart(t, src, {x0, y0, x1, y1}, c, solid);
    }
  };
  if (!t.bands.empty()) {
    // One colour throughout: a fill blends exactly as the picture would.
    for (const auto& b : t.bands) {
      const SDL_Color tinted{static_cast<Uint8>(b.color.r * c.r / 255), static_cast<Uint8>(b.color.g * c.g / 255),
                             static_cast<Uint8>(b.color.b * c.b / 255), c.a};
      fillParts(screenOf(b.px), tinted, cv);
    }
    copyShown(t.core);
    return;
  }
  copyShown(SDL_Rect{0, 0, t.w, t.h});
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
  visibleParts(whole, cv, gParts);
  auto* pixels = static_cast<Uint8*>(gSurface->pixels);
  for (const Bounds& p : gParts) {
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

void drawLeaf(const DisplayObject& o, const Affine& m, float alpha, const Bounds& r, CoverView cv) {
  if (auto* img = dynamic_cast<const ImageObject*>(&o)) {
    const ImageTex& t = imageTexture(img->file());
    if (!t.tex || t.w == 0 || t.h == 0) return;
    const bool sub = img->srcW > 0 && img->srcH > 0;
    const float u0 = sub ? static_cast<float>(img->srcX) / static_cast<float>(t.w) : 0;
    const float v0 = sub ? static_cast<float>(img->srcY) / static_cast<float>(t.h) : 0;
    const float u1 = sub ? static_cast<float>(img->srcX + img->srcW) / static_cast<float>(t.w) : 1;
    const float v1 = sub ? static_cast<float>(img->srcY + img->srcH) / static_cast<float>(t.h) : 1;
    const SDL_Color c = toColor(o.fill(), alpha);
    const bool solid = t.opaque && c.a == 255;
    const bool whole = !gPlain && !sub && pixelExact(m, r) && r.width() == t.w && r.height() == t.h;
    if (whole && !t.shade.empty() && drawShade(t, m, r, c, cv)) {
      // done on the software screen
    } else if (whole && (cv.count > 0 || !t.bands.empty())) {
      drawImageParts(t, m, r, c, cv, solid);
    } else {
      SDL_Texture* tex = sub ? t.tex : reducedTexture(img->file(), t, scaleOf(m) * gTextScale);
      const TexelSource src = texelsOf(tex, t);
      quad(m, r, c, tex, u0, v0, u1, v1, solid, &src);
    }
  } else if (auto* rect = dynamic_cast<const RectObject*>(&o)) {
    const float radius = rect->cornerRadius();
    if (!gPlain && radius <= 0 && (o.strokeWidth() <= 0 || o.strokeColor().a <= 0) && m.b == 0 && m.c == 0) {
      const SDL_Color c = toColor(o.fill(), alpha);
      if (c.a == 0) return;
      // A plain rectangle square on the screen is a fill, not two triangles,
      // cut to what the screen and the covers leave.
      Bounds box = screenBox(m, r, 0);
      box.xMin = std::max(box.xMin, gVisible.xMin);
      box.yMin = std::max(box.yMin, gVisible.yMin);
      box.xMax = std::min(box.xMax, gVisible.xMax);
      box.yMax = std::min(box.yMax, gVisible.yMax);
      if (box.xMax > box.xMin && box.yMax > box.yMin) fillParts(box, c, cv);
      return;
    }
    const int segs = radius > 0 ? arcSegments(radius * scaleOf(m), 3, 16) : 1;
    if (!gPlain && radius > 0 && m.b == 0 && m.c == 0 && m.a == m.d && m.a > 0) {
      const SDL_Color c = toColor(o.fill(), alpha);
      if (c.a == 255 && fillRoundedOpaque(screenBox(m, r, 0),
                                          std::min(radius, std::min(r.width(), r.height()) / 2) * m.a, segs, c, cv)) {
        if (o.strokeWidth() > 0 && o.strokeColor().a > 0) {
          roundedContour(r, radius, segs, gShape);
          drawStrokeOnly(o, m, alpha, gShape, r, std::min(radius, std::min(r.width(), r.height()) / 2));
        }
        return;
      }
    }
    roundedContour(r, radius, segs, gShape);
    drawShape(o, m, alpha, gShape, r, std::min(radius, std::min(r.width(), r.height()) / 2), false);
  } else if (auto* circ = dynamic_cast<const CircleObject*>(&o)) {
    const int n = arcSegments(circ->radius() * scaleOf(m) * 4, 16, 96);
    circleContour((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, circ->radius(), n, gShape);
    drawShape(o, m, alpha, gShape, r, circ->radius(), true);
  } else if (auto* text = dynamic_cast<const TextObject*>(&o)) {
    if (text->text().empty()) return;
    const TextTex* t = textTexture(*text);
    if (!t) return;
    const Bounds tr{r.xMin, r.yMin, r.xMin + static_cast<float>(t->w) / gTextScale,
                    r.yMin + static_cast<float>(t->h) / gTextScale};
    const TexelSource src{t->pixels, t->pitch, t->w, t->h};
    quad(m, tr, toColor(o.fill(), alpha), t->tex, 0, 0, 1, 1, false, &src);
  }
}

// Plain drawing: the tree in order, each object as it comes.
void drawObject(const DisplayObject& o, const Affine& parent, float parentAlpha) {
  if (!o.isVisible()) return;
  const float alpha = parentAlpha * o.alpha();
  if (alpha <= 0) return;
  const Affine m = parent * Affine::local(o);
  if (o.isGroup()) {
    for (const auto& c : static_cast<const Group&>(o).children()) drawObject(*c, m, alpha);
    return;
  }
  const Bounds r = contentRect(o);
  if (offScreen(screenBox(m, r, o.strokeWidth()))) return;
  drawLeaf(o, m, alpha, r, {});
}

// ---- The frame as a list: gathered, then culled back to front, then drawn ----

struct Item {
  const DisplayObject* o = nullptr;  // null: the physics outlines go here
  Affine m;
  float alpha = 1;
  Bounds r, box;
  size_t covers = 0;  // covers drawn after this one
  bool hidden = false;
};
std::vector<Item> gItems;

void gather(const DisplayObject& o, const Affine& parent, float parentAlpha) {
  if (!o.isVisible()) return;
  const float alpha = parentAlpha * o.alpha();
  if (alpha <= 0) return;
  const Affine m = parent * Affine::local(o);
  if (o.isGroup()) {
    for (const auto& c : static_cast<const Group&>(o).children()) gather(*c, m, alpha);
    return;
  }
  const Bounds r = contentRect(o);
  const Bounds box = screenBox(m, r, o.strokeWidth());
  if (offScreen(box)) return;
  gItems.push_back({&o, m, alpha, r, box, 0, false});
}

// The screen box an item paints opaquely for sure, if any.
bool opaqueBox(const Item& it, Bounds& out) {
  const DisplayObject& o = *it.o;
  if (it.m.b != 0 || it.m.c != 0) return false;
  const SDL_Color c = toColor(o.fill(), it.alpha);
  if (c.a != 255) return false;
  if (auto* rect = dynamic_cast<const RectObject*>(&o)) {
    if (rect->cornerRadius() > 0) return false;
    out = screenBox(it.m, it.r, 0);
    return true;
  }
  if (auto* img = dynamic_cast<const ImageObject*>(&o)) {
    auto found = gImages.find(img->file());
    if (found == gImages.end() || !found->second.tex) return false;
    const ImageTex& t = found->second;
    const bool sub = img->srcW > 0 && img->srcH > 0;
    if (t.opaque && !sub) {
      out = screenBox(it.m, it.r, 0);
      return true;
    }
    // A mask's margins hide what is under them; the widest two serve.
    if (!sub && !t.bands.empty() && pixelExact(it.m, it.r) && it.r.width() == t.w) {
      const Vec2 p = pixelCorner(it.m, it.r);
      for (const auto& b : t.bands)
        addCover({p.x + static_cast<float>(b.px.x), p.y + static_cast<float>(b.px.y),
                  p.x + static_cast<float>(b.px.x + b.px.w), p.y + static_cast<float>(b.px.y + b.px.h)});
    }
  }
  return false;
}

void cull() {
  gCovers.clear();
  for (size_t i = gItems.size(); i-- > 0;) {
    Item& it = gItems[i];
    it.covers = gCovers.size();
    if (!it.o) continue;
    // Only what lies on the screen has to be covered.
    const Bounds shown{std::max(it.box.xMin, gVisible.xMin), std::max(it.box.yMin, gVisible.yMin),
                       std::min(it.box.xMax, gVisible.xMax), std::min(it.box.yMax, gVisible.yMax)};
    for (const Bounds& c : gCovers)
      if (inside(shown, c)) {
        it.hidden = true;
        break;
      }
    if (it.hidden) continue;
    Bounds b;
    if (opaqueBox(it, b)) addCover(b);
  }
}

void drawListed(bool outlines) {
  gItems.clear();
  gather(stage(), Affine{}, 1);
  gItems.push_back(Item{});  // the physics outlines, between the stage and the overlay
  gather(systemOverlay(), Affine{}, 1);
  cull();
  // The letterbox bars take the outline ink of the art (a window only: the
  // offscreen screen is the logical screen); the logical screen's black is
  // the first fill, cut to what nothing opaque covers.
  const Bounds logical{0, 0, kContentWidth, kContentHeight};
  if (gVisible.xMin < logical.xMin || gVisible.yMin < logical.yMin || gVisible.xMax > logical.xMax ||
      gVisible.yMax > logical.yMax) {
    SDL_SetRenderDrawColor(gRenderer, 0x2a, 0x22, 0x38, 255);
    SDL_RenderClear(gRenderer);
  }
  const Bounds ground{std::max(logical.xMin, gVisible.xMin), std::max(logical.yMin, gVisible.yMin),
                      std::min(logical.xMax, gVisible.xMax), std::min(logical.yMax, gVisible.yMax)};
  fillParts(ground, SDL_Color{0, 0, 0, 255}, CoverView{gCovers.data(), gCovers.size()});
  for (const Item& it : gItems) {
    if (!it.o) {
      flushBatch();
      if (outlines) drawPhysicsOutlines();
      continue;
    }
    if (it.hidden) continue;
    drawLeaf(*it.o, it.m, it.alpha, it.r, CoverView{gCovers.data(), it.covers});
  }
  flushBatch();
}

// The physics outlines are in the frame of the group holding the bodies.
const DisplayObject* findBodyOwner(const DisplayObject& o, const physics::World* w) {
  if (o.body() && o.body()->world() == w) return &o;
  if (o.isGroup())
    for (const auto& c : static_cast<const Group&>(o).children())
      if (auto* f = findBodyOwner(*c, w)) return f;
  return nullptr;
}

void drawPhysicsOutlines() {
  for (const physics::World* w : physics::worlds()) {
    const auto lines = w->debugLines();
    if (lines.empty()) continue;
    Affine m;
    if (const DisplayObject* owner = findBodyOwner(stage(), w); owner && owner->parent())
      m = worldTransform(*owner->parent());
    for (const auto& l : lines) {
      const SDL_Color c = toColor(l.color, 1);
      SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, c.a);
      const Vec2 a = m.apply(l.a.x, l.a.y), b = m.apply(l.b.x, l.b.y);
      SDL_RenderDrawLineF(gRenderer, a.x, a.y, b.x, b.y);
    }
  }
}

float outputScale() {
  if (!gWindow) return 1;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(gRenderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return 1;
  const float s = std::min(static_cast<float>(ow) / kContentWidth, static_cast<float>(oh) / kContentHeight);
  // Coarse steps, so resizing does not re-rasterise every text each frame.
  return std::clamp(std::ceil(s * 4) / 4, 0.25f, 4.0f);
}

void drawAll() {
  gTextScale = outputScale();
  gVisible = screenBounds();
  SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
  gCalls = 0;
  if (gPlain) {
    // The letterbox bars take the outline ink of the art, so the black
    // ground still shows where the picture ends.
    SDL_SetRenderDrawColor(gRenderer, 0x2a, 0x22, 0x38, 255);
    SDL_RenderClear(gRenderer);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    const SDL_FRect logical{0, 0, kContentWidth, kContentHeight};
    SDL_RenderFillRectF(gRenderer, &logical);
    drawObject(stage(), Affine{}, 1);
    flushBatch();
    if (physics::debugDraw()) drawPhysicsOutlines();
    drawObject(systemOverlay(), Affine{}, 1);
    flushBatch();
  } else {
    drawListed(physics::debugDraw());
  }
  gCallsLastFrame = gCalls;
  ++gDrawCount;
  if (gDrawCount % 30 == 0) sweepTexts();
}

SDL_Texture* gCaptureTarget = nullptr;  // the window's small frame for captures
int gCaptureW = 0, gCaptureH = 0;

void destroyTextures() {
  for (auto& [k, t] : gImages)
    if (t.tex) SDL_DestroyTexture(t.tex);
  gImages.clear();
  for (auto& [k, t] : gReduced)
    if (t) SDL_DestroyTexture(t);
  gReduced.clear();
  gReducedTexels.clear();
  for (auto& [k, t] : gTexts)
    if (t.tex) SDL_DestroyTexture(t.tex);
  gTexts.clear();
  for (auto& [k, p] : gPixelTex)
    if (p.t.tex) SDL_DestroyTexture(p.t.tex);
  gPixelTex.clear();
  if (gCaptureTarget) SDL_DestroyTexture(gCaptureTarget);
  gCaptureTarget = nullptr;
}

}  // namespace

bool init(bool headless) {
  gHeadless = headless;
  if (headless) {
    gSurface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kContentWidth), static_cast<int>(kContentHeight), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!gSurface) return false;
    gRenderer = SDL_CreateSoftwareRenderer(gSurface);
    if (!gRenderer) {
      std::fprintf(stderr, "pedalrush: no software renderer: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  gWindow = SDL_CreateWindow("Pedal Rush", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!gWindow) {
    std::fprintf(stderr, "pedalrush: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!gRenderer) gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!gRenderer) {
    std::fprintf(stderr, "pedalrush: cannot create a renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_RenderSetLogicalSize(gRenderer, static_cast<int>(kContentWidth), static_cast<int>(kContentHeight));
  return true;
}

void shutdown() {
  destroyTextures();
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  if (gWindow) SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  gFullscreen = false;
  if (gSurface) SDL_FreeSurface(gSurface);
  gSurface = nullptr;
}

bool isOpen() {
  return gRenderer != nullptr;
}
bool isHeadless() {
  return gHeadless;
}

void drawFrame() {
  if (gRenderer) drawAll();
}

void present() {
  if (gRenderer && gWindow) SDL_RenderPresent(gRenderer);
}

bool savePng(const std::string& path) {
  if (!gRenderer) return false;
  if (gSurface) {
    drawAll();
    return IMG_SavePNG(gSurface, path.c_str()) == 0;
  }
  // A window: draw once more into a logical-size target and read that back.
  const int w = static_cast<int>(kContentWidth), h = static_cast<int>(kContentHeight);
  SDL_Texture* target = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = false;
  if (shot && SDL_SetRenderTarget(gRenderer, target) == 0) {
    drawAll();
    ok = SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(gRenderer, nullptr);
    ok = ok && IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (shot) SDL_FreeSurface(shot);
  SDL_DestroyTexture(target);
  return ok;
}

bool saveDrawn(const std::string& path) {
  if (gSurface) return IMG_SavePNG(gSurface, path.c_str()) == 0;
  return savePng(path);
}

bool captureFrame(int w, int h, std::vector<uint32_t>& out) {
  if (!gRenderer || w <= 0 || h <= 0) return false;
  out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (gSurface) {
    drawAll();
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!small) return false;
    SDL_SetSurfaceBlendMode(gSurface, SDL_BLENDMODE_NONE);
    const bool ok = SDL_BlitScaled(gSurface, nullptr, small, nullptr) == 0;
    SDL_FreeSurface(small);
    return ok;
  }
  if (!gCaptureTarget || gCaptureW != w || gCaptureH != h) {
    if (gCaptureTarget) SDL_DestroyTexture(gCaptureTarget);
    gCaptureTarget = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    gCaptureW = w;
    gCaptureH = h;
  }
  if (!gCaptureTarget || SDL_SetRenderTarget(gRenderer, gCaptureTarget) != 0) return false;
  // A target is drawn at its own size: scale the logical screen down into it.
  SDL_RenderSetScale(gRenderer, static_cast<float>(w) / kContentWidth, static_cast<float>(h) / kContentHeight);
  drawAll();
  const bool ok = SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
  SDL_SetRenderTarget(gRenderer, nullptr);
  return ok;
}

void forgetTexture(const std::string& file) {
  auto it = gPixelTex.find(file);
  if (it == gPixelTex.end()) return;
  if (it->second.t.tex) SDL_DestroyTexture(it->second.t.tex);
  gPixelTex.erase(it);
}

// Fullscreen is a borderless window the size of its display, placed and
// sized by the game itself: SDL's own fullscreen asks the window manager,
// and with none (a bare X server) SDL believed the window had the screen's
// size while it kept its own, so a 1280 x 1024 layout was drawn into the
// 480 x 720 window until the next resize. A plain move and resize works
// with or without a manager, and SDL then hears the size the window
// really has.
bool setFullscreen(bool on) {
  if (!gWindow) return false;
  if (on == gFullscreen) return true;
  if (on) {
    const int display = SDL_GetWindowDisplayIndex(gWindow);
    SDL_Rect screen;
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return false;
    if (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(gWindow, 0);
    SDL_GetWindowPosition(gWindow, &gWindowedRect.x, &gWindowedRect.y);
    SDL_GetWindowSize(gWindow, &gWindowedRect.w, &gWindowedRect.h);
    SDL_SetWindowBordered(gWindow, SDL_FALSE);
    SDL_SetWindowPosition(gWindow, screen.x, screen.y);
    SDL_SetWindowSize(gWindow, screen.w, screen.h);
    SDL_RaiseWindow(gWindow);
  } else {
    SDL_SetWindowBordered(gWindow, SDL_TRUE);
    SDL_SetWindowSize(gWindow, gWindowedRect.w, gWindowedRect.h);
    SDL_SetWindowPosition(gWindow, gWindowedRect.x, gWindowedRect.y);
  }
  gFullscreen = on;
  return true;
}

bool isFullscreen() {
  return gWindow && gFullscreen;
}

Vec2 windowToLogical(float x, float y) {
  if (!gWindow) return {x, y};
  float lx = x, ly = y;
  SDL_RenderWindowToLogical(gRenderer, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
  return {lx, ly};
}

Vec2 normalizedToLogical(float nx, float ny) {
  // SDL's renderer has already made finger positions fractions of the
  // letterboxed game area (clamped to its edges), not of the window: mapping
  // them through the letterbox again put every touch on a tall phone screen
  // too low.
  return {nx * kContentWidth, ny * kContentHeight};
}

size_t cachedTextures() {
  return gImages.size() + gTexts.size();
}

void setPlainDrawing(bool on) {
  gPlain = on;
}

int drawCallsLastFrame() {
  return gCallsLastFrame;
}

}  // namespace engine::render

namespace engine {

Bounds screenBounds() {
  using namespace render;
  Bounds full{0, 0, kContentWidth, kContentHeight};
  if (!gWindow || !gRenderer) return full;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(gRenderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return full;
  const float scale = std::min(static_cast<float>(ow) / kContentWidth, static_cast<float>(oh) / kContentHeight);
  const float w = static_cast<float>(ow) / scale, h = static_cast<float>(oh) / scale;
  return {(kContentWidth - w) / 2, (kContentHeight - h) / 2, (kContentWidth + w) / 2, (kContentHeight + h) / 2};
}

}  // namespace engine
