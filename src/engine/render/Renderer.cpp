#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Affine.h"
#include "engine/render/RenderParts.h"

namespace engine::render {

namespace parts {
SDL_Window* gWindow = nullptr;
bool gFullscreen = false;  // see setFullscreen
SDL_Rect gWindowedRect{0, 0, 480, 720};
SDL_Renderer* gRenderer = nullptr;
SDL_Surface* gSurface = nullptr;
bool gPlain = false;
Bounds gVisible{0, 0, kContentWidth, kContentHeight};
View gView;
bool gOnTarget = false;
// Texts are rasterised at this size so they stay sharp in a large window (1 offscreen).
float gTextScale = 1;
int gCalls = 0;
}  // namespace parts

using namespace parts;

namespace {

bool gHeadless = false;
// The screen an offscreen run stands for (its --window).
std::pair<int, int> gHeadlessSize{640, 960};

// The translation from game points to the drawing's own (the output's top
// left is at 0, 0).
Affine rootFor(const View& v) {
  return Affine{1, 0, 0, 1, -v.x, -v.y};
}

// Scratch buffers reused every frame.
std::vector<SDL_Vertex> gVerts;
std::vector<int> gIdx;
std::vector<Vec2> gOuter, gInner;

constexpr float kPi = 3.14159265358979f;

// Triangles wait in one batch while they share a texture (or none), so a
// strip of grass or a run of shapes is one geometry call. Anything drawn
// another way flushes the batch first, so the order on screen stays.
SDL_Texture* gBatchTex = nullptr;
int gCallsLastFrame = 0;

}  // namespace

void parts::flushBatch() {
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

namespace {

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

}  // namespace

Bounds parts::screenBox(const Affine& m, const Bounds& r, float stroke) {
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

namespace {

// Scrolled-away course pieces cost nothing to skip and a lot to rasterise.
bool offScreen(const Bounds& b) {
  return b.xMax < gVisible.xMin || b.xMin > gVisible.xMax || b.yMax < gVisible.yMin || b.yMin > gVisible.yMax;
}

void drawPhysicsOutlines(const Affine& root);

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

void drawListed(bool outlines, const Affine& root) {
  gItems.clear();
  gather(stage(), root, 1);
  gItems.push_back(Item{});  // the physics outlines, between the stage and the overlay
  gather(systemOverlay(), root, 1);
  cull(gItems);
  // The whole output is the screen: its black is the first fill, cut to what
  // nothing opaque covers.
  fillParts(gVisible, SDL_Color{0, 0, 0, 255}, CoverView{covers().data(), covers().size()});
  for (const Item& it : gItems) {
    if (!it.o) {
      flushBatch();
      if (outlines) drawPhysicsOutlines(root);
      continue;
    }
    if (it.hidden) continue;
    drawLeaf(*it.o, it.m, it.alpha, it.r, CoverView{covers().data(), it.covers});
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

void drawPhysicsOutlines(const Affine& root) {
  for (const physics::World* w : physics::worlds()) {
    const auto lines = w->debugLines();
    if (lines.empty()) continue;
    Affine m = root;
    if (const DisplayObject* owner = findBodyOwner(stage(), w); owner && owner->parent())
      m = root * worldTransform(*owner->parent());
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
  const float s = std::max(static_cast<float>(ow) / static_cast<float>(gView.w),
                           static_cast<float>(oh) / static_cast<float>(gView.h));
  // Coarse steps, so resizing does not re-rasterise every text each frame.
  return std::clamp(std::ceil(s * 4) / 4, 0.25f, 4.0f);
}

// Draws the game points of v onto the output (or the target) from its top left.
void drawAll(const View& v) {
  gTextScale = outputScale();
  gVisible = {0, 0, static_cast<float>(v.w), static_cast<float>(v.h)};
  const Affine root = rootFor(v);
  SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
  gCalls = 0;
  if (gPlain) {
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    drawObject(stage(), root, 1);
    flushBatch();
    if (physics::debugDraw()) drawPhysicsOutlines(root);
    drawObject(systemOverlay(), root, 1);
    flushBatch();
  } else {
    drawListed(physics::debugDraw(), root);
  }
  gCallsLastFrame = gCalls;
  textFrameDone();
}

struct CaptureAsk {
  int w = 0, h = 0;
  CaptureSink sink;
};
std::vector<CaptureAsk> gCaptureAsks;
std::vector<uint32_t> gCaptured, gReadBack;

SDL_Texture* gCaptureTarget = nullptr;  // the window's small frame for captures
int gCaptureW = 0, gCaptureH = 0;
bool gViewSet = false;

// The logical screen alone, as recordings and videos take it.
const View kGameArea{};

// The logical screen's place on the offscreen screen.
SDL_Rect gameAreaOnSurface() {
  return {static_cast<int>(-gView.x), static_cast<int>(-gView.y), static_cast<int>(kContentWidth),
          static_cast<int>(kContentHeight)};
}

}  // namespace

View parts::viewFor(int ow, int oh) {
  View v;
  if (ow <= 0 || oh <= 0) return v;
  const float s = std::min(static_cast<float>(ow) / kContentWidth, static_cast<float>(oh) / kContentHeight);
  // Whole, even margins: the logical screen starts on a whole point, so
  // pictures drawn pixel for pixel stay so.
  auto span = [s](int out, float content) {
    const int extra = static_cast<int>(std::lround((static_cast<float>(out) / s - content) / 2));
    return static_cast<int>(content) + 2 * std::max(0, extra);
  };
  v.w = span(ow, kContentWidth);
  v.h = span(oh, kContentHeight);
  v.x = (kContentWidth - static_cast<float>(v.w)) / 2;
  v.y = (kContentHeight - static_cast<float>(v.h)) / 2;
  return v;
}

namespace {

// A window follows its size: the logical size SDL scales is the view's,
// so SDL maps the mouse and fingers onto it and draws no bars.
void refreshView() {
  if (!gWindow || !gRenderer || gOnTarget) return;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(gRenderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  const View v = viewFor(ow, oh);
  if (v == gView && gViewSet) return;
  gView = v;
  gViewSet = true;
  SDL_RenderSetLogicalSize(gRenderer, v.w, v.h);
}

}  // namespace

bool init(bool headless, int width, int height) {
  gHeadless = headless;
  gViewSet = false;
  gHeadlessSize = {width > 0 ? width : static_cast<int>(kContentWidth),
                   height > 0 ? height : static_cast<int>(kContentHeight)};
  if (headless) {
    // Offscreen, a screen of the window's shape at one pixel a game point.
    gView = viewFor(width > 0 ? width : static_cast<int>(kContentWidth),
                    height > 0 ? height : static_cast<int>(kContentHeight));
    gSurface = SDL_CreateRGBSurfaceWithFormat(0, gView.w, gView.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!gSurface) return false;
    gRenderer = SDL_CreateSoftwareRenderer(gSurface);
    if (!gRenderer) {
      std::fprintf(stderr, "pedalrush: no software renderer: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A pixel's rounding left over is cut off rather than shown as a bar.
  SDL_SetHint(SDL_HINT_RENDER_LOGICAL_SIZE_MODE, "overscan");
  gWindow = SDL_CreateWindow("Pedal Rush", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width > 0 ? width : 480,
                             height > 0 ? height : 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
  refreshView();
  return true;
}

void shutdown() {
  gCaptureAsks.clear();
  destroyTextures();
  if (gCaptureTarget) SDL_DestroyTexture(gCaptureTarget);
  gCaptureTarget = nullptr;
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  if (gWindow) SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  gFullscreen = false;
  if (gSurface) SDL_FreeSurface(gSurface);
  gSurface = nullptr;
  gView = View{};
  gViewSet = false;
}

bool isOpen() {
  return gRenderer != nullptr;
}
bool isHeadless() {
  return gHeadless;
}

void windowSize(int& width, int& height) {
  if (gWindow) {
    SDL_GetWindowSize(gWindow, &width, &height);
  } else {
    width = gHeadlessSize.first;
    height = gHeadlessSize.second;
  }
}

namespace {

// The drawn frame at w x h: the offscreen screen scaled as SDL scales, or
// the window's game area read back and averaged down (read before the frame
// is presented, while the back buffer still holds it).
bool scaleDrawn(int w, int h, std::vector<uint32_t>& out) {
  out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  if (gSurface) {
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!small) return false;
    SDL_SetSurfaceBlendMode(gSurface, SDL_BLENDMODE_NONE);
    SDL_Rect area = gameAreaOnSurface();
    const bool ok = SDL_BlitScaled(gSurface, &area, small, nullptr) == 0;
    SDL_FreeSurface(small);
    return ok;
  }
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(gRenderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
  // The logical screen's part of the output, as the view places it.
  const float s = std::max(static_cast<float>(ow) / static_cast<float>(gView.w),
                           static_cast<float>(oh) / static_cast<float>(gView.h));
  const int vw = std::clamp(static_cast<int>(kContentWidth * s), 1, ow);
  const int vh = std::clamp(static_cast<int>(kContentHeight * s), 1, oh);
  const float left = (static_cast<float>(ow) - static_cast<float>(gView.w) * s) / 2 - gView.x * s;
  const float top = (static_cast<float>(oh) - static_cast<float>(gView.h) * s) / 2 - gView.y * s;
  const SDL_Rect area{std::clamp(static_cast<int>(left), 0, ow - vw), std::clamp(static_cast<int>(top), 0, oh - vh), vw,
                      vh};
  gReadBack.resize(static_cast<size_t>(vw) * static_cast<size_t>(vh));
  if (SDL_RenderReadPixels(gRenderer, &area, SDL_PIXELFORMAT_ARGB8888, gReadBack.data(), vw * 4) != 0) return false;
  // Each picture pixel averages four samples spread over its share of the area.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        const int sx = std::min(vw - 1, ((4 * x + 1 + (k & 1) * 2) * vw) / (4 * w));
        const int sy = std::min(vh - 1, ((4 * y + 1 + (k >> 1) * 2) * vh) / (4 * h));
        const Uint32 p = gReadBack[static_cast<size_t>(sy) * static_cast<size_t>(vw) + static_cast<size_t>(sx)];
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
      }
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          0xFF000000u | (((r + 2) / 4) << 16) | (((g + 2) / 4) << 8) | ((b + 2) / 4);
    }
  return true;
}

void serveAsks() {
  // A sink may ask again (for the next frame): serve a snapshot.
  std::vector<CaptureAsk> asks;
  asks.swap(gCaptureAsks);
  for (auto& a : asks)
    if (scaleDrawn(a.w, a.h, gCaptured) && a.sink) a.sink(gCaptured);
}

}  // namespace

void drawFrame() {
  if (!gRenderer) return;
  refreshView();
  drawAll(gView);
  if (!gCaptureAsks.empty()) serveAsks();
}

void captureThisFrame(int w, int h, CaptureSink sink) {
  if (!gRenderer || w <= 0 || h <= 0) return;
  gCaptureAsks.push_back({w, h, std::move(sink)});
}

void serveCaptures() {
  if (gCaptureAsks.empty()) return;
  // Nothing drawn this frame: offscreen, draw it now; a window away shows
  // nothing new, so it gives no picture.
  if (gSurface) {
    drawAll(gView);
    serveAsks();
  } else {
    gCaptureAsks.clear();
  }
}

void present() {
  if (gRenderer && gWindow) SDL_RenderPresent(gRenderer);
}

bool savePng(const std::string& path) {
  if (!gRenderer) return false;
  if (gSurface) {
    drawAll(gView);
    return IMG_SavePNG(gSurface, path.c_str()) == 0;
  }
  // A window: draw once more into a target of the view's size, a pixel a
  // game point, and read that back.
  refreshView();
  const int w = gView.w, h = gView.h;
  SDL_Texture* target = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = false;
  if (shot && SDL_SetRenderTarget(gRenderer, target) == 0) {
    gOnTarget = true;
    drawAll(gView);
    gOnTarget = false;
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
    drawAll(gView);
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!small) return false;
    SDL_SetSurfaceBlendMode(gSurface, SDL_BLENDMODE_NONE);
    SDL_Rect area = gameAreaOnSurface();
    const bool ok = SDL_BlitScaled(gSurface, &area, small, nullptr) == 0;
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
  gOnTarget = true;
  drawAll(kGameArea);
  gOnTarget = false;
  const bool ok = SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
  SDL_SetRenderTarget(gRenderer, nullptr);
  return ok;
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
  refreshView();
  float lx = x, ly = y;
  SDL_RenderWindowToLogical(gRenderer, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
  return {lx + gView.x, ly + gView.y};
}

Vec2 outputToLogical(float x, float y) {
  if (!gWindow) return {x, y};
  return {x + gView.x, y + gView.y};
}

Vec2 logicalToWindowFraction(float x, float y) {
  if (!gWindow) return {x, y};
  refreshView();
  int wx = 0, wy = 0, ww = 1, wh = 1;
  SDL_RenderLogicalToWindow(gRenderer, x - gView.x, y - gView.y, &wx, &wy);
  SDL_GetWindowSize(gWindow, &ww, &wh);
  return {static_cast<float>(wx) / static_cast<float>(std::max(1, ww)),
          static_cast<float>(wy) / static_cast<float>(std::max(1, wh))};
}

Vec2 normalizedToLogical(float nx, float ny) {
  // SDL's renderer has already made finger positions fractions of its
  // logical size, which is the whole view.
  return {gView.x + nx * static_cast<float>(gView.w), gView.y + ny * static_cast<float>(gView.h)};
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
  render::refreshView();
  const render::parts::View& v = render::parts::gView;
  return {v.x, v.y, v.x + static_cast<float>(v.w), v.y + static_cast<float>(v.h)};
}

}  // namespace engine
