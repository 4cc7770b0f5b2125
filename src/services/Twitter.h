#pragma once
// Posting a result to Twitter (Android, through the bridge).
namespace Twitter {
bool isInstalled();
// Saves "capture.png" and hands it to the bridge with the share message;
// the bridge's answer, false without it.
bool send(long long score);
}  // namespace Twitter
