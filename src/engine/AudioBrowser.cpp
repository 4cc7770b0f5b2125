// Sound on SDL2_mixer in the browser: one thread, no streaming decoder.
// Effects come decoded whole from the page's data; music files sit beside
// the page and are fetched when first played, then decoded whole. The
// mixer's callbacks run between frames here; finished channels are still
// queued and handed to the game in pumpEvents.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/Audio.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Display.h"
#include "engine/Platform.h"

namespace engine::audio {

struct Sound {
  Mix_Chunk* chunk = nullptr;
  std::string path;
  bool fetching = false;  // in the browser: its file is on its way
  ~Sound();
};

namespace {
constexpr int CHANNELS = 16;
constexpr int MAX_CHANNELS = 64;

bool g_initialized = false;
bool g_ownsSubsystem = false;
int g_reserved = 0;
int g_reserveWanted = 0;  // asked for before the device was open
float g_master = 1.0f;
int g_frequency = MIX_DEFAULT_FREQUENCY;
Uint16 g_format = MIX_DEFAULT_FORMAT;
int g_outChannels = 2;
// Every live sound, freed at shutdown. Never destroyed itself, so a sound
// held by some other static can still be let go at exit.
std::vector<Sound*>& liveSounds() {
  static auto* sounds = new std::vector<Sound*>;
  return *sounds;
}
ChannelFinished g_listener;
std::function<void(const TapEvent&)> g_tap;

void tap(TapEvent::Op op, int channel, const SoundPtr& s = nullptr, int loops = 0) {
  if (!g_tap || channel < 0) return;
  TapEvent e;
  e.op = op;
  e.channel = channel;
  e.sound = s;
  e.loops = loops;
  g_tap(e);
}

// Plays on a channel that come from playEvent report no finish.
std::atomic<bool> g_eventPlay[MAX_CHANNELS];
// Volumes as set per channel; the master scales them, except for event
// sounds, which keep their own level (the system's, on a phone).
float g_channelVolume[MAX_CHANNELS];

std::mutex g_queueMutex;
std::vector<int> g_finished;

// A play asked of a sound whose file has not arrived yet (music in the
// browser is fetched when first played). The channel counts as playing, and
// the play starts when the file is here unless stopped first.
struct Waiting {
  std::weak_ptr<Sound> sound;
  int loops = 0;
  bool paused = false;
};
std::optional<Waiting> g_waiting[MAX_CHANNELS];

bool waiting(int channel) {
  if (channel < 0 || channel >= MAX_CHANNELS || !g_waiting[channel]) return false;
  if (g_waiting[channel]->sound.expired()) g_waiting[channel].reset();  // its sound is gone
  return g_waiting[channel].has_value();
}

#ifdef __EMSCRIPTEN__
// Sounds still to fetch, by path: the fetch outlives no sound.
std::map<std::string, std::weak_ptr<Sound>> g_fetches;

void arrived(void* arg, void* data, int size) {
  std::unique_ptr<std::string> path(static_cast<std::string*>(arg));
  auto it = g_fetches.find(*path);
  if (it == g_fetches.end()) return;
  SoundPtr s = it->second.lock();
  g_fetches.erase(it);
  if (!s || !g_initialized) return;
  s->fetching = false;
  s->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, size), 1);
  if (!s->chunk) std::fprintf(stderr, "audio: cannot decode %s: %s\n", path->c_str(), Mix_GetError());
  for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
    if (!g_waiting[ch] || g_waiting[ch]->sound.lock() != s) continue;
    const Waiting w = *g_waiting[ch];
    g_waiting[ch].reset();
    if (!s->chunk) continue;
    Mix_PlayChannel(ch, s->chunk, w.loops);
    if (w.paused) Mix_Pause(ch);
  }
}

void failed(void* arg) {
  std::unique_ptr<std::string> path(static_cast<std::string*>(arg));
  std::fprintf(stderr, "audio: cannot fetch %s\n", path->c_str());
  g_fetches.erase(*path);
  for (auto& w : g_waiting)
    if (w && w->sound.expired()) w.reset();
}

