#pragma once
// Sharing where there is no share app: the desktop and the browser.
//
// Desktop: the run's replay is drawn into a video by a second copy of the
// game in the background (pedalrush --replay --export-video, lowered in
// priority), so this one keeps drawing; the text goes on the clipboard.
// Browser: the page's Web Share API with the text, or the clipboard where
// the browser has no share sheet (engine/platform/WebShare.cpp).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// True in the browser build.
bool isBrowser();

// The system clipboard (SDL); false where it cannot be written.
bool copyToClipboard(const std::string& text);

// The user's videos folder: XDG_VIDEOS_DIR (from the environment or
// ~/.config/user-dirs.dirs), else ~/Videos; made when missing. Empty when
// there is no home folder.
std::string videosFolder();

// Browser: shares the text through navigator.share, falling back to the
// clipboard. done hears "shared", "copied", "cancelled" or "failed", on a
// later frame. Elsewhere it answers "failed" at once.
void webShare(const std::string& text, std::function<void(const std::string&)> done);

// One video made in the background from a replay file.
class BackgroundVideo {
 public:
  BackgroundVideo() = default;
  ~BackgroundVideo();  // a video still being made is stopped and removed
  BackgroundVideo(const BackgroundVideo&) = delete;
  BackgroundVideo& operator=(const BackgroundVideo&) = delete;

  // Starts the exporter on the replay, writing out from runner frame
  // fromFrame on; workDir holds its documents and temporary folders.
  // program is the game's binary (this very program when empty).
  bool start(const std::string& replayPath, const std::string& outPath, int64_t fromFrame, const std::string& workDir,
             std::string* error, const std::string& program = {});
  // Once a frame: reads the exporter's progress without waiting and notes
  // when it has ended. Also measures the time between calls.
  void poll();
  bool isRunning() const { return pid_ > 0; }
  bool succeeded() const { return done_ && ok_; }
  bool failed() const { return done_ && !ok_; }
  double progress() const { return progress_; }  // 0..1
  const std::string& outPath() const { return out_; }
  // The longest time between two polls while the video was being made.
  double longestFrameMs() const { return longestMs_; }
  double seconds() const { return seconds_; }

 private:
  int pid_ = -1;
  int pipe_ = -1;
  std::string out_, pending_;
  double progress_ = 0;
  bool done_ = false, ok_ = false;
  double longestMs_ = 0, seconds_ = 0;
  std::chrono::steady_clock::time_point started_, lastPoll_;
};

}  // namespace engine
