#pragma once
// Replay recording of a race. Unsupported on Android and without the bridge,
// where every operation does nothing.
#include <functional>
#include <string>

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
void resetForTests();
}  // namespace Everyplay
