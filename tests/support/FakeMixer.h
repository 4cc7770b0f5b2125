/*
 * Stands in for the audio backend with plain containers, so a test can read back paths, loop
 * counts and flags where sound would have played. A play fills a channel's entry, later calls flip
 * its flags, and finish() plays the part of a sound reaching its end. No time passes here, so a
 * channel stays playing until a call or the test itself changes it.
 */
#pragma once
// A mixer that records what it is asked and lets the test finish channels.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/AudioManager.h"

namespace testsupport {

class FakeMixer : public AudioManager::Backend {
 public:
  struct Channel {
    std::string path;
    int loops = 0;
    bool playing = false, paused = false;
  };
  std::map<int, Channel> channels;
  std::vector<std::string> loaded, events;
  std::vector<std::string> played;  // every mixed play, in order
  // Automatic channels start at 2, clear of 0 and 1, and the number only grows: a stopped channel
  // is not handed out again.
  int reserved = 0, nextFree = 2;
  float master = 1;
  std::function<void(int)> finished;

  void reserveChannels(int n) override { reserved = n; }
  bool load(const std::string& path) override {
    loaded.push_back(path);
    return true;
  }
  int play(const std::string& path, int channel, int loops) override {
    played.push_back(path);
    const int ch = channel >= 0 ? channel : nextFree++;
    channels[ch] = {path, loops, true, false};
    return ch;
  }
  void playEvent(const std::string& path) override { events.push_back(path); }
  void pause(int c) override { channels[c].paused = true; }
  void resume(int c) override { channels[c].paused = false; }
  void stop(int c) override { channels[c].playing = channels[c].paused = false; }
  // The count() test comes first because operator[] would add an entry for a channel that was
  // never played.
  bool isPlaying(int c) override { return channels.count(c) && channels[c].playing; }
  bool isPaused(int c) override { return channels.count(c) && channels[c].paused; }
  void setMasterVolume(float v) override { master = v; }
  void setChannelFinishedListener(std::function<void(int)> fn) override { finished = std::move(fn); }

  // The flags are cleared before the listener runs, so a listener that asks isPlaying(c) gets
  // false.
  void finish(int c) {
    channels[c].playing = channels[c].paused = false;
    if (finished) finished(c);
  }
};

}  // namespace testsupport
