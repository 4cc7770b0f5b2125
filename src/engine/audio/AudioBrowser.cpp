// Sound on SDL2_mixer in the browser: one thread, no streaming decoder.
// Effects come decoded whole from the page's data; music files sit beside
// the page and are fetched when first played, then decoded by the
// browser's own decoder (decodeAudioData, off the page's thread) at the
// mixer's rate and copied into a chunk a second of sound at a time between
// frames, so no track freezes a frame. The mixer's callbacks run between
// frames here; finished channels are still queued and handed to the game
// in pumpEvents.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/Platform.h"
#include "engine/render/Display.h"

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

// The sound of path is here (chunk null when it could not be decoded):
// plays that waited for it start.
void settle(const std::string& path, Mix_Chunk* chunk) {
  auto it = g_fetches.find(path);
  if (it == g_fetches.end()) {
    if (chunk) Mix_FreeChunk(chunk);
    return;
  }
  SoundPtr s = it->second.lock();
  g_fetches.erase(it);
  if (!s || !g_initialized) {
    if (chunk && g_initialized) Mix_FreeChunk(chunk);
    return;
  }
  s->fetching = false;
  s->chunk = chunk;
  if (!s->chunk) std::fprintf(stderr, "audio: cannot decode %s\n", path.c_str());
  for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
    if (!g_waiting[ch] || g_waiting[ch]->sound.lock() != s) continue;
    const Waiting w = *g_waiting[ch];
    g_waiting[ch].reset();
    if (!s->chunk) continue;
    Mix_PlayChannel(ch, s->chunk, w.loops);
    if (w.paused) Mix_Pause(ch);
  }
}

// The old way, for a mixer format the browser's decoder is not copied into:
// SDL_mixer decodes the whole file now, on the page's thread.
void arrived(void* arg, void* data, int size) {
  std::unique_ptr<std::string> path(static_cast<std::string*>(arg));
  settle(*path, Mix_LoadWAV_RW(SDL_RWFromConstMem(data, size), 1));
}

// Fetches url and decodes it with the browser's decoder at rate, into 16-bit
// samples of `channels` interleaved, copied a second of sound a step (one
// step a timer turn, between the game's frames); then hands the buffer
// (malloc'd, the chunk's own from then on) to pedalrush_music_decoded, or
// calls pedalrush_music_failed.
EM_JS(void, pedalrush_decode_music, (const char* url, int rate, int channels, void* key), {
  const where = UTF8ToString(url);
  Module.musicDecodes = (Module.musicDecodes || 0) + 1;
  fetch(where)
      .then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      })
      .then(function(bytes) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        return new Offline(channels, 1, rate).decodeAudioData(bytes);
      })
      .then(function(audio) {
        const frames = audio.length, from = [];
        for (let c = 0; c < channels; c++) from.push(audio.getChannelData(Math.min(c, audio.numberOfChannels - 1)));
        const bytes = frames * channels * 2, ptr = _pedalrush_music_buffer(Math.max(2, bytes));
        if (!ptr) throw new Error('no memory for ' + bytes + ' bytes');
        let at = 0;
        function step() {
          const end = Math.min(frames, at + rate), out = HEAP16, base = ptr >> 1;
          for (; at < end; at++) {
            for (let c = 0; c < channels; c++) {
              const v = from[c][at];
              out[base + at * channels + c] = v >= 1 ? 32767 : v <= -1 ? -32768 : Math.round(v * 32767);
            }
          }
          if (at < frames)
            setTimeout(step, 0);
          else
            _pedalrush_music_decoded(key, ptr, bytes);
        }
        step();
      })
      .catch(function(e) {
        console.warn('audio: cannot decode ' + where + ': ' + e);
        _pedalrush_music_failed(key);
      });
});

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
  if (g_format == AUDIO_S16SYS && g_outChannels > 0 && g_frequency > 0)
    pedalrush_decode_music(s->path.c_str(), g_frequency, g_outChannels, new std::string(s->path));
  else
    emscripten_async_wget_data(s->path.c_str(), new std::string(s->path), arrived, failed);
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" {
// Room for a decoded track's samples (null when there is none).
EMSCRIPTEN_KEEPALIVE void* pedalrush_music_buffer(int bytes) {
  return bytes > 0 ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
}
// The browser decoded a track: its samples become the sound's chunk, which
// owns (and frees) the buffer.
EMSCRIPTEN_KEEPALIVE void pedalrush_music_decoded(void* key, void* samples, int bytes) {
  std::unique_ptr<std::string> path(static_cast<std::string*>(key));
  Mix_Chunk* chunk =
      g_initialized ? Mix_QuickLoad_RAW(static_cast<Uint8*>(samples), static_cast<Uint32>(bytes)) : nullptr;
  if (chunk)
    chunk->allocated = 1;
  else
    std::free(samples);
  settle(*path, chunk);
}
EMSCRIPTEN_KEEPALIVE void pedalrush_music_failed(void* key) {
  failed(key);
}
}
#endif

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
