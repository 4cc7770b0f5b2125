/*
 * Composes a picture on one SDL surface, which the constructor makes and the pastes, fills and
 * save share. When it could not be made, drawing does nothing and saving returns false.
 */
#include "engine/render/PictureStrip.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

struct PictureStrip::Impl {
  SDL_Surface* s = nullptr;
  ~Impl() {
    if (s) SDL_FreeSurface(s);
  }
};

PictureStrip::PictureStrip(int w, int h) : impl_(std::make_unique<Impl>()) {
  impl_->s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
PictureStrip::~PictureStrip() = default;

bool PictureStrip::ok() const {
  return impl_->s != nullptr;
}

bool PictureStrip::pasteScaled(const std::string& path, int x, int y, int w, int h) {
  if (!impl_->s) return false;
  SDL_Surface* tile = IMG_Load(path.c_str());
  if (!tile) return false;
  SDL_Rect dst{x, y, w, h};
  const bool done = SDL_BlitScaled(tile, nullptr, impl_->s, &dst) == 0;
  // The tile is freed whether or not the blit worked.
  SDL_FreeSurface(tile);
  return done;
}

void PictureStrip::fillRect(int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  if (!impl_->s) return;
  SDL_Rect rect{x, y, w, h};
  // SDL_MapRGB sets full alpha, so a fill is opaque.
  SDL_FillRect(impl_->s, &rect, SDL_MapRGB(impl_->s->format, r, g, b));
}

bool PictureStrip::savePng(const std::string& path) const {
  return impl_->s && IMG_SavePNG(impl_->s, path.c_str()) == 0;
}

std::string PictureStrip::lastError() {
  return SDL_GetError();
}

}  // namespace engine
