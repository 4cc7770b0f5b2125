#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "EngineTestUtil.h"
#include "engine/LateAssets.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

struct Pixel {
  int r, g, b;
};

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initForTests(60);
    ASSERT_TRUE(render::init(true));
  }
  void TearDown() override {
    if (shot_) SDL_FreeSurface(shot_);
    render::shutdown();
    resetForTests();
  }
  // Draws the stage offscreen, writes the PNG, and reads it back.
  void snap() {
    if (shot_) SDL_FreeSurface(shot_);
    const std::string path = tempPath("shot.png");
    ASSERT_TRUE(render::savePng(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    shot_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(shot_->w, 640);
    ASSERT_EQ(shot_->h, 960);
  }
  Pixel at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  static void expectNear(Pixel p, Pixel want, int tol = 3) {
    EXPECT_NEAR(p.r, want.r, tol);
    EXPECT_NEAR(p.g, want.g, tol);
    EXPECT_NEAR(p.b, want.b, tol);
  }
  SDL_Surface* shot_ = nullptr;
};

TEST_F(RendererTest, ShapesFillWhereTheyStand) {
  auto bg = newRect(&stage(), 320, 480, 640, 960);
  bg->setFillColor(0, 0, 1);
  auto r = newRect(&stage(), 100, 100, 40, 20);
  r->setFillColor(1, 0, 0);
  auto c = newCircle(&stage(), 400, 400, 30);
  c->setFillColor(0, 1, 0);
  snap();
  expectNear(at(100, 100), {255, 0, 0});
  expectNear(at(85, 95), {255, 0, 0});
  expectNear(at(125, 100), {0, 0, 255});  // just outside the rect
  expectNear(at(400, 400), {0, 255, 0});
  expectNear(at(400, 425), {0, 255, 0});
  expectNear(at(422, 422), {0, 0, 255});  // outside the circle, inside its box
}

// A fill that starts between two pixels and runs off the screen reaches its
// last column and row (the ground's black fill left x = 639 and y = 959 to
// whatever an earlier frame had drawn there).
TEST_F(RendererTest, AFillRunningOffTheScreenCoversTheLastColumnAndRow) {
  auto before = newRect(&stage(), 320, 480, 640, 960);
  before->setFillColor(1, 0, 0);
  snap();
  before->removeSelf();
  auto sky = newRect(&stage(), 320, 480, 640, 960);
  sky->setFillColor(1, 1, 1);
  auto ground = newRect(&stage(), 600.3f + 150, 900.6f + 150, 300, 300);  // from (600.3, 900.6) on
  ground->setFillColor(0, 0, 0);
  snap();
  for (const auto& [x, y] : {std::pair{639, 959}, {639, 930}, {620, 959}, {601, 901}}) expectNear(at(x, y), {0, 0, 0});
  expectNear(at(599, 959), {255, 255, 255});
  expectNear(at(639, 899), {255, 255, 255});
}

TEST_F(RendererTest, ObjectsHalfOffTheScreenAreStillDrawn) {
  auto left = newRect(&stage(), -10, 300, 40, 40);  // spans -30..10
  left->setFillColor(1, 0, 0);
  auto g = newGroup(&stage());
  g->setPosition(700, 500);  // the group is off screen, its child reaches back in
  auto reach = newRect(g.get(), -80, 0, 40, 40);
  reach->setFillColor(0, 1, 0);
  auto gone = newRect(&stage(), 320, 1100, 40, 40);
  gone->setFillColor(1, 1, 1);
  snap();
  expectNear(at(5, 300), {255, 0, 0});
  expectNear(at(630, 500), {0, 255, 0});
  expectNear(at(320, 955), {0, 0, 0});
}

TEST_F(RendererTest, NestedRotationScaleAndAlphaCompose) {
  auto g = newGroup(&stage());
  g->setPosition(320, 480);
  g->setRotation(90);
  g->setScale(2);
  g->setAlpha(0.5f);
  auto bar = newRect(g.get(), 50, 0, 60, 10);  // 100..160 to the right before turning
  bar->setFillColor(1, 1, 1);
  snap();
  // Turned a quarter clockwise: now below the centre, 120 wide and 20 across.
  expectNear(at(320, 480 + 100), {128, 128, 128}, 4);
  expectNear(at(320 + 8, 480 + 150), {128, 128, 128}, 4);
  expectNear(at(320 + 100, 480), {0, 0, 0});
  expectNear(at(320, 480 + 230), {0, 0, 0});
}

TEST_F(RendererTest, ImagesAreTintedAndCutFromSheets) {
  const std::string sheet = enginetest::writePng("white.png", 20, 10, 255, 255, 255);
  auto img = newImage(&stage(), sheet, 100, 100);
  img->setScale(4);
  img->setFillColor(1, 0.5f, 0);
  snap();
  expectNear(at(100, 100), {255, 128, 0});
  expectNear(at(100 + 38, 100), {255, 128, 0});
  expectNear(at(100 + 45, 100), {0, 0, 0});
}

TEST_F(RendererTest, MirroredAndFadedPicturesDrawRight) {
  // Left half red, right half green.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
  SDL_FillRect(src, &left, SDL_MapRGBA(src->format, 255, 0, 0, 255));
  SDL_FillRect(src, &right, SDL_MapRGBA(src->format, 0, 255, 0, 255));
  const std::string file = tempPath("halves.png");
  IMG_SavePNG(src, file.c_str());
  SDL_FreeSurface(src);

  auto bg = newRect(&stage(), 320, 480, 640, 960);
  bg->setFillColor(0, 0, 1);
  auto plain = newImage(&stage(), file, 100, 100);
  plain->setScale(4);
  auto mirrored = newImage(&stage(), file, 300, 100);
  mirrored->setScale(-4, 4);
  auto faded = newImage(&stage(), file, 500, 100);
  faded->setScale(4);
  faded->setAlpha(0.5f);
  auto turned = newImage(&stage(), file, 100, 300);
  turned->setScale(4);
  turned->setRotation(180);
  snap();
  expectNear(at(100 - 20, 100), {255, 0, 0});
  expectNear(at(100 + 20, 100), {0, 255, 0});
  expectNear(at(300 - 20, 100), {0, 255, 0});
  expectNear(at(300 + 20, 100), {255, 0, 0});
  expectNear(at(500 - 20, 100), {128, 0, 128}, 4);  // half over the blue
  expectNear(at(100 - 20, 300), {0, 255, 0});
  expectNear(at(100 + 20, 300), {255, 0, 0});
}

TEST_F(RendererTest, PicturesShownSmallAreAveragedNotSampled) {
  // One-pixel black and white stripes: sampled at a quarter they would come
  // out all black or all white; averaged they are an even grey.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
  for (int x = 0; x < 256; ++x) {
    SDL_Rect col{x, 0, 1, 256};
    const Uint8 v = x % 2 ? 255 : 0;
    SDL_FillRect(src, &col, SDL_MapRGBA(src->format, v, v, v, 255));
  }
  const std::string file = tempPath("stripes.png");
  IMG_SavePNG(src, file.c_str());
  SDL_FreeSurface(src);
  auto small = newImage(&stage(), file, 200, 200);
  small->setScale(0.23f);
  auto full = newImage(&stage(), file, 450, 600);
  snap();
  for (int dx : {-20, -7, 0, 9, 21}) expectNear(at(200 + dx, 200), {128, 128, 128}, 24);
  // At its own size the picture keeps every stripe.
  EXPECT_NE(at(450, 600).r > 128, at(451, 600).r > 128);
}

// The browser's backgrounds come after the first frame: a picture drawn
// before its file is here shows once the late files are in.
TEST_F(RendererTest, APictureMissingAtFirstDrawShowsOnceTheLateFilesAreIn) {
  expectLateAssets();
  const std::string path = tempPath("late.png");
  auto img = std::make_shared<ImageObject>(path, 40, 40);
  stage().insert(img);
  img->setPosition(100, 100);
  snap();
  expectNear(at(100, 100), {0, 0, 0});
  enginetest::writePng("late.png", 40, 40, 0, 0, 255);
  snap();  // still the remembered miss: no file is looked for every frame
  expectNear(at(100, 100), {0, 0, 0});
  lateAssetsArrived();
  snap();
  expectNear(at(100, 100), {0, 0, 255});
}

TEST_F(RendererTest, HiddenObjectsAreNotDrawnAndOverlayIsOnTop) {
  auto r = newRect(&stage(), 50, 50, 20, 20);
  r->setVisible(false);
  auto under = newRect(&stage(), 200, 200, 20, 20);
  under->setFillColor(1, 0, 0);
  auto over = newRect(&systemOverlay(), 200, 200, 20, 20);
  over->setFillColor(0, 1, 0);
  snap();
  expectNear(at(50, 50), {0, 0, 0});
  expectNear(at(200, 200), {0, 255, 0});
}

TEST_F(RendererTest, TextIsDrawnInItsFillColour) {
  auto bg = newRect(&stage(), 320, 480, 640, 960);
  bg->setFillColor(0, 0, 0);
  auto t = newText(&stage(), "MMMM", 320, 480, "HuiFontP", 80);
  t->setFillColor(1, 0, 0);
  snap();
  const Bounds b = t->contentBounds();
  int red = 0, other = 0;
  for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); ++y)
    for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); ++x) {
      const Pixel p = at(x, y);
      if (p.r > 200 && p.g < 30 && p.b < 30) ++red;
      if (p.g > 30 || p.b > 30) ++other;
    }
  EXPECT_GT(red, 500);
  EXPECT_EQ(other, 0);
  expectNear(at(static_cast<int>(b.xMin) - 5, 480), {0, 0, 0});
}

