#pragma once
// Fills the slots of core/ServiceHooks.h with the real services. Called once
// by the application before the save data is first read, and by the tests.
#include <memory>
#include <string>

class LocalGameService;

namespace ServiceWiring {
void install();

// Desktop and the browser: makes our own game service over the documents
// folder, has it toast each unlock, reads its files (unlocking what the
// save proves) and hands it to GameService. Call after the save is loaded
// and the toast layer made. The report lists the unlocks of this process
// ("achievements_unlocked").
std::shared_ptr<LocalGameService> installLocalGameService();

// The toast's text for an unlock.
std::string unlockToastText(const std::string& key);
}  // namespace ServiceWiring
