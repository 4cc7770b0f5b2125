#include "progress/LifeTimer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/GameConst.h"
#include "core/Registries.h"
#include "engine/platform/Platform.h"
#include "progress/Progress.h"
#include "progress/Saturate.h"
#include "progress/SaveData.h"

namespace LifeTimer {
namespace {

Progress::Lives& st() {
  return progress().lives;
}

void notify(const Event& e) {
  // Copy: the listener may replace itself.
  if (auto l = st().listener) l(e);
}

}  // namespace

void start() {
  stop();
  st().timers = std::make_unique<TimerManager>();
  check();
  st().timers->set(
      1000, [](const engine::TimerEvent&) { check(); }, 0);
}

void stop() {
  st().timers.reset();
}

void check() {
  using GameConst::GET_LIFE_TIME;
  using GameConst::MAX_LIFE_NUM;
  const int64_t pointTime = SaveData::getLifeTime();
  const int lives = SaveData::getLife();
  const int64_t now = engine::now();
  if (pointTime == 0) {
    if (lives >= MAX_LIFE_NUM) return;
    // Short of lives with no interval running (a damaged or hand-edited
    // save): without one the lives would never come back, so start it now.
    SaveData::setLifeTime(now);
    SaveData::save();
    notify({"updatedTime", 0});
    return;
  }
  if (lives >= MAX_LIFE_NUM) {
    // Full already (lives were raised elsewhere): the interval simply ends;
    // refilling must never take lives away.
    SaveData::setLifeTime(0);
    SaveData::save();
    notify({"addedLife", 0});
    return;
  }
  if (now < pointTime) {
    // The clock went back past the interval's start: restart the interval
    // now instead of making the player wait out the jump.
    SaveData::setLifeTime(now);
    SaveData::save();
    notify({"updatedTime", 0});
    return;
  }
  const int64_t elapsed = now - pointTime;
  if (elapsed < GET_LIFE_TIME) {
    notify({"updatedTime", 0});
    return;
  }
  int64_t n = elapsed / GET_LIFE_TIME;
  if (lives + n >= MAX_LIFE_NUM) {
    n = MAX_LIFE_NUM - lives;
    SaveData::setLifeTime(0);
  } else {
    SaveData::setLifeTime(pointTime + GET_LIFE_TIME * n);
  }
  SaveData::setLife(lives + static_cast<int>(n));
  st().refilled += static_cast<int>(n);
  SaveData::save();
  notify({"addedLife", static_cast<int>(n)});
}

void useLife(bool write) {
  progress().spendLife(write);
}

int refilledCount() {
  return st().refilled;
}

bool isEnabled() {
  return SaveData::getLifeTime() > 0;
}

void setEventListener(Listener l) {
  st().listener = std::move(l);
}

std::string getString() {
  const int64_t elapsed = saturate::sub64(engine::now(), SaveData::getLifeTime());
  const int64_t left =
      std::clamp<int64_t>(saturate::sub64(GameConst::GET_LIFE_TIME, elapsed), 0, GameConst::GET_LIFE_TIME);
  char buf[32];
  std::snprintf(buf, sizeof buf, "+1 %d:%02d", static_cast<int>(left / 60), static_cast<int>(left % 60));
  return buf;
}

}  // namespace LifeTimer
