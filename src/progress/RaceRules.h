#pragma once
// What a race reads of the player's state, in one place: a Daily Race rides
// with no held skill whatever the save says, so that the day's seed and the
// taps alone decide how it goes.
#include "core/RunState.h"
#include "progress/SaveData.h"

namespace RaceRules {
inline int skillNo() {
  return runState().isDaily ? 0 : SaveData::getSkillNo();
}
}  // namespace RaceRules
