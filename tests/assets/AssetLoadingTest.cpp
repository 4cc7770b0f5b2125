// The game's own loaders find every generated file, and fail loudly (images)
// or safely (sounds) on a name that was never made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/GameAssetNames.h"
#include "engine/audio/Audio.h"
#include "engine/render/Display.h"

namespace {

using namespace asset_names;

class GameLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setAssetRoot(PEDALRUSH_BUILD_DIR);
  }
  void TearDown() override { engine::audio::shutdown(); }
};

TEST_F(GameLoaders, ImageSizeKnowsEveryGameImage) {
  for (const auto& name : gameImages()) {
    SCOPED_TRACE(name);
    engine::Vec2 s{};
    ASSERT_NO_THROW(s = engine::imageSize(name));
    EXPECT_GT(s.x, 0);
    EXPECT_GT(s.y, 0);
  }
  // The house-advert pictures fill the screen at full scale.
  EXPECT_EQ(engine::imageSize("tobrel_ad_slimepop.png").x, 640);
  EXPECT_EQ(engine::imageSize("tobrel_ad_slimepop.png").y, 960);
}

TEST_F(GameLoaders, MissingImageThrows) {
  EXPECT_THROW(engine::imageSize("nope.png"), std::runtime_error);
  EXPECT_THROW(engine::imageSize("rider5.png"), std::runtime_error);
}

TEST_F(GameLoaders, EverySoundLoadsWithItsLength) {
  ASSERT_TRUE(engine::audio::init(true));
  for (const auto& file : gameSounds()) {
    SCOPED_TRACE(file);
    engine::audio::SoundPtr s = engine::audio::loadSound(file);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(engine::audio::durationMs(s), 100.0);
  }
  auto title = engine::audio::loadSound("audios/title.mp3");
  EXPECT_GE(engine::audio::durationMs(title), 30000.0);
  EXPECT_LE(engine::audio::durationMs(title), 60000.0);
}

TEST_F(GameLoaders, MissingSoundIsNull) {
  ASSERT_TRUE(engine::audio::init(true));
  EXPECT_EQ(engine::audio::loadSound("audios/nope.mp3"), nullptr);
  // A music key is never an effect: there is no "audios/ios/title.mp3".
  EXPECT_EQ(engine::audio::loadSound("audios/ios/title.mp3"), nullptr);
}

}  // namespace
