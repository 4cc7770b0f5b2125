#pragma once
// Posting a result to Facebook (Android, through the bridge).
namespace Facebook {
bool isInstalled();
// Saves "capture.png" and hands it to the bridge; nothing without it.
void send();
}  // namespace Facebook
