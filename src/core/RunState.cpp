/*
 * Sets up the shared run state for a Daily Race.
 */
#include "core/RunState.h"

#include "core/CoreState.h"
#include "core/DailySeed.h"

RunState& runState() {
  return coreState().run;
}

void RunState::initDaily(const std::string& date, uint64_t seed) {
  // Must come first, as it would clear the fields set below.
  reset();
  isDaily = true;
  raceSeed = seed;
  dailyDate = date;
}

void RunState::initToday(int64_t now) {
  const std::string date = DailySeed::utcDate(now);
  initDaily(date, DailySeed::seedFor(date));
}
