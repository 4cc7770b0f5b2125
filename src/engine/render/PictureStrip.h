#pragma once
// A picture put together from PNG files in memory and written as one PNG:
// the course preview pastes its tiles into one. Owns its pixels; not
// copyable.
#include <memory>
#include <string>

namespace engine {

class PictureStrip {
 public:
  // A transparent w x h picture; ok() is false when it could not be made.
  PictureStrip(int w, int h);
  ~PictureStrip();
  PictureStrip(const PictureStrip&) = delete;
  PictureStrip& operator=(const PictureStrip&) = delete;

  bool ok() const;
  // Loads the PNG at path and draws it scaled into the rectangle.
  bool pasteScaled(const std::string& path, int x, int y, int w, int h);
  void fillRect(int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b);
  bool savePng(const std::string& path) const;
  // What the last failure was, for a message.
  static std::string lastError();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
