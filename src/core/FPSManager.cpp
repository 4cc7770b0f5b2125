/*
 * Keeps the rate read at launch in coreState() and sends changes to the file alone, so init has to
 * run before the other calls can see a rate.
 */
#include "core/FPSManager.h"

#include <string>

#include "core/CoreState.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

namespace FPSManager {

void init() {
  std::optional<int>& current = coreState().frameRateSetting;
  if (!canChangeFPS()) {
    current = 60;
    return;
  }
  const std::string path = engine::documentsPath(FILE_NAME);
  if (!engine::fileExists(path)) {
    engine::writeFileAtomic(path, "60");
    current = 60;
    return;
  }
  current = engine::frameRateSettingFromFile(path);
}

bool canChangeFPS() {
  return SystemUtility::isAndroid() || SystemUtility::isSimulator();
}

std::optional<int> getCurrentFPS() {
  return coreState().frameRateSetting;
}

void changeFPS() {
  if (!canChangeFPS()) return;
  // The stored rate stays as it was, so repeated calls write the same value; an unset one writes
  // "60".
  engine::writeFileAtomic(engine::documentsPath(FILE_NAME), getCurrentFPS() == 60 ? "30" : "60");
}

}  // namespace FPSManager
