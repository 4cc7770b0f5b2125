// The browser has no FFmpeg: --export-video says so and the runner stops.
#include "engine/video/VideoExport.h"

namespace engine {

struct VideoExport::Impl {};

VideoExport::VideoExport() = default;
VideoExport::~VideoExport() = default;

bool VideoExport::open(const std::string&, int, int64_t, std::string* error) {
  if (error) *error = "video export is not available in the browser";
  return false;
}
void VideoExport::addFrame() {}
void VideoExport::skipFrame() {}
bool VideoExport::finish(std::string* error) {
  if (error) *error = "video export is not available in the browser";
  return false;
}
int64_t VideoExport::framesWritten() const {
  return 0;
}

}  // namespace engine
