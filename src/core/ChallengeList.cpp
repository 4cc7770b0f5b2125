/*
 * Fits a saved challenge number onto the ladder and builds that rival's name and picture file from
 * it.
 */
#include "core/ChallengeList.h"

#include <array>
#include <cstdio>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"

namespace ChallengeList {
namespace {
constexpr int kSize = 25;

// The second % lifts negative remainders: 0 gives -1, then 24, so rival 25.
int wrap(int n) {
  return ((n - 1) % kSize + kSize) % kSize + 1;
}
}  // namespace

int size() {
  return kSize;
}

Challenge getData(int n) {
  Challenge c;
  c.number = wrap(n);
  c.name = MultiLanguage::get("challenge_name_" + std::to_string(c.number));
  char file[32];
  std::snprintf(file, sizeof file, "challenge_%02d.png", c.number);
  c.image = file;
  return c;
}

int next(int n) {
  return wrap(n + 1);
}

}  // namespace ChallengeList
