#include "core/RunState.h"

#include "core/CoreState.h"

RunState& runState() {
  return coreState().run;
}
