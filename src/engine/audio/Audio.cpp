// Sound on SDL2_mixer. The mixer calls back on its own thread; finished
// channels are queued under a mutex and handed to the game in pumpEvents.
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/render/Display.h"

namespace engine::audio {

using namespace mixer;

struct Sound {
  Mix_Chunk* chunk = nullptr;
  std::string path;  // as asked for
  std::string file;  // resolved
  bool streamed = false;
  double streamMs = 0;  // a stream's length, from its header
  // Decoded by us (background or streamed-then-whole); the chunk points into it.
  std::vector<uint8_t> pcm;
  // Background decoding: pending until the decoder has filled pcm.
  std::mutex m;
  std::condition_variable cv;
  bool pending = false;
  // Not decoded yet, and nobody is decoding it: the first use does.
  bool onDemand = false;
  ~Sound();
};

struct StreamReader {
  std::string file;
  long rate = 0;
  int channels = 0;
  mpg123_handle* mh = nullptr;
  SDL_AudioStream* cvt = nullptr;
  std::vector<unsigned char> buf;
  ~StreamReader() {
    if (mh) {
      mpg123_close(mh);
      mpg123_delete(mh);
    }
    if (cvt) SDL_FreeAudioStream(cvt);
  }
};

namespace {
// Every live sound, freed at shutdown. Never destroyed itself, so a sound
// held by some other static can still be let go at exit.
std::vector<Sound*>& liveSounds() {
  static auto* sounds = new std::vector<Sound*>;
  return *sounds;
}

// The background decoder: one thread, sounds in the order they were asked for.
std::mutex g_workMutex;
std::condition_variable g_workCv;
std::deque<SoundPtr> g_work;
bool g_workerStop = false;
bool g_workerBusy = false;
std::thread g_worker;
std::atomic<size_t> g_decodedBytes{0};
// Set when the decoder is stopped: the sound in hand is dropped half-way
// rather than finished, so a process ends without waiting on it.
std::atomic<bool> g_abandon{false};

void initDecoder() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// An MP3 decoder that hands out the device's format, the encoder's delay
// and padding cut (so a loop closes without a gap).
std::unique_ptr<StreamReader> openReader(const std::string& file) {
  initDecoder();
  auto r = std::make_unique<StreamReader>();
  int err = 0;
  r->mh = mpg123_new(nullptr, &err);
  if (!r->mh) return nullptr;
  mpg123_param(r->mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  if (mpg123_open(r->mh, file.c_str()) != MPG123_OK) return nullptr;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(r->mh, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
  mpg123_format_none(r->mh);
  if (mpg123_format(r->mh, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return nullptr;
  r->cvt = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), g_format,
                              static_cast<Uint8>(g_outChannels), g_frequency);
  if (!r->cvt) return nullptr;
  r->file = file;
  r->rate = rate;
  r->channels = channels;
  r->buf.resize(16384);
  return r;
}

// Fills len bytes, going on from the first sample after the last one.
// Returns the bytes of sound (the rest is silence).
int readInto(StreamReader& r, uint8_t* dst, int len) {
  int got = 0, idle = 0;
  while (got < len) {
    const int avail = SDL_AudioStreamAvailable(r.cvt);
    if (avail > 0) {
      const int n = SDL_AudioStreamGet(r.cvt, dst + got, std::min(avail, len - got));
      if (n <= 0) break;
      got += n;
      continue;
    }
    size_t done = 0;
    const int rc = mpg123_read(r.mh, r.buf.data(), r.buf.size(), &done);
    if (done > 0) {
      SDL_AudioStreamPut(r.cvt, r.buf.data(), static_cast<int>(done));
      idle = 0;
      continue;
    }
    if (rc == MPG123_NEW_FORMAT) continue;
    if (++idle > 3) break;  // nothing comes out: a broken file plays silence
    if (rc == MPG123_DONE) {
      // From the top with a fresh decoder: the next pass is the same samples
      // as the first, as a sound looped whole in memory would be.
      mpg123_close(r.mh);
      if (mpg123_open(r.mh, r.file.c_str()) != MPG123_OK) break;
      mpg123_format_none(r.mh);
      if (mpg123_format(r.mh, r.rate, r.channels, MPG123_ENC_SIGNED_16) != MPG123_OK) break;
      continue;
    }
    if (rc != MPG123_OK) break;
  }
  if (got < len) std::memset(dst + got, g_format == AUDIO_U8 ? 0x80 : 0, static_cast<size_t>(len - got));
  return got;
}

// Whole PCM to the device's format with the mixer's own converter, so a
// sound decoded here matches one the mixer loads itself.
bool convertWhole(SDL_AudioFormat format, Uint8 channels, int rate, const Uint8* data, Uint32 len,
                  std::vector<uint8_t>& out) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, channels, rate, g_format, static_cast<Uint8>(g_outChannels), g_frequency) < 0)
    return false;
  std::vector<uint8_t> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  if (len) std::memcpy(work.data(), data, len);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
  // A copy of the right size: the work buffer is len_mult times too big.
  out.assign(work.begin(), work.begin() + (cvt.needed ? cvt.len_cvt : static_cast<int>(len)));
  return true;
}

// A whole sound in the device's format, on any thread.
bool decodeWhole(const std::string& file, std::vector<uint8_t>& out, const std::atomic<bool>* abandon = nullptr) {
  out.clear();
  if (endsWith(file, ".wav") || endsWith(file, ".WAV")) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &len)) return false;
    const bool ok = convertWhole(spec.format, spec.channels, spec.freq, data, len, out);
    SDL_FreeWAV(data);
    return ok && !out.empty();
  }
  // The MP3 decoded whole at its own rate, then converted in one go.
  initDecoder();
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return false;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  long rate = 0;
  int channels = 0, encoding = 0;
  std::vector<uint8_t> raw;
  bool ok = mpg123_open(mh, file.c_str()) == MPG123_OK &&
            mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK && mpg123_format_none(mh) == MPG123_OK &&
            mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK;
  if (ok) {
    unsigned char block[16384];
    for (int idle = 0; idle < 4;) {
      if (abandon && abandon->load(std::memory_order_relaxed)) {
        ok = false;
        break;
      }
      size_t done = 0;
      const int rc = mpg123_read(mh, block, sizeof block, &done);
      raw.insert(raw.end(), block, block + done);
      if (rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)) break;
      idle = done ? 0 : idle + 1;
    }
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  return ok &&
         convertWhole(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), raw.data(),
                      static_cast<Uint32>(raw.size()), out) &&
         !out.empty();
}

