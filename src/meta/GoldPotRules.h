#pragma once
// The gold pot's rules, apart from the dialogs that show them (the pot in
// play from the save is progress/GoldPot.h): the pot as the dialogs show it, how the gold damage dialog's five hits add
// up, the prize of a broken pot, and what recording a gold result changes in the save data.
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

// Writes a gold result into the save data (the caller saves once, with the
// rest of the run). Broken: pays the prize, clears the damage and moves to
// the next pot (past level 9 the extra pot, which repeats). Not broken:
// adds the run's damage to the saved damage.
void record(const Result& result, int runDamage);

}  // namespace GoldPot
