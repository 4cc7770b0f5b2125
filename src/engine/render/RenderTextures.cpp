// The texture cache: pictures loaded once (with their opacity measured and
// their halved copies made on first use), pixel images refreshed when they
// change, texts rasterised at the output's scale and dropped when unused.
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <unordered_map>

#include "engine/LateAssets.h"
#include "engine/render/Fonts.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderParts.h"

namespace engine::render {
namespace parts {
namespace {

std::unordered_map<std::string, ImageTex> gImages;
std::unordered_map<std::string, TextTex> gTexts;
int64_t gDrawCount = 0;
// Texts not drawn for this many frames give their texture back (scores change every frame).
constexpr int64_t kTextKeepFrames = 90;
std::string gKey;  // scratch: the text cache's key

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

}  // namespace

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
  } else if (allAssetsHere()) {
    // (A picture still on its way, in the browser, is no fault.)
    std::fprintf(stderr, "pedalrush: cannot load image %s: %s\n", path.c_str(), IMG_GetError());
  }
  return gImages.emplace(file, t).first->second;
}

// A picture drawn far under its size (a rider at a fifth) breaks up when
// sampled from the full picture: keep halved copies, averaged, and draw

namespace {
// from the one nearest the shown size.
std::unordered_map<std::string, SDL_Texture*> gReduced;
// Offscreen, a reduced picture's own pixels, for turned draws.
std::unordered_map<const SDL_Texture*, TexelSource> gReducedTexels;
}  // namespace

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

namespace {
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
}  // namespace

const ImageTex* loadedImage(const std::string& file) {
  auto found = gImages.find(file);
  return found == gImages.end() || !found->second.tex ? nullptr : &found->second;
}

void forgetMissingImages() {
  std::erase_if(gImages, [](const auto& kv) { return !kv.second.tex; });
  std::erase_if(gReduced, [](const auto& kv) { return !kv.second; });
}

void textFrameDone() {
  ++gDrawCount;
  if (gDrawCount % 30 == 0) sweepTexts();
}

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
}

}  // namespace parts

using namespace parts;

void forgetTexture(const std::string& file) {
  auto it = gPixelTex.find(file);
  if (it == gPixelTex.end()) return;
  if (it->second.t.tex) SDL_DestroyTexture(it->second.t.tex);
  gPixelTex.erase(it);
}

size_t cachedTextures() {
  return gImages.size() + gTexts.size();
}

}  // namespace engine::render