void publish(Sound& s) {
  // The chunk points into our buffer (the mixer does not own it).
  if (!s.chunk && !s.pcm.empty()) {
    s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
    g_decodedBytes += s.pcm.size();
  }
}

// Waits for a background decode of s, then makes its chunk.
void ensureReady(Sound& s) {
  std::unique_lock<std::mutex> lock(s.m);
  s.cv.wait(lock, [&] { return !s.pending; });
  if (s.onDemand) {
    s.onDemand = false;
    if (!decodeWhole(s.file, s.pcm)) std::fprintf(stderr, "audio: cannot decode %s\n", s.file.c_str());
  }
  publish(s);
}

void workerLoop() {
  for (;;) {
    SoundPtr s;
    {
      std::unique_lock<std::mutex> lock(g_workMutex);
      // All decoded: the scratch buffers of the decoding go back to the system.
      if (g_workerBusy && g_work.empty()) malloc_trim(0);
      g_workerBusy = false;
      g_workCv.notify_all();
      g_workCv.wait(lock, [] { return g_workerStop || !g_work.empty(); });
      if (g_workerStop) return;
      s = std::move(g_work.front());
      g_work.pop_front();
      g_workerBusy = true;
    }
    std::vector<uint8_t> pcm;
    if (!decodeWhole(s->file, pcm, &g_abandon) && !g_abandon)
      std::fprintf(stderr, "audio: cannot decode %s\n", s->file.c_str());
    {
      std::lock_guard<std::mutex> lock(s->m);
      s->pcm = std::move(pcm);
      s->pending = false;
    }
    s->cv.notify_all();
  }
}

