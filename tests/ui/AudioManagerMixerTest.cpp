// The audio manager on the real mixer (dummy driver) with the generated
// sounds: music sits on its slot's channel, effects on free ones.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "support/UiFixture.h"
#include "ui/AudioManager.h"

namespace {

class AudioManagerMixerTest : public UiFixture {
 protected:
  // A skip returns from here before the mixer is initialised. GoogleTest then leaves out the test
  // body but still runs TearDown(), so shutdown() is also reached when init() was not.
  void SetUp() override {
    UiFixture::SetUp();
    if (!engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/audios/title.mp3") ||
        !engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/audios/ios/motor.mp3"))
      GTEST_SKIP() << "generated sounds not built yet";
    ASSERT_TRUE(engine::audio::init(true));
    SaveData::init();
    AudioManager::init();
  }
  void TearDown() override {
    engine::audio::shutdown();
    UiFixture::TearDown();
  }
};

// Follows one music track and one looping effect through play, pause, resume and stop, asking the
// engine itself for each channel's state.
TEST_F(AudioManagerMixerTest, MusicAndLoopingEffectsPlayPauseAndStop) {
  AudioManager::playBGM("title");
  const int music = AudioManager::slotChannel(1);
  ASSERT_GE(music, 0);
  EXPECT_TRUE(engine::audio::isPlaying(music));

  // A loop count of -1 repeats the sound until it is stopped, so the motor cannot run out between
  // the checks below.
  AudioManager::playSE("motor", -1);
  const int motor = AudioManager::trackedChannel("motor");
  ASSERT_GE(motor, 0);
  EXPECT_NE(motor, music);
  EXPECT_GE(motor, 2);  // the two music channels stay off the free pool

  AudioManager::puaseAllSE();
  AudioManager::pauseBGM(AudioManager::getCurentBGMTrack());
  EXPECT_TRUE(engine::audio::isPaused(motor));
  EXPECT_TRUE(engine::audio::isPaused(music));
  AudioManager::resumeAllSE();
  // Pausing must leave the current slot number in place, because it is asked for again here to
  // find what to resume. Were it 0 by now, slot 1 would not be the one resumed.
  AudioManager::resumeBGM(AudioManager::getCurentBGMTrack());
  EXPECT_FALSE(engine::audio::isPaused(motor));
  EXPECT_FALSE(engine::audio::isPaused(music));

  AudioManager::stopLoopSE("motor");
  EXPECT_FALSE(engine::audio::isPlaying(motor));
  AudioManager::stopBGM();
  EXPECT_FALSE(engine::audio::isPlaying(music));
  // Slot 0 means that no music is current.
  EXPECT_EQ(AudioManager::getCurentBGMTrack(), 0);
}

}  // namespace
