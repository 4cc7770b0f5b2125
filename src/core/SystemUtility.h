#pragma once
// Platform queries, small text helpers, global switches and the two hook slots.
#include <functional>
#include <string>
#include <vector>

class SystemUtility {
 public:
  static constexpr bool DEBUG_MODE = false;
  static constexpr bool USE_LIBRARY = true;
  // Frame-rate compensation: frames per second / 30 (1 at 30, 2 at 60).
  static int FPS_C;
  static std::function<void()> backKeyListener;
  static std::function<void()> resumeEventListener;
  // The race's tap for the desktop keys (space bar, up arrow); empty outside a run.
  static std::function<void()> tapKeyListener;
  // The race's pause for a gamepad's Start; empty outside a run.
  static std::function<void()> pauseKeyListener;

  static bool isAndroid();
  static bool isIOS();
  static bool isSimulator();
  static void exit();

  static std::string separeteNumberWithComma(long long n);
  static int lineNum(const std::string& text, char sep);
  static std::vector<std::string> split(const std::string& text, char sep);

  // Sets FPS_C from the frame rate in force (called once at start-up).
  static void initFrameRate(int fps);
};