void stopWorker() {
  {
    std::lock_guard<std::mutex> lock(g_workMutex);
    g_workerStop = true;
    for (auto& s : g_work) {
      std::lock_guard<std::mutex> sl(s->m);
      s->pending = false;  // never decoded: it stays silent
      s->cv.notify_all();
    }
    g_work.clear();
  }
  g_abandon = true;
  g_workCv.notify_all();
  if (g_worker.joinable()) g_worker.join();
  g_workerStop = false;
  g_abandon = false;
}

// A streamed music on its channel: the channel plays a silent loop and this
// effect writes the music over it, so pause, resume, stop and volume are the
// channel's own.
struct Playing {
  std::unique_ptr<StreamReader> reader;
};
void streamEffect(int, void* stream, int len, void* udata) {
  readInto(*static_cast<Playing*>(udata)->reader, static_cast<uint8_t*>(stream), len);
}
void streamDone(int, void* udata) {
  delete static_cast<Playing*>(udata);
}
Mix_Chunk* silentLoop() {
  static std::vector<uint8_t> zeros;
  static Mix_Chunk* chunk = nullptr;
  if (!chunk) {
    zeros.assign(4096, g_format == AUDIO_U8 ? 0x80 : 0);
    chunk = Mix_QuickLoad_RAW(zeros.data(), static_cast<Uint32>(zeros.size()));
  }
  return chunk;
}

}  // namespace

// The desktop decodes or streams a sound as it is played: no play waits.
bool mixer::heldBack(int) {
  return false;
}

Sound::~Sound() {
  auto& live = liveSounds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (chunk && g_initialized) Mix_FreeChunk(chunk);  // halts channels still playing it
  if (!pcm.empty() && chunk) g_decodedBytes -= pcm.size();
}

void shutdown() {
  if (!g_initialized) return;
  stopWorker();
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (Sound* s : liveSounds()) {
    if (s->chunk) Mix_FreeChunk(s->chunk);
    if (s->chunk && !s->pcm.empty()) g_decodedBytes -= s->pcm.size();
    s->chunk = nullptr;  // sounds still held elsewhere become silent
    s->pcm.clear();
    s->pcm.shrink_to_fit();
    s->streamed = false;
  }
  closeDevice();
}