void fetch(const SoundPtr& s) {
  if (!s->fetching || g_fetches.count(s->path)) return;
  g_fetches[s->path] = s;
  emscripten_async_wget_data(s->path.c_str(), new std::string(s->path), arrived, failed);
}
#endif

void onChannelFinished(int channel) {  // audio thread (or inside a mixer call)
  if (channel >= 0 && channel < MAX_CHANNELS && g_eventPlay[channel].load()) return;
  std::lock_guard<std::mutex> lock(g_queueMutex);
  g_finished.push_back(channel);
}

bool validChannel(int channel) {
  return g_initialized && channel >= 0 && channel < channelCount();
}

float effective(int channel) {
  return g_channelVolume[channel] * (g_eventPlay[channel].load() ? 1.0f : g_master);
}

void applyVolume(int channel) {
  Mix_Volume(channel, static_cast<int>(effective(channel) * MIX_MAX_VOLUME + 0.5f));
}

// The first free channel off the reserved ones, as the mixer itself would pick.
int freeChannel() {
  int count = channelCount();
  for (int ch = g_reserved; ch < count; ++ch)
    if (!Mix_Playing(ch) && !waiting(ch)) return ch;
  return -1;
}

bool openDevice(const char* driver) {
  // Over SDL_AUDIODRIVER too: a headless run must never reach a real device.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // later opens may use a real device again
  if (!up) return false;
  if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

std::string resolve(const std::string& relativePath) {
  if (!relativePath.empty() && relativePath[0] == '/') return relativePath;
  const std::string& root = assetRoot();
  if (root.empty()) return relativePath;
  return root.back() == '/' ? root + relativePath : root + "/" + relativePath;
}
}  // namespace

Sound::~Sound() {
  auto& live = liveSounds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (chunk && g_initialized) Mix_FreeChunk(chunk);  // halts channels still playing it
}

