/*
 * Checks the audio manager's bookkeeping against a recording backend: which files it loads, which
 * music slot is current and which channel it remembers for a sound's key. Each test calls
 * AudioManager::init() itself, after the fixture has put the backend in place and after any change
 * of platform, because the files and the volume depend on the platform. Results are read from the
 * mixer's records and from slotChannel() and trackedChannel(), where -1 stands for no channel.
 */
#include <gtest/gtest.h>

#include <map>

#include "progress/SaveData.h"
#include "support/FakeMixer.h"
#include "support/ProgressEnv.h"
#include "ui/AudioManager.h"

namespace {

using testsupport::FakeMixer;

// Keeps a shared handle on the mixer given to the manager, so a test can inspect it and raise
// finished events by hand.
class AudioManagerTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    // Runs after the base set-up has moved the documents folder, so the music and sound switches
    // come from a fresh save and not from an earlier test.
    SaveData::init();
    mixer = std::make_shared<FakeMixer>();
    AudioManager::setBackend(mixer);
  }
  void TearDown() override { ProgressEnv::TearDown(); }
  std::shared_ptr<FakeMixer> mixer;
};

// The order of loading is part of the check. Entries 4 and 5 mark the step from files directly
// under audios to those in the platform's folder, and 18 is the last of the 19.
TEST_F(AudioManagerTest, DesktopLoadsEverySoundFromTheIosFolderAtFullVolume) {
  AudioManager::init();
  EXPECT_EQ(mixer->reserved, 2);
  EXPECT_FLOAT_EQ(mixer->master, 1.0f);
  ASSERT_EQ(mixer->loaded.size(), 19u);
  EXPECT_EQ(mixer->loaded[0], "audios/title.mp3");
  EXPECT_EQ(mixer->loaded[4], "audios/fever.mp3");
  EXPECT_EQ(mixer->loaded[5], "audios/ios/jump1.mp3");
  EXPECT_EQ(mixer->loaded[18], "audios/ios/donabe.mp3");
}

// The file type depends on the key as well as the platform: hit and cannon become wav files while
// crow stays mp3. Music has no platform folder.
TEST_F(AudioManagerTest, AndroidLoadsEventSoundsAsWavAndMixesQuieter) {
  engine::setPlatform(engine::PlatformKind::Android);
  AudioManager::init();
  EXPECT_FLOAT_EQ(mixer->master, 0.3f);
  EXPECT_EQ(AudioManager::soundPath("hit"), "audios/android/hit.wav");
  EXPECT_EQ(AudioManager::soundPath("cannon"), "audios/android/cannon.wav");
  EXPECT_EQ(AudioManager::soundPath("crow"), "audios/android/crow.mp3");
  EXPECT_EQ(AudioManager::musicPath("pazuno2"), "audios/pazuno2.mp3");
}

// The current slot goes 0, 1, 2, 0, 1. Stopping slot 2 does not fall back to the paused slot 1;
// the number stays 0 until slot 1 is resumed, so a caller has to resume the main music itself.
TEST_F(AudioManagerTest, MusicSlotsAndTheCurrentSlot) {
  AudioManager::init();
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 0);
  AudioManager::playBGM("pazuno");
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 1);
  const int main = AudioManager::slotChannel(1);
  EXPECT_EQ(mixer->channels[main].loops, -1);
  // Fever: slot 1 paused, slot 2 plays, then back.
  AudioManager::pauseBGM(1);
  AudioManager::playBGM("fever", 2);
  EXPECT_TRUE(mixer->channels[main].paused);
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 2);
  AudioManager::stopBGM(2);
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 0);
  AudioManager::resumeBGM(1);
  EXPECT_FALSE(mixer->channels[main].paused);
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 1);
}

// Stopping still works with music switched off, which brings the current slot to 0. The refused
// play must then leave it there: setting the slot before checking the switch would give 2.
TEST_F(AudioManagerTest, MusicOffPlaysNothingAndKeepsTheCurrentSlot) {
  AudioManager::init();
  AudioManager::playBGM("title");
  SaveData::setBGMFlg(false);
  AudioManager::stopBGM(1);
  AudioManager::playBGM("pazuno", 2);
  EXPECT_EQ(AudioManager::slotChannel(2), -1);
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 0);
}

