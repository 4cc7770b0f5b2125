#pragma once
// Replay recording of a race. With the bridge (iOS) the native recorder does
// it; on the desktop our own recorder does: every run's input is kept in
// memory by the runner, and a small picture of every tenth of a second of
// it for the replay view. Unsupported on Android and on a device without the
// bridge, where every operation does nothing.
//
// The result dialog's replay button, where isSupported():
//
//   Everyplay::showView(score, [](const std::string& e) {
//     if (e == "opened") claimShareBonus();       // the view is up
//     else if (e == "closed") grantShareBonus();  // and gone again
//   });
//
// On the desktop showView first saves the run's replay into the documents
// folder ("replay-YYYYMMDD-HHMMSS.replay", for `pedalrush --replay`), then
// opens the replay view over the frozen race; "opened" comes at once,
// "closed" when the player closes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct ReplayFrames;

namespace Everyplay {
void init();
bool isSupported();
bool isRecording();
void startRecoding();
void stopRecoding();
void pauseRecoding();
void resumeRecoding();
// Opens the replay view; the callback hears "opened", then "closed".
void showView(long long score, std::function<void(const std::string&)> callback);

// The desktop recorder: the last run's pictures and the file its replay was
// last saved to by showView (empty before).
std::shared_ptr<const ReplayFrames> lastRunFrames();
// The desktop recorder: saves the last run's replay (the process's inputs
// up to the run's end) to path; the run's first and last runner frames.
// Nothing when there is no recorded run.
struct SavedRun {
  std::string path;
  int64_t startFrame = 0, endFrame = 0;
};
std::optional<SavedRun> saveLastRun(const std::string& path);
const std::string& lastSavedReplay();
// Takes a picture when one is due (the runner calls it after each frame's logic).
void captureStep();
}  // namespace Everyplay
