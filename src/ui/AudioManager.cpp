/*
 * Plays music in two numbered slots and sound effects by key, through a replaceable backend.
 * init() loads each sound under its path, and the play functions build the same path to find it
 * again. The state in uiState().sound remembers which channel each slot and each effect last got,
 * which is what pausing, resuming and stopping work from. On Android a group of short effects goes
 * out as event sounds instead, outside this tracking.
 */
#include "ui/AudioManager.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "ui/UiState.h"

namespace AudioManager {
namespace {

// The engine's mixer, with the sounds kept by path. Effects decode on the
// background decoder and music streams, so loading returns at once.
class EngineBackend : public Backend {
 public:
  void reserveChannels(int n) override { engine::audio::reserveChannels(n); }
  bool load(const std::string& path) override { return keep(path, engine::audio::loadSoundInBackground(path)); }
  bool loadMusic(const std::string& path) override { return keep(path, engine::audio::openMusic(path)); }
  bool keep(const std::string& path, engine::audio::SoundPtr s) {
    // A failed load stores nothing, so a sound already kept under this path stays.
    if (!s) return false;
    sounds_[path] = std::move(s);
    return true;
  }
  int play(const std::string& path, int channel, int loops) override {
    auto it = sounds_.find(path);
    // A path that was never loaded gives -1, which playBGM and playSE take as not started.
    return it == sounds_.end() ? -1 : engine::audio::play(it->second, channel, loops);
  }
  void playEvent(const std::string& path) override {
    auto it = sounds_.find(path);
    if (it != sounds_.end()) engine::audio::playEvent(it->second);
  }
  void pause(int c) override { engine::audio::pause(c); }
  void resume(int c) override { engine::audio::resume(c); }
  void stop(int c) override { engine::audio::stop(c); }
  bool isPlaying(int c) override { return engine::audio::isPlaying(c); }
  bool isPaused(int c) override { return engine::audio::isPaused(c); }
  void setMasterVolume(float v) override { engine::audio::setMasterVolume(v); }
  void setChannelFinishedListener(std::function<void(int)> fn) override {
    engine::audio::setChannelFinishedListener(std::move(fn));
  }

