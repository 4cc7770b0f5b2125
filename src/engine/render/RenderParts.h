#pragma once
// What the renderer's files share: the screen being drawn, the texture
// cache's entries, the cover culling and the software screen's own raster.
// Internal to the renderer; nothing outside src/engine/Render*.cpp and
// SoftwareRaster.cpp includes it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Affine.h"
#include "engine/render/Display.h"

namespace engine::render::parts {

// ---- The screen (Renderer.cpp) ----

extern SDL_Window* gWindow;
extern SDL_Renderer* gRenderer;
extern SDL_Surface* gSurface;  // the offscreen screen
extern bool gPlain;            // plain drawing: each object as it comes
extern Bounds gVisible;        // the drawing's own area (its top left at 0, 0)
// What the output shows: the game point at its top left and its size in
// game points (640 x 960 or more, the logical screen centred in it).
struct View {
  float x = 0, y = 0;
  int w = static_cast<int>(kContentWidth), h = static_cast<int>(kContentHeight);
  bool operator==(const View&) const = default;
};
extern View gView;
// The view of an output ow x oh pixels.
View viewFor(int ow, int oh);
extern float gTextScale;  // pixels per logical point on the output
extern int gCalls;        // SDL draw calls this frame

// Sends the triangles waiting in the batch.
void flushBatch();
// Screen box of r under m, widened by a stroke.
Bounds screenBox(const Affine& m, const Bounds& r, float stroke);

inline SDL_Color toColor(const Color& c, float alpha) {
  auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)};
}

// ---- The texture cache (RenderTextures.cpp) ----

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

struct TextTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  const Uint32* pixels = nullptr;
  int pitch = 0;
  int64_t lastUsed = 0;
};

// A texture's own pixels on the offscreen screen (null in a window).
struct TexelSource {
  const Uint32* pixels;
  int pitch, w, h;
};

// The picture's texture, loaded on first use ("pixels:" names are pixel images).
const ImageTex& imageTexture(const std::string& file);
// The picture's texture if it is loaded already, else null.
const ImageTex* loadedImage(const std::string& file);
// Pictures that were missing are looked for again at their next draw.
void forgetMissingImages();
// The averaged, halved copy nearest a picture shown at `shown` of its size.
SDL_Texture* reducedTexture(const std::string& file, const ImageTex& full, float shown);
TexelSource texelsOf(const SDL_Texture* tex, const ImageTex& full);
// The text's texture at the output's scale, or null for nothing to draw.
const TextTex* textTexture(const TextObject& t);
// A frame has been drawn: texts unused for a while give their texture back.
void textFrameDone();
void destroyTextures();

// ---- Covers (RenderCovers.cpp): what a later opaque draw hides is not drawn ----

// Opaque screen rectangles drawn later than the object being drawn (the
// list is built back to front; an object sees the first `count`).
struct CoverView {
  const Bounds* rects = nullptr;
  size_t count = 0;
};

// One object of the frame's list.
struct Item {
  const DisplayObject* o = nullptr;  // null: the physics outlines go here
  Affine m;
  float alpha = 1;
  Bounds r, box;
  size_t covers = 0;  // covers drawn after this one
  bool hidden = false;
};

// Back to front: marks the items wholly covered and counts, for each, the
// covers drawn after it. The covers stay for the frame (`covers()`).
void cull(std::vector<Item>& items);
const std::vector<Bounds>& covers();
// What of a is left showing past the covers, as up to a few rectangles.
void visibleParts(const Bounds& a, CoverView cv, std::vector<Bounds>& out);
// A square, unscaled transform, and where it puts a picture's corner.
bool pixelExact(const Affine& m, const Bounds& r);
Vec2 pixelCorner(const Affine& m, const Bounds& r);
// A fill cut to what the covers leave.
void fillParts(const Bounds& box, SDL_Color c, CoverView cv);
// A pixel-exact picture, shown parts only; its solid margins as fills.
void drawImageParts(const ImageTex& t, const Affine& m, const Bounds& r, SDL_Color c, CoverView cv, bool solid);

// ---- The software screen's own raster (SoftwareRaster.cpp) ----

// A turned or scaled picture straight onto the offscreen screen; false
// where it cannot (a window, plain drawing, no pixels).
bool rasterQuad(const Affine& m, const Bounds& r, SDL_Color c, const TexelSource& t, float u0, float v0, float u1,
                float v1);
// A one-colour shade blended onto the offscreen screen; false in a window.
bool drawShade(const ImageTex& t, const Affine& m, const Bounds& r, SDL_Color c, CoverView cv);

}  // namespace engine::render::parts