bool init(bool headless) {
  if (g_initialized) return true;
  bool ok = headless ? openDevice("dummy") : openDevice(nullptr);
  if (!ok && !headless) {
    std::fprintf(stderr, "audio: no device (%s); playing silently\n", SDL_GetError());
    ok = openDevice("dummy");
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
  g_initialized = true;
  g_reserved = 0;
  if (g_reserveWanted > 0) reserveChannels(g_reserveWanted);
  setMasterVolume(g_master);
  return true;
}

void shutdown() {
  if (!g_initialized) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (auto& w : g_waiting) w.reset();
  for (Sound* s : liveSounds()) {
    if (s->chunk) Mix_FreeChunk(s->chunk);
    s->chunk = nullptr;  // sounds still held elsewhere become silent
  }
  Mix_CloseAudio();
  Mix_Quit();
  if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_ownsSubsystem = false;
  g_initialized = false;
  g_reserved = 0;
  std::lock_guard<std::mutex> lock(g_queueMutex);
  g_finished.clear();
}

bool isInitialized() {
  return g_initialized;
}

SoundPtr loadSound(const std::string& relativePath) {
  if (!g_initialized) {
    std::fprintf(stderr, "audio: not loading %s, sound is off\n", relativePath.c_str());
    return nullptr;
  }
  std::string path = resolve(relativePath);
#ifdef __EMSCRIPTEN__
  // Not in the page's data: the file sits beside the page, fetched when
  // first played (the music, kept out of the first download).
  if (!fileExists(path)) {
    auto s = std::make_shared<Sound>();
    s->path = relativePath;
    s->fetching = true;
    liveSounds().push_back(s.get());
    return s;
  }
#endif
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    std::fprintf(stderr, "audio: cannot load %s: %s\n", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto s = std::make_shared<Sound>();
  s->chunk = chunk;
  s->path = relativePath;
  liveSounds().push_back(s.get());
  return s;
}

// No background decoder and no streams in the browser: a sound loads (or,
// for music, is fetched) as loadSound does.
struct StreamReader {};

SoundPtr loadSoundInBackground(const std::string& relativePath) {
  return loadSound(relativePath);
}
SoundPtr openMusic(const std::string& relativePath) {
  return loadSound(relativePath);
}
bool isStreamed(const SoundPtr&) {
  return false;
}
void waitForBackgroundDecoding() {}
size_t decodedBytes() {
  size_t n = 0;
  for (const Sound* s : liveSounds())
    if (s->chunk) n += s->chunk->alen;
  return n;
}
std::shared_ptr<StreamReader> readStream(const SoundPtr&) {
  return nullptr;
}
int readStreamBytes(StreamReader&, void*, int) {
  return 0;
}

double durationMs(const SoundPtr& s) {
  if (!s || !s->chunk || !g_initialized) return 0;
  int bytesPerSample = SDL_AUDIO_BITSIZE(g_format) / 8;
  double frameBytes = static_cast<double>(bytesPerSample) * g_outChannels;
  if (frameBytes <= 0 || g_frequency <= 0) return 0;
  return static_cast<double>(s->chunk->alen) / frameBytes / g_frequency * 1000.0;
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

int play(const SoundPtr& s, int channel, int loops) {
  if (!g_initialized || !s || (!s->chunk && !s->fetching)) return -1;
  if (channel >= channelCount()) return -1;
  if (channel < 0) channel = freeChannel();
  if (channel < 0) return -1;  // every free channel is busy
  g_eventPlay[channel] = false;
  applyVolume(channel);
  if (!s->chunk) {
    Mix_HaltChannel(channel);
    g_waiting[channel] = Waiting{s, loops < 0 ? -1 : loops, false};
#ifdef __EMSCRIPTEN__
    fetch(s);
#endif
    tap(TapEvent::Op::Play, channel, s, loops < 0 ? -1 : loops);
    return channel;
  }
  g_waiting[channel].reset();
  const int played = Mix_PlayChannel(channel, s->chunk, loops < 0 ? -1 : loops);
  tap(TapEvent::Op::Play, played, s, loops < 0 ? -1 : loops);
  return played;
}

void pause(int channel) {
  if (!validChannel(channel)) return;
  if (waiting(channel)) g_waiting[channel]->paused = true;
  Mix_Pause(channel);
  tap(TapEvent::Op::Pause, channel);
}

void resume(int channel) {
  if (!validChannel(channel)) return;
  if (waiting(channel)) g_waiting[channel]->paused = false;
  Mix_Resume(channel);
  tap(TapEvent::Op::Resume, channel);
}

void stop(int channel) {
  if (!validChannel(channel)) return;
  g_waiting[channel].reset();
  Mix_HaltChannel(channel);
  tap(TapEvent::Op::Stop, channel);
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
  return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool isPlaying(int channel) {
  return validChannel(channel) && (Mix_Playing(channel) != 0 || waiting(channel));
}

bool isPaused(int channel) {
  if (!validChannel(channel)) return false;
  if (waiting(channel)) return g_waiting[channel]->paused;
  return Mix_Playing(channel) && Mix_Paused(channel) != 0;
}

void setMasterVolume(float v) {
  g_master = std::clamp(v, 0.0f, 1.0f);
  if (!g_initialized) return;
  for (int ch = 0; ch < channelCount(); ++ch) applyVolume(ch);
}

float masterVolume() {
  return g_master;
}

void playEvent(const SoundPtr& s) {
  if (!g_initialized || !s || !s->chunk) return;
  // Marked before it plays, so its end can never be reported.
  int ch = freeChannel();
  if (ch < 0) return;
  g_eventPlay[ch] = true;
  applyVolume(ch);
  if (Mix_PlayChannel(ch, s->chunk, 0) < 0)
    g_eventPlay[ch] = false;
  else
    tap(TapEvent::Op::Play, ch, s, 0);
}

void setTap(std::function<void(const TapEvent&)> t) {
  g_tap = std::move(t);
}

bool pcm(const SoundPtr& s, const int16_t** data, size_t* sampleFrames) {
  if (!g_initialized || !s || !s->chunk || (g_format != AUDIO_S16SYS) || g_outChannels <= 0) return false;
  *data = reinterpret_cast<const int16_t*>(s->chunk->abuf);
  *sampleFrames = s->chunk->alen / (2 * static_cast<size_t>(g_outChannels));
  return true;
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