 private:
  std::map<std::string, engine::audio::SoundPtr> sounds_;
};

constexpr int kSlots = 2;
constexpr int kEventSoundCount = 9;

UiState::Sound& st() {
  return uiState().sound;
}
std::shared_ptr<Backend>& backendSlot() {
  return st().backend;
}

// Returns an iterator into tracked, with at most one entry per key; it must not be used after the
// list changes.
auto findTracked(const std::string& key) {
  return std::find_if(st().tracked.begin(), st().tracked.end(), [&](const auto& e) { return e.first == key; });
}

// Made on first use, so a backend set beforehand is the one used; after setBackend(nullptr) the
// next call makes a fresh one with no sounds loaded.
Backend& backend() {
  auto& b = backendSlot();
  if (!b) b = std::make_shared<EngineBackend>();
  return *b;
}

bool validSlot(int slot) {
  return slot >= 1 && slot <= kSlots;
}
// Slots count from 1 and channels from 0: slots 1 and 2 use channels 0 and 1, the ones init()
// reserves.
int channelForSlot(int slot) {
  return slot - 1;
}

bool usesEventSounds() {
  return engine::platform() == engine::PlatformKind::Android;
}

void onChannelFinished(int channel) {
  // Finished events are delivered a little later; a channel that is busy
  // again belongs to a newer play, so the event is stale.
  if (backend().isPlaying(channel)) return;
  // Only channels of effects with a finite loop count are in withHandler, so music and endless
  // effects stop here and keep their entries.
  if (st().withHandler.erase(channel) == 0) return;
  auto it =
      std::find_if(st().tracked.begin(), st().tracked.end(), [channel](const auto& e) { return e.second == channel; });
  if (it != st().tracked.end()) st().tracked.erase(it);
}

}  // namespace

void setBackend(std::shared_ptr<Backend> b) {
  backendSlot() = std::move(b);
}

namespace {
constexpr const char* MUSIC_KEYS[] = {"title", "pazuno", "pazuno2", "pazuno3", "fever"};
// Order matters: the first kEventSoundCount entries, "jump1" to "cannon", are the event sounds. A
// key inserted among them pushes the last one out of the group.
constexpr const char* SOUND_KEYS[] = {"jump1",    "jump2",  "jump3", "hit",       "start", "lot",  "result",
                                      "jumpramp", "cannon", "crow",  "propeller", "motor", "rock", "donabe"};
}  // namespace

std::span<const char* const> musicKeys() {
  return MUSIC_KEYS;
}

std::span<const char* const> soundKeys() {
  return SOUND_KEYS;
}

bool isEventSound(const std::string& key) {
  const auto keys = soundKeys();
  auto it = std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
  // "cannon" has index 8 and passes; "crow" has index 9 and does not.
  return it != keys.end() && (it - keys.begin()) < kEventSoundCount;
}

std::string musicPath(const std::string& key) {
  return "audios/" + key + ".mp3";
}

// On Android "hit" gives "audios/android/hit.wav" and "crow" gives "audios/android/crow.mp3";
// elsewhere "hit" gives "audios/ios/hit.mp3".
std::string soundPath(const std::string& key) {
  if (usesEventSounds()) return "audios/android/" + key + (isEventSound(key) ? ".wav" : ".mp3");
  return "audios/ios/" + key + ".mp3";
}

// Must run before anything is played, and after setBackend() if a backend is to be replaced, since
// the sounds are loaded into the current one.
void init() {
  Backend& b = backend();
  b.reserveChannels(kSlots);
  for (const auto& key : musicKeys()) b.loadMusic(musicPath(key));
  // Android mixes music and mixed sounds quieter; event sounds keep the
  // system volume.
  if (usesEventSounds()) b.setMasterVolume(0.3f);
  for (const auto& key : soundKeys()) b.load(soundPath(key));
  b.setChannelFinishedListener(onChannelFinished);
}

void playBGM(const std::string& key, int slot) {
  if (!SaveData::isBGMOn() || !validSlot(slot)) return;
  const int ch = backend().play(musicPath(key), channelForSlot(slot), -1);
  // A failed start leaves the slot's channel and the current slot as they were.
  if (ch < 0) return;
  st().slotChannel[slot] = ch;
  st().currentSlot = slot;
}

// The channel stays recorded, so resumeBGM can pick the music up again.
void pauseBGM(int slot) {
  if (!validSlot(slot) || st().slotChannel[slot] < 0) return;
  backend().pause(st().slotChannel[slot]);
}

void resumeBGM(int slot) {
  if (!validSlot(slot) || st().slotChannel[slot] < 0) return;
  backend().resume(st().slotChannel[slot]);
  st().currentSlot = slot;
}

void stopBGM(int slot) {
  if (!validSlot(slot) || st().slotChannel[slot] < 0) return;
  backend().stop(st().slotChannel[slot]);
  // With -1 here, pausing, resuming or stopping this slot does nothing until playBGM fills it
  // again.
  st().slotChannel[slot] = -1;
  st().currentSlot = 0;
}

int getCurentBGMTrack() {
  return st().currentSlot;
}

void playSE(const std::string& key, int loops) {
  if (!SaveData::isSEOn()) return;
  const auto& keys = soundKeys();
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) return;
  Backend& b = backend();
  // Event sounds have no channel to track: loops is ignored, and the pause, resume and stop
  // functions below do not reach them.
  if (usesEventSounds() && isEventSound(key)) {
    b.playEvent(soundPath(key));
    return;
  }
  const int ch = b.play(soundPath(key), -1, loops);
  if (ch < 0) return;
  // A finite effect is marked so that onChannelFinished drops its entry. For an endless one the
  // mark is cleared, as the channel may still carry it from an earlier effect.
  if (loops >= 0)
    st().withHandler.insert(ch);
  else
    st().withHandler.erase(ch);
  // Playing a key again moves its entry to the new channel, so only the latest play of that key is
  // tracked.
  auto it = findTracked(key);
  if (it != st().tracked.end())
    it->second = ch;
  else
    st().tracked.emplace_back(key, ch);
}

void puaseAllSE() {
  Backend& b = backend();
  // Only tracked effects are visited, so music in the slots plays on.
  for (const auto& [key, ch] : st().tracked)
    if (b.isPlaying(ch) && !b.isPaused(ch)) b.pause(ch);
}

void resumeAllSE() {
  Backend& b = backend();
  for (const auto& [key, ch] : st().tracked)
    if (b.isPaused(ch)) b.resume(ch);
}

void stopLoopSE(const std::string& key) {
  auto it = findTracked(key);
  if (it == st().tracked.end()) return;
  // Copied out first, because erasing the entry invalidates the iterator.
  const int ch = it->second;
  st().tracked.erase(it);
  if (backend().isPlaying(ch)) {
    // Cleared before the stop, so that the finished event it causes is ignored by
    // onChannelFinished.
    st().withHandler.erase(ch);
    backend().stop(ch);
  }
}

int trackedChannel(const std::string& key) {
  auto it = findTracked(key);
  return it == st().tracked.end() ? -1 : it->second;
}

int slotChannel(int slot) {
  return validSlot(slot) ? st().slotChannel[slot] : -1;
}

}  // namespace AudioManager
