#pragma once
// Small helpers shared by the engine tests.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

namespace enginetest {

// A fresh engine at 60 fps for each test, torn down after it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::initForTests(60); }
  void TearDown() override { engine::resetForTests(); }
};

// Writes a w x h PNG of one colour into the temp folder; returns its full path
// (image names that are full paths load as they are).
inline std::string writePng(const std::string& name, int w, int h, Uint8 r = 255, Uint8 g = 0, Uint8 b = 0,
                            Uint8 a = 255) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
  const std::string path = engine::tempPath(name);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

}  // namespace enginetest
