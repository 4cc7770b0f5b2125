#pragma once
// Music and sound effects by key, under the player's music and sound
// settings. Music plays in two slots (1 the main music, 2 the "fever" music
// that plays while slot 1 is paused); mixed sounds are tracked by key so the
// race can pause, resume and stop them. On Android the short event sounds
// go through the fire-and-forget path and are never tracked.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace AudioManager {

// What the manager needs of the mixer; the engine's audio layer unless a
// test installs its own. Sounds are named by their file path.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void reserveChannels(int n) = 0;
  virtual bool load(const std::string& path) = 0;
  // Music: opened now, decoded while it plays.
  virtual bool loadMusic(const std::string& path) { return load(path); }
  // Channel used, or -1. channel -1 picks a free unreserved one.
  virtual int play(const std::string& path, int channel, int loops) = 0;
  virtual void playEvent(const std::string& path) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void stop(int channel) = 0;
  virtual bool isPlaying(int channel) = 0;  // playing or paused
  virtual bool isPaused(int channel) = 0;
  virtual void setMasterVolume(float v) = 0;
  virtual void setChannelFinishedListener(std::function<void(int)> fn) = 0;
};
// nullptr restores the engine's backend.
void setBackend(std::shared_ptr<Backend> b);

// Music keys and sound keys in table order; the first nine sounds are
// Android event sounds, the rest mixed sounds.
std::span<const char* const> musicKeys();
std::span<const char* const> soundKeys();
bool isEventSound(const std::string& key);
// File of a sound for the platform in force.
std::string musicPath(const std::string& key);
std::string soundPath(const std::string& key);

void init();
void playBGM(const std::string& key, int slot = 1);
void pauseBGM(int slot = 1);
void resumeBGM(int slot = 1);
void stopBGM(int slot = 1);
int getCurentBGMTrack();
void playSE(const std::string& key, int loops = 0);
void puaseAllSE();
void resumeAllSE();
void stopLoopSE(const std::string& key);

// Tracked channel of a sound key, -1 when none (tests, reports).
int trackedChannel(const std::string& key);
// Channel of a music slot, -1 when empty.
int slotChannel(int slot);

}  // namespace AudioManager