TEST_F(RendererTest, StrokeRingsTheShape) {
  auto r = newRoundedRect(&stage(), 300, 300, 100, 60, 12);
  r->setFillColor(1, 1, 1);
  r->setStroke({1, 0, 0, 1}, 6);
  snap();
  expectNear(at(300, 300), {255, 255, 255});
  expectNear(at(300, 300 - 30), {255, 0, 0});  // on the top edge
  expectNear(at(300, 300 - 36), {0, 0, 0});
  // The rounded corner leaves the very corner empty.
  expectNear(at(300 - 52, 300 - 32), {0, 0, 0});
}

TEST_F(RendererTest, PhysicsOutlinesFollowTheGroupHoldingTheBodies) {
  auto world = newGroup(&stage());
  world->setPosition(200, 100);  // the camera has moved the world
  auto box = newRect(world.get(), 100, 100, 60, 60);
  box->setFillColor(0, 0, 0);
  physics::World w;
  physics::BodyDef def;
  def.type = physics::BodyType::Static;
  def.shapes.push_back(physics::ShapeDef::box(60, 60));
  w.addBody(*box, def);
  snap();
  expectNear(at(300 - 30, 200), {0, 0, 0});  // outlines are off by default
  physics::setDebugDraw(true);
  snap();
  physics::setDebugDraw(false);
  // Static outline on the box's left edge, where the box is drawn on screen.
  const Pixel p = at(300 - 30, 200);
  EXPECT_GT(p.g, 150);
  EXPECT_LT(p.r, 150);
  expectNear(at(100 - 30, 100), {0, 0, 0});  // not where the world's own origin would put it
}

