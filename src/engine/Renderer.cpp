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
SDL_Renderer* gRenderer = nullptr;
SDL_Surface* gSurface = nullptr;  // the offscreen screen
bool gHeadless = false;

struct ImageTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  bool opaque = false;  // no see-through pixel: drawn without blending when untinted
};
std::unordered_map<std::string, ImageTex> gImages;

struct TextTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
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

SDL_Color toColor(const Color& c, float alpha) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)};
}

void flush(SDL_Texture* tex) {
  if (gVerts.empty()) return;
  SDL_RenderGeometry(gRenderer, tex, gVerts.data(), static_cast<int>(gVerts.size()), gIdx.data(),
                     static_cast<int>(gIdx.size()));
  gVerts.clear();
  gIdx.clear();
}

void pushVertex(const Affine& m, float x, float y, SDL_Color c, float u = 0, float v = 0) {
  const Vec2 p = m.apply(x, y);
  gVerts.push_back(SDL_Vertex{{p.x, p.y}, c, {u, v}});
}

// Axis-aligned (unturned, maybe mirrored) pictures take the renderer's copy
// path: exact there, and far cheaper than triangles in software.
bool copyAligned(const Affine& m, const Bounds& r, SDL_Color c, SDL_Texture* tex, float u0, float v0, float u1,
                 float v1) {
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
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyExF(gRenderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
}

void quad(const Affine& m, const Bounds& r, SDL_Color c, SDL_Texture* tex, float u0, float v0, float u1, float v1) {
  if (tex && copyAligned(m, r, c, tex, u0, v0, u1, v1)) return;
  const int base = static_cast<int>(gVerts.size());
  pushVertex(m, r.xMin, r.yMin, c, u0, v0);
  pushVertex(m, r.xMax, r.yMin, c, u1, v0);
  pushVertex(m, r.xMax, r.yMax, c, u1, v1);
  pushVertex(m, r.xMin, r.yMax, c, u0, v1);
  for (int i : {0, 1, 2, 0, 2, 3}) gIdx.push_back(base + i);
  flush(tex);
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
  for (const auto& p : pts) pushVertex(m, p.x, p.y, c);
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
    gIdx.push_back(0);
    gIdx.push_back(i);
    gIdx.push_back(i + 1);
  }
  flush(nullptr);
}

void fillRing(const Affine& m, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color c) {
  const int n = static_cast<int>(std::min(outer.size(), inner.size()));
  if (n < 3 || c.a == 0) return;
  for (int i = 0; i < n; ++i) {
    pushVertex(m, outer[static_cast<size_t>(i)].x, outer[static_cast<size_t>(i)].y, c);
    pushVertex(m, inner[static_cast<size_t>(i)].x, inner[static_cast<size_t>(i)].y, c);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    for (int v : {o0, o1, i1, o0, i1, i0}) gIdx.push_back(v);
  }
  flush(nullptr);
}

Bounds grown(const Bounds& r, float by) {
  return {r.xMin - by, r.yMin - by, r.xMax + by, r.yMax + by};
}

bool fullyOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool opaque = true;
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_FreeSurface(rgba);
  return opaque;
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
    t.opaque = fullyOpaque(surface);
    t.tex = SDL_CreateTextureFromSurface(gRenderer, surface);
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
    tex = SDL_CreateTextureFromSurface(gRenderer, dst);
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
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
      tt.tex = SDL_CreateTextureFromSurface(gRenderer, block);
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

void drawShape(const DisplayObject& o, const Affine& m, float alpha, const std::vector<Vec2>& outline,
               const Bounds& strokeOuterSrc, float radius, bool circle) {
  fillConvex(m, outline, toColor(o.fill(), alpha));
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
Bounds gVisible{0, 0, kContentWidth, kContentHeight};

// Scrolled-away course pieces cost nothing to skip and a lot to rasterise.
bool offScreen(const Affine& m, const Bounds& r, float stroke) {
  const Bounds g{r.xMin - stroke, r.yMin - stroke, r.xMax + stroke, r.yMax + stroke};
  const Vec2 p[4] = {m.apply(g.xMin, g.yMin), m.apply(g.xMax, g.yMin), m.apply(g.xMin, g.yMax),
                     m.apply(g.xMax, g.yMax)};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return x1 < gVisible.xMin || x0 > gVisible.xMax || y1 < gVisible.yMin || y0 > gVisible.yMax;
}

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
  if (offScreen(m, r, o.strokeWidth())) return;
  if (auto* img = dynamic_cast<const ImageObject*>(&o)) {
    const ImageTex& t = imageTexture(img->file());
    if (!t.tex || t.w == 0 || t.h == 0) return;
    const bool sub = img->srcW > 0 && img->srcH > 0;
    const float u0 = sub ? static_cast<float>(img->srcX) / static_cast<float>(t.w) : 0;
    const float v0 = sub ? static_cast<float>(img->srcY) / static_cast<float>(t.h) : 0;
    const float u1 = sub ? static_cast<float>(img->srcX + img->srcW) / static_cast<float>(t.w) : 1;
    const float v1 = sub ? static_cast<float>(img->srcY + img->srcH) / static_cast<float>(t.h) : 1;
    const SDL_Color c = toColor(o.fill(), alpha);
    // Opaque backdrops fill most of the screen: copying beats blending them.
    const bool solid = t.opaque && c.a == 255;
    if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
    quad(m, r, c, sub ? t.tex : reducedTexture(img->file(), t, scaleOf(m) * gTextScale), u0, v0, u1, v1);
    if (solid) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  } else if (auto* rect = dynamic_cast<const RectObject*>(&o)) {
    const float radius = rect->cornerRadius();
    const int segs = radius > 0 ? arcSegments(radius * scaleOf(m), 3, 16) : 1;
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
    quad(m, tr, toColor(o.fill(), alpha), t->tex, 0, 0, 1, 1);
  }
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
  // The letterbox bars take the outline ink of the art, so the black
  // ground still shows where the picture ends.
  SDL_SetRenderDrawColor(gRenderer, 0x2a, 0x22, 0x38, 255);
  SDL_RenderClear(gRenderer);
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  const SDL_FRect logical{0, 0, kContentWidth, kContentHeight};
  SDL_RenderFillRectF(gRenderer, &logical);
  drawObject(stage(), Affine{}, 1);
  if (physics::debugDraw()) drawPhysicsOutlines();
  drawObject(systemOverlay(), Affine{}, 1);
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

bool setFullscreen(bool on) {
  if (!gWindow) return false;
  return SDL_SetWindowFullscreen(gWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool isFullscreen() {
  return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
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
