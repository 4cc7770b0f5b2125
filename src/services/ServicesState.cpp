/*
 * Builds the services' shared state and, on destruction, removes a replay layer that is still on
 * display.
 */
#include "services/ServicesState.h"

#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "ui/ReplayView.h"

ServicesState::ServicesState() = default;
ServicesState::~ServicesState() {
  if (recorder.viewLayer && !recorder.viewLayer->isRemoved()) recorder.viewLayer->removeSelf();
}