TEST_F(RendererTest, CaptureWritesTheLogicalScreenIntoTheTempFolder) {
  newRect(&stage(), 320, 480, 100, 100)->setFillColor(1, 1, 0);
  ASSERT_TRUE(captureScreen("capture.png"));
  SDL_Surface* s = IMG_Load(tempPath("capture.png").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->h, 960);
  SDL_FreeSurface(s);
}

// A window on SDL's dummy video driver: the view of its shape and the captures.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initForTests(60);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    ASSERT_TRUE(render::init(false));
  }
  void TearDown() override {
    render::shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    resetForTests();
  }
};

TEST_F(WindowTest, AWideWindowShowsMoreRoundTheLogicalScreen) {
  Bounds b = screenBounds();
  EXPECT_NEAR(b.xMin, 0, 0.5);  // 480 x 720 has the logical shape
  EXPECT_NEAR(b.yMax, 960, 0.5);
  SDL_Window* w = SDL_GetWindowFromID(1);
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 900, 600);
  SDL_PumpEvents();
  b = screenBounds();
  // Scale 600 / 960: the window is 1440 x 960 logical points, the logical
  // screen in the middle.
  EXPECT_NEAR(b.xMin, -400, 1);
  EXPECT_NEAR(b.xMax, 1040, 1);
  EXPECT_NEAR(b.yMin, 0, 1);
  EXPECT_NEAR(b.yMax, 960, 1);
  const Vec2 centre = render::windowToLogical(450, 300);
  EXPECT_NEAR(centre.x, 320, 2);
  EXPECT_NEAR(centre.y, 480, 2);
  const Vec2 edge = render::windowToLogical(250, 0);  // where the logical screen starts
  EXPECT_NEAR(edge.x, 0, 2);
  const Vec2 left = render::windowToLogical(0, 0);  // and the window, further left
  EXPECT_NEAR(left.x, -400, 2);
  const Vec2 back = render::logicalToWindowFraction(320, 480);
  EXPECT_NEAR(back.x, 0.5, 0.01);
  EXPECT_NEAR(back.y, 0.5, 0.01);

  // The screenshot is the whole window's view, a pixel a point.
  newRect(&stage(), 320, 480, 100, 100)->setFillColor(1, 0, 0);
  newRect(&stage(), -200, 480, 100, 100)->setFillColor(0, 1, 0);
  const std::string path = tempPath("window.png");
  ASSERT_TRUE(render::savePng(path));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  EXPECT_EQ(shot->w, 1440);
  EXPECT_EQ(shot->h, 960);
  const auto* p = static_cast<const Uint32*>(shot->pixels);
  EXPECT_EQ(p[480 * (shot->pitch / 4) + 720] & 0xffffff, 0xff0000u);
  EXPECT_EQ(p[480 * (shot->pitch / 4) + 200] & 0xffffff, 0x00ff00u);
  SDL_FreeSurface(shot);
}

