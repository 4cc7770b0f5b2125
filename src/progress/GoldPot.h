#pragma once
// The gold pot in play, as the save has it: the extra pot once the nine
// levels are broken, else the saved level's.
namespace GoldPot {
int currentHp();
int currentImageId();
}  // namespace GoldPot
