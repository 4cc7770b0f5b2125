/*
 * Keeps the installed bridge in servicesState() and gives it out only while isAvailable() holds,
 * so callers need to test just one pointer.
 */
#include "services/NativeBridge.h"

#include "core/SystemUtility.h"
#include "services/ServicesState.h"

namespace services {
namespace {
std::shared_ptr<NativeBridge>& slot() {
  return servicesState().bridge;
}
}  // namespace

void setBridge(std::shared_ptr<NativeBridge> b) {
  slot() = std::move(b);
}

bool isAvailable() {
  return SystemUtility::USE_LIBRARY && !SystemUtility::isSimulator() && slot() != nullptr;
}

// The shared slot keeps ownership; callers fetch this pointer again for each use.
NativeBridge* bridge() {
  return isAvailable() ? slot().get() : nullptr;
}

}  // namespace services