// Only slot 1 holds music. Resuming the empty slot 2 is the call most able to do harm, since a
// resume normally makes its slot the current one.
TEST_F(AudioManagerTest, StoppingAnEmptySlotChangesNothing) {
  AudioManager::init();
  AudioManager::playBGM("title");
  AudioManager::stopBGM(2);
  AudioManager::pauseBGM(2);
  AudioManager::resumeBGM(2);
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 1);
}

// These sounds go through playEvent(), which returns no channel, so there is nothing to remember,
// pause or stop later. Playing twice gives two separate events.
TEST_F(AudioManagerTest, AndroidEventSoundsAreNeverTracked) {
  engine::setPlatform(engine::PlatformKind::Android);
  AudioManager::init();
  AudioManager::playSE("hit");
  AudioManager::playSE("hit");
  EXPECT_EQ(mixer->events, (std::vector<std::string>{"audios/android/hit.wav", "audios/android/hit.wav"}));
  EXPECT_EQ(AudioManager::trackedChannel("hit"), -1);
  AudioManager::puaseAllSE();
  for (const auto& [ch, c] : mixer->channels) EXPECT_FALSE(c.paused);
}

// A looping sound keeps its channel and its tracking through pause and resume, until stopLoopSE()
// ends both.
TEST_F(AudioManagerTest, LoopingSoundSurvivesPauseAndStopsOnlyByKey) {
  AudioManager::init();
  AudioManager::playSE("motor", -1);
  const int ch = AudioManager::trackedChannel("motor");
  ASSERT_GE(ch, 0);
  AudioManager::puaseAllSE();
  EXPECT_TRUE(mixer->channels[ch].paused);
  AudioManager::resumeAllSE();
  EXPECT_FALSE(mixer->channels[ch].paused);
  EXPECT_TRUE(mixer->channels[ch].playing);
  // A finished event for a looping play forgets nothing.
  mixer->finished(ch);
  EXPECT_EQ(AudioManager::trackedChannel("motor"), ch);
  AudioManager::stopLoopSE("motor");
  EXPECT_FALSE(mixer->channels[ch].playing);
  EXPECT_EQ(AudioManager::trackedChannel("motor"), -1);
}

// Only the latest play of a key is tracked. If the two plays get channels 2 and 3, the end of 2 no
// longer matches the entry and is ignored, while the end of 3 removes it.
TEST_F(AudioManagerTest, FinishedOneShotIsForgottenAndAReplayReplacesTheChannel) {
  AudioManager::init();
  AudioManager::playSE("jump1");
  const int first = AudioManager::trackedChannel("jump1");
  AudioManager::playSE("jump1");
  const int second = AudioManager::trackedChannel("jump1");
  EXPECT_NE(first, second);
  // The earlier play goes on untracked; its end forgets nothing.
  mixer->finish(first);
  EXPECT_EQ(AudioManager::trackedChannel("jump1"), second);
  mixer->finish(second);
  EXPECT_EQ(AudioManager::trackedChannel("jump1"), -1);
}

// The listener is called directly because finish() would clear the playing flag first. With the
// flag still set, the event is taken as belonging to an earlier sound on that channel, and the
// tracking stays.
TEST_F(AudioManagerTest, StaleFinishForABusyChannelIsIgnored) {
  AudioManager::init();
  AudioManager::playSE("crow");
  const int ch = AudioManager::trackedChannel("crow");
  // The channel ended and was reused before the queued event arrived.
  mixer->channels[ch].playing = true;
  mixer->finished(ch);
  EXPECT_EQ(AudioManager::trackedChannel("crow"), ch);
}

// The switch is looked at when a sound starts, so a loop that is already running goes on until it
// is stopped.
TEST_F(AudioManagerTest, SoundsOffSuppressNewPlaysOnly) {
  AudioManager::init();
  AudioManager::playSE("propeller", -1);
  const int ch = AudioManager::trackedChannel("propeller");
  SaveData::setSEFlg(false);
  AudioManager::playSE("jump2");
  EXPECT_EQ(AudioManager::trackedChannel("jump2"), -1);
  EXPECT_TRUE(mixer->channels[ch].playing);
  AudioManager::playSE("no_such_sound");
  EXPECT_EQ(AudioManager::trackedChannel("no_such_sound"), -1);
}

}  // namespace