SoundPtr loadSound(const std::string& relativePath) {
  if (!g_initialized) {
    std::fprintf(stderr, "audio: not loading %s, sound is off\n", relativePath.c_str());
    return nullptr;
  }
  std::string path = resolve(relativePath);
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

namespace {
SoundPtr newSound(const std::string& relativePath, const std::string& file) {
  auto s = std::make_shared<Sound>();
  s->path = relativePath;
  s->file = file;
  liveSounds().push_back(s.get());
  return s;
}
bool readable(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}
}  // namespace

SoundPtr loadSoundInBackground(const std::string& relativePath) {
  if (!g_initialized) {
    std::fprintf(stderr, "audio: not loading %s, sound is off\n", relativePath.c_str());
    return nullptr;
  }
  const std::string file = resolve(relativePath);
  if (!readable(file)) {
    std::fprintf(stderr, "audio: cannot load %s: no such file\n", file.c_str());
    return nullptr;
  }
  auto s = newSound(relativePath, file);
  if (g_onFirstUse) {
    // The same samples as the worker's, decoded only if the run uses them.
    s->onDemand = true;
    return s;
  }
  s->pending = true;
  {
    std::lock_guard<std::mutex> lock(g_workMutex);
    g_work.push_back(s);
    if (!g_worker.joinable()) {
      g_workerBusy = true;
      g_worker = std::thread(workerLoop);
    }
  }
  g_workCv.notify_all();
  return s;
}

SoundPtr openMusic(const std::string& relativePath) {
  if (!g_initialized) {
    std::fprintf(stderr, "audio: not loading %s, sound is off\n", relativePath.c_str());
    return nullptr;
  }
  const std::string file = resolve(relativePath);
  auto r = readable(file) ? openReader(file) : nullptr;
  if (!r) {
    std::fprintf(stderr, "audio: cannot open %s\n", file.c_str());
    return nullptr;
  }
  auto s = newSound(relativePath, file);
  s->streamed = true;
  long rate = 0;
  int channels = 0, encoding = 0;
  const off_t samples = mpg123_length(r->mh);
  if (mpg123_getformat(r->mh, &rate, &channels, &encoding) == MPG123_OK && rate > 0 && samples > 0)
    s->streamMs = static_cast<double>(samples) * 1000.0 / static_cast<double>(rate);
  return s;
}

bool isStreamed(const SoundPtr& s) {
  return s && s->streamed;
}

void waitForBackgroundDecoding() {
  std::unique_lock<std::mutex> lock(g_workMutex);
  g_workCv.wait(lock, [] { return g_work.empty() && !g_workerBusy; });
}

size_t decodedBytes() {
  return g_decodedBytes.load();
}

std::shared_ptr<StreamReader> readStream(const SoundPtr& s) {
  if (!g_initialized || !s || !s->streamed) return nullptr;
  return openReader(s->file);
}

int readStreamBytes(StreamReader& r, void* out, int len) {
  return readInto(r, static_cast<uint8_t*>(out), len);
}

double durationMs(const SoundPtr& s) {
  if (!s || !g_initialized) return 0;
  if (s->streamed && !s->chunk) return s->streamMs;
  ensureReady(*s);
  if (!s->chunk) return 0;
  int bytesPerSample = SDL_AUDIO_BITSIZE(g_format) / 8;
  double frameBytes = static_cast<double>(bytesPerSample) * g_outChannels;
  if (frameBytes <= 0 || g_frequency <= 0) return 0;
  return static_cast<double>(s->chunk->alen) / frameBytes / g_frequency * 1000.0;
}

int play(const SoundPtr& s, int channel, int loops) {
  if (!g_initialized || !s) return -1;
  if (channel >= channelCount()) return -1;
  const bool stream = s->streamed && loops < 0;
  if (s->streamed && !stream && !s->chunk) {
    // A counted play of a streamed sound: decode it whole once.
    if (decodeWhole(s->file, s->pcm)) publish(*s);
  }
  if (!stream) ensureReady(*s);
  if (!stream && !s->chunk) return -1;
  if (channel < 0) channel = freeChannel();
  if (channel < 0) return -1;  // every free channel is busy
  g_eventPlay[channel] = false;
  applyVolume(channel);
  if (!stream) {
    const int played = Mix_PlayChannel(channel, s->chunk, loops < 0 ? -1 : loops);
    tap(TapEvent::Op::Play, played, s, loops < 0 ? -1 : loops);
    return played;
  }
  auto reader = openReader(s->file);
  if (!reader) return -1;
  const int ch = Mix_PlayChannel(channel, silentLoop(), -1);
  if (ch < 0) return -1;
  auto* playing = new Playing{std::move(reader)};
  if (!Mix_RegisterEffect(ch, streamEffect, streamDone, playing)) delete playing;
  tap(TapEvent::Op::Play, ch, s, -1);
  return ch;
}

void pause(int channel) {
  if (!validChannel(channel)) return;
  Mix_Pause(channel);
  tap(TapEvent::Op::Pause, channel);
}

void resume(int channel) {
  if (!validChannel(channel)) return;
  Mix_Resume(channel);
  tap(TapEvent::Op::Resume, channel);
}

void stop(int channel) {
  if (!validChannel(channel)) return;
  Mix_HaltChannel(channel);
  tap(TapEvent::Op::Stop, channel);
}

bool isPlaying(int channel) {
  return validChannel(channel) && Mix_Playing(channel) != 0;
}

bool isPaused(int channel) {
  return validChannel(channel) && Mix_Playing(channel) && Mix_Paused(channel) != 0;
}

void playEvent(const SoundPtr& s) {
  if (!g_initialized || !s) return;
  ensureReady(*s);
  if (!s->chunk) return;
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
  if (!g_initialized || !s || (g_format != AUDIO_S16SYS) || g_outChannels <= 0) return false;
  // A video mixes whole samples: a streamed track is decoded whole for it.
  if (s->streamed && !s->chunk && decodeWhole(s->file, s->pcm)) publish(*s);
  ensureReady(*s);
  if (!s->chunk) return false;
  *data = reinterpret_cast<const int16_t*>(s->chunk->abuf);
  *sampleFrames = s->chunk->alen / (2 * static_cast<size_t>(g_outChannels));
  return true;
}

}  // namespace engine::audio
