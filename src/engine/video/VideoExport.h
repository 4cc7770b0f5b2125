#pragma once
// --export-video FILE.mp4 --replay REPLAY: the replay played headless, every
// frame drawn at 640 x 960 and encoded as H.264 at the replay's frame rate,
// with its sound mixed again on game time (AAC), through FFmpeg's libraries.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class VideoExport {
 public:
  VideoExport();
  ~VideoExport();
  VideoExport(const VideoExport&) = delete;
  VideoExport& operator=(const VideoExport&) = delete;

  // Opens the file and the encoders; totalFrames is for the progress line.
  bool open(const std::string& path, int fps, int64_t totalFrames, std::string* error);
  // Once a runner frame: the frame's picture and its share of the sound.
  void addFrame();
  // A runner frame before the video starts: nothing is drawn or written,
  // but the sounds playing move on, so music begun earlier is in step.
  void skipFrame();
  // Flushes the encoders and writes the file's index.
  bool finish(std::string* error);
  int64_t framesWritten() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
