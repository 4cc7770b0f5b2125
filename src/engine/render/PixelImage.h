#pragma once
// A picture whose pixels the game writes itself (the frames of a replay),
// drawn by an ordinary image object that names it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Display.h"

namespace engine {

class PixelImage {
 public:
  PixelImage(int w, int h);
  ~PixelImage();
  PixelImage(const PixelImage&) = delete;
  PixelImage& operator=(const PixelImage&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  // The image name an ImageObject shows it by.
  const std::string& file() const { return file_; }
  // w x h pixels, 0xAARRGGBB, top row first.
  void setPixels(const uint32_t* argb);
  const std::vector<uint32_t>& pixels() const { return px_; }
  uint64_t version() const { return version_; }

 private:
  int w_, h_;
  std::string file_;
  std::vector<uint32_t> px_;
  uint64_t version_ = 0;
};

// An image object showing img at (x, y), drawn w x h points.
std::shared_ptr<ImageObject> newPixelImage(Group* parent, const PixelImage& img, float x, float y, float w, float h);
// The live pixel image of that name, if any (the renderer asks).
const PixelImage* findPixelImage(const std::string& file);

}  // namespace engine
