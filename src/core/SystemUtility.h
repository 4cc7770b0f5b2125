#pragma once
// Platform queries, small text helpers and the frame-rate factor.
#include <functional>
#include <string>
#include <vector>

class SystemUtility {
 public:
  static constexpr bool DEBUG_MODE = false;
  static constexpr bool USE_LIBRARY = true;
  // Frame-rate compensation: frames per second / 30 (1 at 30, 2 at 60),
  // from the one rate the engine read at start.
  static int fpsC();

  static bool isAndroid();
  static bool isIOS();
  static bool isSimulator();
  static void exit();

  static std::string separeteNumberWithComma(long long n);
  static int lineNum(const std::string& text, char sep);
  static std::vector<std::string> split(const std::string& text, char sep);
};
