// Cover culling: the frame's list is walked back to front, and what an
// opaque rectangle or picture drawn later hides is skipped; fills and
// pixel-exact pictures are cut to the parts that show.
#include <cmath>

#include "engine/render/RenderParts.h"

namespace engine::render::parts {
namespace {

std::vector<Bounds> gCovers;
constexpr size_t kMaxCovers = 16;
std::vector<Bounds> gParts;  // scratch: what shows of one draw

bool inside(const Bounds& a, const Bounds& c) {
  return a.xMin >= c.xMin && a.xMax <= c.xMax && a.yMin >= c.yMin && a.yMax <= c.yMax;
}
bool overlaps(const Bounds& a, const Bounds& c) {
  return a.xMin < c.xMax && c.xMin < a.xMax && a.yMin < c.yMax && c.yMin < a.yMax;
}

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

// The screen box an item paints opaquely for sure, if any (a mask's solid
// margins become covers of their own).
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
    const ImageTex* found = loadedImage(img->file());
    if (!found) return false;
    const ImageTex& t = *found;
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

}  // namespace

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
    // On whole points, each edge rounded by itself: a software screen cuts
    // the corner and the width apart (600.4 + 39.6 filled up to 638), and
    // neighbouring parts still meet.
    const float x0 = std::floor(p.xMin + 0.5f), y0 = std::floor(p.yMin + 0.5f);
    const float x1 = std::floor(p.xMax + 0.5f), y1 = std::floor(p.yMax + 0.5f);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_FRect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(gRenderer, &rect);
    ++gCalls;
  }
  SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
}

namespace {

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

}  // namespace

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

void cull(std::vector<Item>& items) {
  gCovers.clear();
  for (size_t i = items.size(); i-- > 0;) {
    Item& it = items[i];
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

const std::vector<Bounds>& covers() {
  return gCovers;
}

}  // namespace engine::render::parts
