/*
 * Registers each image under a unique name while it lives, so drawing code can find its pixels by
 * that name alone.
 */
#include "engine/render/PixelImage.h"

#include <algorithm>
#include <map>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
std::map<std::string, const PixelImage*> gLive;
uint64_t gNext = 0;
}  // namespace

PixelImage::PixelImage(int w, int h)
    : w_(std::max(w, 1)), h_(std::max(h, 1)), px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0xff000000u) {
  file_ = "pixels:" + std::to_string(++gNext);
  gLive[file_] = this;
}

PixelImage::~PixelImage() {
  gLive.erase(file_);
  // Drops the texture cached under this name, which nothing would ask for again.
  render::forgetTexture(file_);
}

void PixelImage::setPixels(const uint32_t* argb) {
  // argb must hold width times height pixels; the new version makes the texture cache upload them.
  std::copy(argb, argb + px_.size(), px_.begin());
  ++version_;
}

std::shared_ptr<ImageObject> newPixelImage(Group* parent, const PixelImage& img, float x, float y, float w, float h) {
  // The object holds just the name, so it does not keep img alive.
  auto o = std::make_shared<ImageObject>(img.file(), w, h);
  o->setPosition(x, y);
  if (parent) parent->insert(o);
  return o;
}

const PixelImage* findPixelImage(const std::string& file) {
  auto it = gLive.find(file);
  return it == gLive.end() ? nullptr : it->second;
}

}  // namespace engine
