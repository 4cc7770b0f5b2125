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
#include "engine/AudioMixer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Display.h"
#include "engine/Platform.h"

namespace engine::audio {

using namespace mixer;

struct Sound {
  Mix_Chunk* chunk = nullptr;
  std::string path;
  bool fetching = false;  // in the browser: its file is on its way
  ~Sound();
};

namespace {
// Every live sound, freed at shutdown. Never destroyed itself, so a sound
// held by some other static can still be let go at exit.
std::vector<Sound*>& liveSounds() {
  static auto* sounds = new std::vector<Sound*>;
  return *sounds;
}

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

}  // namespace

bool mixer::heldBack(int channel) {
  return waiting(channel);
}

Sound::~Sound() {
  auto& live = liveSounds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (chunk && g_initialized) Mix_FreeChunk(chunk);  // halts channels still playing it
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
  closeDevice();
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

bool isPlaying(int channel) {
  return validChannel(channel) && (Mix_Playing(channel) != 0 || waiting(channel));
}

bool isPaused(int channel) {
  if (!validChannel(channel)) return false;
  if (waiting(channel)) return g_waiting[channel]->paused;
  return Mix_Playing(channel) && Mix_Paused(channel) != 0;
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

bool pcm(const SoundPtr& s, const int16_t** data, size_t* sampleFrames) {
  if (!g_initialized || !s || !s->chunk || (g_format != AUDIO_S16SYS) || g_outChannels <= 0) return false;
  *data = reinterpret_cast<const int16_t*>(s->chunk->abuf);
  *sampleFrames = s->chunk->alen / (2 * static_cast<size_t>(g_outChannels));
  return true;
}

}  // namespace engine::audio
