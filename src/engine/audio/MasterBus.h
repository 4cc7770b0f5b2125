#pragma once
// The end of every mix: what the speaker, the browser and an exported video
// get. The sounds are mastered one by one (music -16 LUFS, effects -14), so
// several at once would go over full scale: the bus takes them down by a
// fixed headroom first and then holds the true peak (between the samples
// too) under CEILING_DB with a soft limiter. The limiter looks ahead a
// couple of milliseconds and moves its gain smoothly, so a loud moment is
// turned down rather than cut off.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio {

class MasterBus {
 public:
  // Headroom of the summed channels, applied before the limiter.
  static constexpr float HEADROOM_DB = -5.0f;
  // Where the limiter holds the true peak: under the -1 dBTP rule with room
  // for an encoder's overshoot.
  static constexpr float CEILING_DB = -1.5f;
  // The limiter's look-ahead in sample frames (the delay it adds).
  static constexpr int LOOKAHEAD = 2 * 48 + 8;

  static float headroomGain();

  // `inputGain`: what the bus multiplies its input by; the desktop mixer
  // applies the headroom in the channel volumes (its sum is clipped before
  // the bus sees it), a mix of our own passes headroomGain().
  MasterBus(int channels, float inputGain, float ceilingDb = CEILING_DB);

  // In place, `frames` interleaved frames. The output runs LOOKAHEAD frames
  // behind the input.
  void process(float* samples, size_t frames);
  void process(int16_t* samples, size_t frames);
  // The gain the limiter applied to the last frame put out (1: none).
  float lastGain() const { return lastGain_; }

 private:
  float step(const float* in, float* out);

  int channels_;
  float inputGain_;
  float ceiling_, knee_;
  uint64_t t_ = 0;              // frames taken in
  std::vector<float> x_;        // input history, ring of frames
  std::vector<float> between_;  // peak between frame i and i + 1
  std::vector<float> need_;     // gain each frame needs
  std::vector<uint64_t> minQ_;  // sliding minimum of need_ (indices)
  size_t minHead_ = 0, minTail_ = 0;
  std::vector<double> held_;  // the held, eased need
  double heldSum_ = 0;
  double eased_ = 1.0;
  float lastGain_ = 1.0f;
  std::vector<float> scratch_;
};

}  // namespace engine::audio
