#include "core/ChallengeList.h"

#include <array>
#include <cstdio>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"

namespace ChallengeList {
namespace {
constexpr int kSize = 25;
std::array<Challenge, kSize> g_entries;

int wrap(int n) {
  return ((n - 1) % kSize + kSize) % kSize + 1;
}
}  // namespace

void init() {
  for (int n = 1; n <= kSize; ++n) {
    Challenge& c = g_entries[n - 1];
    c.number = n;
    c.name = MultiLanguage::get("challenge_name_" + std::to_string(n));
    char file[32];
    std::snprintf(file, sizeof file, "challenge_%02d.png", n);
    c.image = file;
  }
}

int size() {
  return kSize;
}

const Challenge& getData(int n) {
  return g_entries[wrap(n) - 1];
}

int next(int n) {
  return wrap(n + 1);
}

}  // namespace ChallengeList
