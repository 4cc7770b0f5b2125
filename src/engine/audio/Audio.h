#pragma once
// Sound on SDL2_mixer. Effects are decoded whole into memory (now, or on a
// background thread); music is streamed from its file while it plays, so
// starting the game decodes nothing it does not need yet. Everything plays
// on mixer channels. The channel-finished callback arrives on the game thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine::audio {

struct Sound;
using SoundPtr = std::shared_ptr<Sound>;

// headless: a dummy driver, so loading and channel bookkeeping still work.
bool init(bool headless);
void shutdown();
bool isInitialized();

// Loads "audios/..." relative to the asset root; null (and a message) if missing.
SoundPtr loadSound(const std::string& relativePath);
// The same, decoded on the background decoder: returns at once (null only
// for a missing file); a play that comes before the decoding is done waits
// for that one sound.
SoundPtr loadSoundInBackground(const std::string& relativePath);
// Music: the file is checked now and decoded a little at a time while it
// plays; a looping play runs on from the last sample to the first without
// a gap. A play with a loop count >= 0 decodes it whole first.
SoundPtr openMusic(const std::string& relativePath);
bool isStreamed(const SoundPtr& s);
// Waits for the background decoder to finish everything queued.
void waitForBackgroundDecoding();
// From now on a sound loaded in the background is decoded when it is first
// played or measured (the same samples), not ahead: for a run nobody
// listens to, which uses few of the sounds it loads.
void decodeOnFirstUse(bool on);
// Bytes of decoded sound held in memory (whole sounds; a stream's buffers
// are not counted).
size_t decodedBytes();
// A streamed sound's output in the device format, read as a playing
// channel would (tests check the loop seam). Null for a sound not streamed.
struct StreamReader;
std::shared_ptr<StreamReader> readStream(const SoundPtr& s);
int readStreamBytes(StreamReader& r, void* out, int len);
double durationMs(const SoundPtr& s);

int channelCount();
// Channels below this number are kept off the free pool (the music slots).
void reserveChannels(int n);
// Plays on a channel (-1: any free unreserved one); loops 0 once, -1 forever.
// Returns the channel or -1.
int play(const SoundPtr& s, int channel, int loops);
void pause(int channel);
void resume(int channel);
void stop(int channel);
void setVolume(int channel, float v);  // 0..1
float volume(int channel);             // as set
// What the channel plays at: its volume times the master, except for event
// sounds, which the master leaves alone. The master bus (MasterBus) then
// takes every channel down by its headroom and limits the sum.
float effectiveVolume(int channel);
bool isPlaying(int channel);  // playing or paused
bool isPaused(int channel);
void setMasterVolume(float v);
float masterVolume();
// Fire-and-forget short sound on a free channel: no loop, no finished
// event, not scaled by the master volume.
void playEvent(const SoundPtr& s);

using ChannelFinished = std::function<void(int channel)>;
void setChannelFinishedListener(ChannelFinished fn);
// Delivers queued channel-finished events; the frame loop calls it.
void pumpEvents();

// For a video of a run: every play, pause, resume and stop as the game asks
// for it, with the channel it lands on, so the sound can be mixed again on
// game time rather than the sound card's.
struct TapEvent {
  enum class Op { Play, Pause, Resume, Stop };
  Op op = Op::Play;
  int channel = -1;
  SoundPtr sound;  // play
  int loops = 0;   // play: 0 once, -1 for ever, n: n more times
};
void setTap(std::function<void(const TapEvent&)> tap);
// A sound's samples as the mixer holds them: 16-bit, outputChannels()
// interleaved, at outputRate(). False when the mixer uses another format.
bool pcm(const SoundPtr& s, const int16_t** data, size_t* sampleFrames);
int outputRate();
int outputChannels();
// What the device is given, after the master bus: 16-bit interleaved
// frames. Called on the audio thread; null stops it.
void setCapture(std::function<void(const int16_t* samples, size_t frames, int channels)> fn);

}  // namespace engine::audio
