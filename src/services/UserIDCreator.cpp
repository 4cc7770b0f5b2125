/*
 * Returns JSON so that a text id and the numeric fallback each keep their type.
 */
#include "services/UserIDCreator.h"

#include "engine/platform/Platform.h"
#include "services/NativeBridge.h"

namespace UserIDCreator {

nlohmann::json create() {
  if (auto* b = services::bridge()) return b->createUserID();
  return static_cast<long long>(engine::now());
}

}  // namespace UserIDCreator