// A replay's pictures: the whole logical screen scaled down, from a window or
// offscreen alike, and the window's own drawing untouched by it.
TEST_F(WindowTest, CapturedFramesAreTheWholeScreenScaledDown) {
  auto left = newRect(&stage(), 160, 480, 320, 960);
  left->setFillColor(1, 0, 0);
  auto right = newRect(&stage(), 480, 480, 320, 960);
  right->setFillColor(0, 0, 1);
  std::vector<uint32_t> px;
  ASSERT_TRUE(render::captureFrame(128, 192, px));
  ASSERT_EQ(px.size(), 128u * 192u);
  EXPECT_EQ(px[96 * 128 + 10] & 0xffffff, 0xff0000u);
  EXPECT_EQ(px[96 * 128 + 118] & 0xffffff, 0x0000ffu);
  EXPECT_EQ(px[191 * 128 + 127] & 0xffffff, 0x0000ffu);  // all the way to the corner
  // The next capture of the full screen is still at full scale.
  const std::string path = tempPath("after.png");
  ASSERT_TRUE(render::savePng(path));
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  const auto* p = static_cast<const uint32_t*>(rgb->pixels);
  EXPECT_EQ(p[480 * (rgb->pitch / 4) + 630] & 0xffffff, 0x0000ffu);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(shot);
}

TEST_F(WindowTest, AWideWindowHasNoBars) {
  SDL_Window* w = SDL_GetWindowFromID(1);
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 900, 600);
  SDL_PumpEvents();
  // Blue where the bars were, left and right of the logical screen.
  newRect(&stage(), -200, 480, 400, 960)->setFillColor(0, 0, 1);
  newRect(&stage(), 840, 480, 400, 960)->setFillColor(0, 0, 1);
  render::drawFrame();
  // Read the whole window.
  SDL_Renderer* r = SDL_GetRenderer(w);
  ASSERT_NE(r, nullptr);
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  SDL_RenderSetLogicalSize(r, 0, 0);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  std::vector<Uint32> px(size_t(ow) * size_t(oh));
  ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), ow * 4), 0) << SDL_GetError();
  SDL_RenderSetLogicalSize(r, lw, lh);
  auto rgb = [&](int x, int y) { return px[size_t(y) * size_t(ow) + size_t(x)] & 0xffffff; };
  EXPECT_EQ(rgb(2, oh / 2), 0x0000ffu);       // the window's left edge shows the world
  EXPECT_EQ(rgb(ow - 3, oh / 2), 0x0000ffu);  // and its right edge
  EXPECT_EQ(rgb(ow / 2, oh / 2), 0x000000u);  // the empty play area is the ground's black
}

}  // namespace

