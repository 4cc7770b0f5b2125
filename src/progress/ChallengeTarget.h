#pragma once
// The challenge's target score as the save keeps it.
namespace ChallengeTarget {

// Start-up rule: a target equal to the best score is raised (to 25000 when
// below it, else best + 8%) and saved. Returns true when it changed.
bool repairTarget();

}  // namespace ChallengeTarget
