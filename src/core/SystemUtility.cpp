#include "core/SystemUtility.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/platform/Platform.h"

int SystemUtility::fpsC() {
  return std::max(1, engine::fps() / 30);
}

bool SystemUtility::isAndroid() {
  return engine::platformName() == "Android";
}
bool SystemUtility::isIOS() {
  return engine::platformName() == "iPhone OS";
}
bool SystemUtility::isSimulator() {
  return engine::environment() == "simulator";
}

// Orderly everywhere: the frame loop ends after this frame, so the save
// written just before is on disk and nothing is torn down mid-callback.
void SystemUtility::exit() {
  engine::requestExit(0);
}

std::string SystemUtility::separeteNumberWithComma(long long n) {
  // Negative numbers never enter the loop, so they keep no separators.
  std::string result;
  while (n >= 1000) {
    std::string digits = std::to_string(n % 1000);
    result = "," + std::string(3 - digits.size(), '0') + digits + result;
    n /= 1000;
  }
  return std::to_string(n) + result;
}

int SystemUtility::lineNum(const std::string& text, char sep) {
  return static_cast<int>(std::count(text.begin(), text.end(), sep)) + 1;
}

std::vector<std::string> SystemUtility::split(const std::string& text, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}
