/*
 * Compares the saved challenge target with the best score and moves it when they are equal.
 */
#include "progress/ChallengeTarget.h"

#include <cstdint>

#include "core/GameConst.h"
#include "progress/SaveData.h"

namespace ChallengeTarget {

bool repairTarget() {
  const int64_t target = SaveData::getChallengeTargetScore();
  const int64_t best = SaveData::getBestScore();
  if (target != best) return false;
  // A best of 50000 gives 50000 + 4000 = 54000.
  const int64_t raised = target < GameConst::CHARITY_SOCRE ? GameConst::CHARITY_SOCRE : best + best * 8 / 100;
  SaveData::setChallengeTargetScore(raised);
  SaveData::save();
  return true;
}

}  // namespace ChallengeTarget
