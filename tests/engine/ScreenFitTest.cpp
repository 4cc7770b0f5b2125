// Screens of other shapes than 2:3: the offscreen screen of a window's shape
// shows the world round the logical screen, and fitted layers follow the
// visible and safe areas.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "engine/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"

using namespace engine;

namespace {

struct Shape {
  const char* name;
  int w, h;
  Bounds visible;  // in logical points
};

// Portrait phones, a landscape phone and the logical shape itself.
const Shape kShapes[] = {
    {"tall phone 390x844", 390, 844, {0, -213, 640, 1173}},
    {"small phone 360x640", 360, 640, {0, -89, 640, 1049}},
    {"landscape 844x390", 844, 390, {-719, 0, 1359, 960}},
    {"2:3", 480, 720, {0, 0, 640, 960}},
};

class ScreenFitTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    initForTests(60);
    ASSERT_TRUE(render::init(true, GetParam().w, GetParam().h));
  }
  void TearDown() override {
    render::shutdown();
    resetForTests();
  }
};

TEST_P(ScreenFitTest, TheScreenOfAWindowsShapeShowsMoreRoundTheLogicalOne) {
  const Shape& s = GetParam();
  const Bounds v = screenBounds();
  EXPECT_FLOAT_EQ(v.xMin, s.visible.xMin);
  EXPECT_FLOAT_EQ(v.yMin, s.visible.yMin);
  EXPECT_FLOAT_EQ(v.xMax, s.visible.xMax);
  EXPECT_FLOAT_EQ(v.yMax, s.visible.yMax);
  // The shape is the window's, within a point of rounding.
  EXPECT_NEAR(v.width() / v.height(), static_cast<float>(s.w) / static_cast<float>(s.h), 2 / v.height());

  // Green beyond the logical screen (above it, or left of it), red at its
  // centre: both are drawn, each where the view puts it.
  const bool more = v.xMin < 0 || v.yMin < 0;
  const Vec2 outside = v.yMin < 0 ? Vec2{320, v.yMin / 2} : Vec2{v.xMin / 2, 480};
  if (more) newRect(&stage(), outside.x, outside.y, 20, 20)->setFillColor(0, 1, 0);
  newRect(&stage(), 320, 480, 20, 20)->setFillColor(1, 0, 0);
  const std::string path = tempPath("shape.png");
  ASSERT_TRUE(render::savePng(path));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  EXPECT_EQ(shot->w, static_cast<int>(v.width()));
  EXPECT_EQ(shot->h, static_cast<int>(v.height()));
  auto rgb = [&](float lx, float ly) {
    const int x = static_cast<int>(lx - v.xMin), y = static_cast<int>(ly - v.yMin);
    return static_cast<const Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x] & 0xffffff;
  };
  EXPECT_EQ(rgb(320, 480), 0xff0000u);
  if (more) {
    EXPECT_EQ(rgb(outside.x, outside.y), 0x00ff00u);
  }
  EXPECT_EQ(rgb(v.xMin + 1, v.yMax - 1), 0x000000u);  // nothing there: the screen's black, no bar
  SDL_FreeSurface(shot);

  // A replay's picture is the logical screen alone, whatever the shape.
  std::vector<uint32_t> px;
  ASSERT_TRUE(render::captureFrame(64, 96, px));
  EXPECT_EQ(px[48 * 64 + 32] & 0xffffff, 0xff0000u);
  EXPECT_EQ(px[0] & 0xffffff, 0x000000u);
}

TEST_P(ScreenFitTest, FittedObjectsFollowTheEdgesAndTheInsets) {
  const Bounds v = screenBounds();
  // Insets of a notch and a home bar, and of a landscape phone's sides.
  setSafeInsets(0.05f, 0.02f, 0.03f, 0.04f);
  const Bounds safe = safeBounds();
  EXPECT_FLOAT_EQ(safe.yMin, v.yMin + 0.05f * v.height());
  EXPECT_FLOAT_EQ(safe.xMax, v.xMax - 0.02f * v.width());
  EXPECT_FLOAT_EQ(safe.yMax, v.yMax - 0.03f * v.height());
  EXPECT_FLOAT_EQ(safe.xMin, v.xMin + 0.04f * v.width());

  struct Case {
    Fit how;
    Vec2 at;    // where it stands on the logical screen
    Vec2 want;  // where it must be
  };
  const Case cases[] = {
      {Fit::Top, {320, 20}, {320, 20 + safe.yMin}},
      {Fit::Bottom, {320, 900}, {320, 900 + safe.yMax - 960}},
      {Fit::TopLeft, {50, 50}, {50 + safe.xMin, 50 + safe.yMin}},
      {Fit::TopRight, {610, 40}, {610 + safe.xMax - 640, 40 + safe.yMin}},
      {Fit::BottomLeft, {50, 900}, {50 + safe.xMin, 900 + safe.yMax - 960}},
      {Fit::BottomRight, {600, 900}, {600 + safe.xMax - 640, 900 + safe.yMax - 960}},
  };
  for (const Case& c : cases) {
    auto g = newGroup(&stage());
    g->setPosition(c.at.x, c.at.y);
    fitToScreen(g, c.how);
    EXPECT_FLOAT_EQ(g->x(), c.want.x) << static_cast<int>(c.how);
    EXPECT_FLOAT_EQ(g->y(), c.want.y) << static_cast<int>(c.how);
  }

  // Insets gone (the phone turned): the next frame's fit puts it back on the
  // visible edge.
  auto top = newGroup(&stage());
  top->setPosition(320, 20);
  fitToScreen(top, Fit::Top);
  setSafeInsets(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(top->y(), 20 + v.yMin);
}

TEST_P(ScreenFitTest, BackdropsCoverOrStretchToTheWholeScreen) {
  const Bounds v = screenBounds();
  setSafeInsets(0.05f, 0, 0.03f, 0);  // a backdrop goes under the notch too
  auto picture = newRect(&stage(), 320, 480, 640, 960);
  fitToScreen(picture, Fit::Cover);
  auto fill = newRect(&stage(), 320, 480, 640, 960);
  fitToScreen(fill, Fit::Stretch);
  const Bounds p = picture->contentBounds(), f = fill->contentBounds();
  // Covered: every edge reached, the shape kept.
  EXPECT_LE(p.xMin, v.xMin + 0.01f);
  EXPECT_LE(p.yMin, v.yMin + 0.01f);
  EXPECT_GE(p.xMax, v.xMax - 0.01f);
  EXPECT_GE(p.yMax, v.yMax - 0.01f);
  EXPECT_FLOAT_EQ(picture->xScale(), picture->yScale());
  // Stretched: exactly the screen.
  EXPECT_NEAR(f.xMin, v.xMin, 0.01f);
  EXPECT_NEAR(f.yMin, v.yMin, 0.01f);
  EXPECT_NEAR(f.xMax, v.xMax, 0.01f);
  EXPECT_NEAR(f.yMax, v.yMax, 0.01f);
  // A smaller piece keeps its place relative to the centre, scaled as the screen.
  auto half = newRect(&stage(), 160, 480, 320, 960);
  fitToScreen(half, Fit::Stretch);
  EXPECT_NEAR(half->contentBounds().xMin, v.xMin, 0.01f);
  EXPECT_NEAR(half->contentBounds().xMax, (v.xMin + v.xMax) / 2, 0.01f);

  // Gone objects are forgotten, the rest still follow.
  picture->removeSelf();
  picture.reset();
  updateScreenFit();
  EXPECT_NEAR(fill->contentBounds().yMax, v.yMax, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFitTest, ::testing::ValuesIn(kShapes), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
