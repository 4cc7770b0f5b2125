#pragma once
// Folders a run makes for itself in the temporary folder (a replay's
// documents, a verified race's save) and removes at its end. A process killed
// first (SIGKILL) cannot: each folder names its owner's process id in a file
// "owner", and the next start of that kind sweeps the folders of dead owners,
// as the save's stale temporaries go at load.
#include <string>

namespace engine::runner {

// PREFIX and six characters in the temporary folder, owned by this process;
// empty when it cannot be made.
std::string makeOwnedTempFolder(const std::string& prefix);
// Removes the PREFIX folders in tempFolder whose owner is dead (or that
// name none and are over a minute old). Returns how many went.
int sweepDeadOwnedFolders(const std::string& tempFolder, const std::string& prefix);

}  // namespace engine::runner
