#pragma once
// The gold pot's rules behind its dialogs: the pot as they show it (the pot
// in play is progress/GoldPot.h), how the damage dialog's five hits add up,
// and the prize of a broken pot. The race end records a result with its run.
#include <string>
#include <vector>

namespace GoldPot {

struct Pot {
  int hp = 10;
  int imageId = 1;
  int level = 1;       // shown on the badge, unless extra
  bool extra = false;  // the pot that follows level 9
};
// The pot of the saved level, or the extra pot.
Pot current();

struct Result {
  bool isBroken = false;
  std::string prizeType;  // "costume", "life", "gem" when broken
  int prizeValue = 0;
};

inline constexpr int HITS = 5;
inline constexpr double HIT_MS = 400;

// The damage shown after each hit, from saved damage with this run's damage
// added in fifths; the fifth is exactly saved + run. It stops at the hit
// that reaches hp, held at hp (the pot breaks there).
std::vector<double> hitSequence(int savedDamage, int runDamage, int hp);

// The broken pot's prize: the level's, or a random one of the extra pot's.
Result prizeFor(const Pot& pot);

}  // namespace GoldPot