namespace {

// A picture drawn pixel by pixel: fn(x, y) gives RGBA.
template <class F>
std::string writePattern(const std::string& name, int w, int h, F fn) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      const SDL_Color c = fn(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  const std::string path = engine::tempPath(name);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

}  // namespace

// Batching, fills for square shapes, covers and the shade loop change how a
// frame is drawn, not what it shows: the same scene drawn plainly comes out
// the same but for edge pixels, with far fewer draw calls.
TEST_F(RendererTest, BatchedDrawingShowsWhatPlainDrawingShows) {
  const std::string back = writePattern("back.png", 640, 960, [](int x, int y) {
    return SDL_Color{static_cast<Uint8>(x * 255 / 640), static_cast<Uint8>(y * 255 / 960), 128, 255};
  });
  const std::string shade = writePattern("shade.png", 400, 360, [](int x, int y) {
    const float dx = (x - 200) / 200.0f, dy = (y - 180) / 180.0f;
    const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
    return SDL_Color{0, 0, 0, static_cast<Uint8>(d * d * 255)};
  });
  const std::string blade = enginetest::writePng("blade.png", 30, 60, 40, 200, 60);
  newImage(&stage(), back, 320, 480);
  for (int i = 0; i < 40; ++i) {
    auto g = newImage(&stage(), blade, 20.0f + 15 * i, 700);
    g->setScale(0.4f);
    g->setRotation(i < 30 ? 20.0f : 0.0f);  // a strip up a slope, then a flat one
  }
  auto hidden = newImage(&stage(), blade, 100, 200);  // under the opaque panel below
  auto panel = newRect(&stage(), 110, 210, 120, 120);
  panel->setFillColor(0.2f, 0.2f, 0.9f);
  auto card = newRoundedRect(&stage(), 320, 300, 400, 80, 20);
  card->setFillColor(1, 1, 1);
  card->setStroke({0, 0, 0, 1}, 4);
  auto glass = newRoundedRect(&stage(), 320, 420, 300, 60, 16);
  glass->setFillColor(0, 0, 0, 0.5f);
  auto label = newText(&stage(), "Pedal 123", 320, 300, "HuiFontP", 40);
  label->setFillColor(0.8f, 0.1f, 0.1f);
  auto faded = newGroup(&stage());
  faded->setAlpha(0.7f);
  auto s1 = newImage(faded.get(), shade, 200.3f, 620.6f);
  auto s2 = newImage(&stage(), shade, 450, 800);
  auto veil = newRect(&stage(), 320, 900, 640, 120);
  veil->setFillColor(0, 0, 0, 0.4f);

  snap();
  const int fastCalls = render::drawCallsLastFrame();
  SDL_Surface* fast = SDL_DuplicateSurface(shot_);
  render::setPlainDrawing(true);
  snap();
  const int plainCalls = render::drawCallsLastFrame();
  render::setPlainDrawing(false);

  long differing = 0, total = 0;
  double sum = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 640; ++x) {
      const Uint8* a = static_cast<const Uint8*>(fast->pixels) + y * fast->pitch + x * 4;
      const Uint8* b = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch + x * 4;
      int worst = 0;
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(a[k] - b[k]);
        worst = std::max(worst, d);
        sum += d;
      }
      if (worst > 24) ++differing;
      ++total;
    }
  SDL_FreeSurface(fast);
  EXPECT_LT(differing, total / 200) << "pixels that differ clearly";
  EXPECT_LT(sum / (3.0 * static_cast<double>(total)), 1.5) << "mean difference per channel";
  // The slope's thirty blades are one call at most instead of thirty.
  EXPECT_LT(fastCalls + 20, plainCalls);
  (void)hidden;
  (void)s1;
  (void)s2;
}
