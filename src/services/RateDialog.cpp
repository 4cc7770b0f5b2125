/*
 * Shows the rating prompt through the bridge and gets the player's answer back to the caller by
 * one of two routes: Android receives the callback itself, while elsewhere it waits in the
 * TobrelPlugin rate slot.
 */
#include "services/RateDialog.h"

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "services/NativeBridge.h"
#include "services/TobrelPlugin.h"

namespace RateDialog {

bool hasStore() {
  return !SystemUtility::isSimulator();
}

void show(std::function<void(const std::string&)> callback) {
  auto* b = services::bridge();
  if (!b) {
    if (callback) callback("later");
    return;
  }
  using MultiLanguage::get;
  if (SystemUtility::isAndroid()) {
    b->showRateDialog(std::move(callback), get("sys_title_rate"), get("sys_message_rate"), get("sys_button_rate_yes"),
                      get("sys_button_rate_no"), get("sys_button_rate_later"));
    return;
  }
  // Stored before the dialog opens, so that the slot is filled whenever the answer is routed; it
  // replaces an earlier callback.
  TobrelPlugin::listeners().rate = std::move(callback);
  b->showRateDialog({}, get("sys_title_rate"), get("sys_message_rate"), get("sys_button_rate_yes"),
                    get("sys_button_rate_no"), get("sys_button_rate_later"));
}

}  // namespace RateDialog
