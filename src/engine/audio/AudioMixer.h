#pragma once
// Private to the sound layer: what the desktop and the browser backends
// share. The mixer device, its channels and their volumes, the tap, and the
// finished channels handed to the game live here; each backend keeps its own
// sounds (how they are loaded, decoded and played) and its shutdown.
#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/MasterBus.h"

namespace engine::audio::mixer {

inline constexpr int CHANNELS = 16;
inline constexpr int MAX_CHANNELS = 64;

extern bool g_initialized;
// Sounds loaded in the background are decoded at their first use instead.
extern bool g_onFirstUse;
extern bool g_ownsSubsystem;
extern int g_reserved;
extern int g_reserveWanted;  // asked for before the device was open
extern float g_master;
extern int g_frequency;
extern Uint16 g_format;
extern int g_outChannels;
extern ChannelFinished g_listener;
extern std::function<void(const TapEvent&)> g_tap;
// Plays on a channel that come from playEvent report no finish.
extern std::atomic<bool> g_eventPlay[MAX_CHANNELS];
// Volumes as set per channel; the master scales them, except for event
// sounds, which keep their own level (the system's, on a phone).
extern float g_channelVolume[MAX_CHANNELS];
// Channels the mixer reported finished, for pumpEvents.
extern std::mutex g_queueMutex;
extern std::vector<int> g_finished;
// The end of the device's mix (headroom is in the channel volumes).
extern std::unique_ptr<MasterBus> g_bus;

void tap(TapEvent::Op op, int channel, const SoundPtr& s = nullptr, int loops = 0);
bool validChannel(int channel);
void applyVolume(int channel);
// The first free channel off the reserved ones, as the mixer itself would pick.
int freeChannel();
// A path under the asset root, or itself when absolute.
std::string resolve(const std::string& relativePath);
// The end of a shutdown, once the backend has let its sounds go.
void closeDevice();

// Each backend's own: whether it holds a play back on this channel (in the
// browser, a file still on its way), which keeps the channel from being free.
bool heldBack(int channel);

}  // namespace engine::audio::mixer
