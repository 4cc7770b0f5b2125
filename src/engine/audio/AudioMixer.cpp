// The sound both backends share: the mixer device, channels, volumes, the
// tap and the finished channels (see AudioMixer.h).
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/MasterBus.h"
#include "engine/render/Display.h"

namespace engine::audio {

namespace mixer {

bool g_initialized = false;
bool g_onFirstUse = false;
bool g_ownsSubsystem = false;
int g_reserved = 0;
int g_reserveWanted = 0;
float g_master = 1.0f;
int g_frequency = MIX_DEFAULT_FREQUENCY;
Uint16 g_format = MIX_DEFAULT_FORMAT;
int g_outChannels = 2;
ChannelFinished g_listener;
std::function<void(const TapEvent&)> g_tap;
std::atomic<bool> g_eventPlay[MAX_CHANNELS];
float g_channelVolume[MAX_CHANNELS];
std::mutex g_queueMutex;
std::vector<int> g_finished;
std::unique_ptr<MasterBus> g_bus;
std::mutex g_captureMutex;
std::function<void(const int16_t*, size_t, int)> g_capture;

void tap(TapEvent::Op op, int channel, const SoundPtr& s, int loops) {
  if (!g_tap || channel < 0) return;
  TapEvent e;
  e.op = op;
  e.channel = channel;
  e.sound = s;
  e.loops = loops;
  g_tap(e);
}

bool validChannel(int channel) {
  return g_initialized && channel >= 0 && channel < channelCount();
}

namespace {

void onChannelFinished(int channel) {  // audio thread (or inside a mixer call)
  if (channel >= 0 && channel < MAX_CHANNELS && g_eventPlay[channel].load()) return;
  std::lock_guard<std::mutex> lock(g_queueMutex);
  g_finished.push_back(channel);
}

float effective(int channel) {
  return g_channelVolume[channel] * (g_eventPlay[channel].load() ? 1.0f : g_master);
}

// Audio thread: the whole mix, after SDL_mixer has summed the channels
// (already turned down by the bus's headroom in their volumes).
void postMix(void*, Uint8* stream, int len) {
  if (g_bus && g_format == AUDIO_S16SYS) {
    const size_t frames = static_cast<size_t>(len) / (2 * static_cast<size_t>(std::max(1, g_outChannels)));
    auto* samples = reinterpret_cast<int16_t*>(stream);
    g_bus->process(samples, frames);
    std::lock_guard<std::mutex> lock(g_captureMutex);
    if (g_capture) g_capture(samples, frames, g_outChannels);
  }
}

// The dummy device's thread sleeps a whole buffer between mixes, and
// closing the device waits for it: a headless process would spend most of
// its exit there. Its small buffer costs nothing anyone hears.
constexpr int kDeviceChunk = 1024, kHeadlessChunk = 64;

bool openDevice(const char* driver, int chunk) {
  // Over SDL_AUDIODRIVER too: a headless run must never reach a real device.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // later opens may use a real device again
  if (!up) return false;
  if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, chunk, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

void applyVolume(int channel) {
  // The bus's headroom goes into every channel's volume: SDL_mixer clips
  // the sum to 16 bits before the bus sees it.
  const float v = effective(channel) * MasterBus::headroomGain();
  Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
}

int freeChannel() {
  int count = channelCount();
  for (int ch = g_reserved; ch < count; ++ch)
    if (!Mix_Playing(ch) && !heldBack(ch)) return ch;
  return -1;
}

std::string resolve(const std::string& relativePath) {
  if (!relativePath.empty() && relativePath[0] == '/') return relativePath;
  const std::string& root = assetRoot();
  if (root.empty()) return relativePath;
  return root.back() == '/' ? root + relativePath : root + "/" + relativePath;
}

void closeDevice() {
  g_onFirstUse = false;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  g_bus.reset();
  Mix_Quit();
  if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_ownsSubsystem = false;
  g_initialized = false;
  g_reserved = 0;
  std::lock_guard<std::mutex> lock(g_queueMutex);
  g_finished.clear();
}

}  // namespace mixer

using namespace mixer;

// The browser fetches each file when it first plays anyway.
void decodeOnFirstUse(bool on) {
  g_onFirstUse = on;
}

bool init(bool headless) {
  if (g_initialized) return true;
  bool ok = headless ? openDevice("dummy", kHeadlessChunk) : openDevice(nullptr, kDeviceChunk);
  if (!ok && !headless) {
    std::fprintf(stderr, "audio: no device (%s); playing silently\n", SDL_GetError());
    ok = openDevice("dummy", kHeadlessChunk);
  }
  if (!ok) {
    std::fprintf(stderr, "audio: cannot open any device (%s); sound is off\n", Mix_GetError());
    return false;
  }
  g_ownsSubsystem = true;
  // MP3 may come from a decoder library loaded on demand.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    std::fprintf(stderr, "audio: no MP3 decoder (%s)\n", Mix_GetError());
  Mix_QuerySpec(&g_frequency, &g_format, &g_outChannels);
  Mix_AllocateChannels(CHANNELS);  // at most MAX_CHANNELS: the per-channel tables are fixed
  for (auto& f : g_eventPlay) f = false;
  for (auto& v : g_channelVolume) v = 1.0f;
  Mix_ChannelFinished(onChannelFinished);
  if (g_format == AUDIO_S16SYS) {
    g_bus = std::make_unique<MasterBus>(g_outChannels, 1.0f);
    Mix_SetPostMix(postMix, nullptr);
  } else {
    std::fprintf(stderr, "audio: device format %#x has no master bus\n", g_format);
  }
  g_initialized = true;
  g_reserved = 0;
  if (g_reserveWanted > 0) reserveChannels(g_reserveWanted);
  setMasterVolume(g_master);
  return true;
}

bool isInitialized() {
  return g_initialized;
}

int channelCount() {
  return g_initialized ? Mix_AllocateChannels(-1) : 0;
}

void reserveChannels(int n) {
  g_reserveWanted = n;
  if (!g_initialized) return;
  n = std::clamp(n, 0, channelCount() - 1);  // keep at least one free channel
  g_reserved = Mix_ReserveChannels(n);
}

void setVolume(int channel, float v) {
  if (!validChannel(channel)) return;
  g_channelVolume[channel] = std::clamp(v, 0.0f, 1.0f);
  applyVolume(channel);
}

float volume(int channel) {
  if (!validChannel(channel)) return 0;
  return g_channelVolume[channel];
}

float effectiveVolume(int channel) {
  if (!validChannel(channel)) return 0;
  return effective(channel);
}

void setMasterVolume(float v) {
  g_master = std::clamp(v, 0.0f, 1.0f);
  if (!g_initialized) return;
  for (int ch = 0; ch < channelCount(); ++ch) applyVolume(ch);
}

float masterVolume() {
  return g_master;
}

void setCapture(std::function<void(const int16_t*, size_t, int)> fn) {
  std::lock_guard<std::mutex> lock(g_captureMutex);
  g_capture = std::move(fn);
}

void setTap(std::function<void(const TapEvent&)> t) {
  g_tap = std::move(t);
}

int outputRate() {
  return g_frequency;
}
int outputChannels() {
  return g_outChannels;
}

void setChannelFinishedListener(ChannelFinished fn) {
  g_listener = std::move(fn);
}

void pumpEvents() {
  std::vector<int> done;
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (g_finished.empty()) return;
    done.swap(g_finished);
  }
  for (int channel : done) {
    if (!g_listener) continue;
    ChannelFinished fn = g_listener;  // the listener may replace itself
    fn(channel);
  }
}

}  // namespace engine::audio
