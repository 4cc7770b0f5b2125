#include "CourseFixture.h"
#include "core/SecretMode.h"
#include "course/Broadcast.h"
#include "engine/render/Renderer.h"

namespace {

using CourseCamera = CourseFixture;

TEST_F(CourseCamera, ZoomTakesTenFramesAndSmallGapsStay) {
  makeCourse();
  world->setScale(3);
  world->scale = 1;
  for (int i = 1; i <= 10; ++i) {
    course::updateZoom(st());
    EXPECT_NEAR(world->xScale(), 3 - 0.2f * i, 1e-4) << "frame " << i;
    EXPECT_FLOAT_EQ(world->xScale(), world->yScale());
  }
  EXPECT_FLOAT_EQ(world->xScale(), 1);
  EXPECT_FALSE(st().zooming);
  world->scale = 1.05f;
  for (int i = 0; i < 20; ++i) course::updateZoom(st());
  EXPECT_FLOAT_EQ(world->xScale(), 1);
  // A fixed camera does not zoom.
  world->scale = 2;
  course->setCameraFix(true);
  course::updateZoom(st());
  EXPECT_FLOAT_EQ(world->xScale(), 1);
  course->setCameraFix(false);
  course::updateZoom(st());
  EXPECT_FLOAT_EQ(world->xScale(), 1.1f);
  // changeScale(false) starts a fresh step towards a new target.
  world->scale = 0.1f;
  course->changeScale(false);
  course::updateZoom(st());
  EXPECT_NEAR(world->xScale(), 1.1f - 0.1f, 1e-5);
}

TEST_F(CourseCamera, FollowKeepsTheTargetInItsBandAndStopsBelowTheLimit) {
  makeCourse();
  course->setCameraTarget(rider.get());
  rider->setPosition(100, 0);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->x(), 0) << "left alone while the target is left of 180";
  rider->setPosition(1000, 0);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->x(), -820);
  rider->setPosition(1000, -300);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->y(), 700);
  rider->setPosition(1000, 400);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->y(), 180) << "held at screen y 580";
  // Below the camera limit (500) the camera no longer follows down.
  rider->setPosition(1000, 900);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->y(), 180);
  rider->setGameover(true);
  rider->setPosition(5000, -300);
  course::followCamera(st());
  EXPECT_FLOAT_EQ(world->x(), -820);
}

TEST_F(CourseCamera, LimitFollowsTheLastGroundSegmentLeftOf600) {
  makeCourse();
  course->createRoad(300, 0);
  course->createRoad(200, 100);  // right end at 500: counts
  course->createRoad(300, 0);    // right end at 800: too far right
  course->setCameraTarget(rider.get());
  course::updateCameraLimit(st());
  EXPECT_FLOAT_EQ(course->getCameraLimitY(), 50 + 800);
}

TEST_F(CourseCamera, ExcitementClampsAndDecays) {
  makeCourse();
  course->exciteUp(100);
  EXPECT_EQ(course->getExcite(), 100);
  course->exciteUp(-95);
  course->exciteUp(-10);
  EXPECT_EQ(course->getExcite(), 0);
  course->exciteUp(3);
  course->start();
  frames(30 * 5 + 15);  // pause half-way through a second
  EXPECT_EQ(course->getExcite(), 0) << "the decay stops at 0";
  course->pause();
  course->exciteUp(10);
  frames(30 * 3);
  EXPECT_EQ(course->getExcite(), 10) << "no decay while paused";
  course->resume();
  frames(30 * 3 + 1);
  EXPECT_EQ(course->getExcite(), 7);
}

TEST_F(CourseCamera, ExcitementSteersOnlyARandomCommentator) {
  Broadcast b;
  b.setNameSource([] { return Broadcast::Names{"P", "R", "H"}; });
  b.init("situation");
  CourseOptions opt;
  opt.broadcast = &b;
  makeCourse("run", opt);
  st().excite = 60;
  course->exciteUp(10);
  EXPECT_EQ(b.getStatus().category, "goodsituation");
  course->exciteUp(-1);
  EXPECT_EQ(b.getStatus().category, "situation");
  course->exciteUp(-50);
  EXPECT_EQ(b.getStatus().category, "badsituation");
  b.change("greet");
  course->exciteUp(90);
  EXPECT_EQ(b.getStatus().category, "greet") << "a greeting is left alone";
}

TEST_F(CourseCamera, TitleModeHasNoExcitementOrCamera) {
  makeCourse("title");
  course->createRoad(640, 0);
  course->exciteUp(30);
  EXPECT_EQ(course->getExcite(), 60);
  course->start();
  frames(90);
  EXPECT_EQ(course->getExcite(), 60);
  EXPECT_FLOAT_EQ(course->getCameraLimitY(), 500);
  EXPECT_FLOAT_EQ(world->x(), -5.0f * 90);
}

// A phone on its side sees past where the course is built ahead: the ground
// goes on flat from the road's end to the screen's edge, drawing only. On a
// screen of the logical width nothing of it shows.
TEST_F(CourseCamera, TheGroundGoesOnToTheScreensEdgePastTheBuiltEnd) {
  struct Shape {
    int w, h;
    bool shown;
  } shapes[] = {{844, 390, true}, {640, 960, false}, {390, 844, false}};
  for (const Shape& sh : shapes) {
    ASSERT_TRUE(engine::render::init(true, sh.w, sh.h));
    makeCourse();
    course->createRoad(640, 0);
    course->start();
    frames(3);  // the course decides what comes past its first stretch
    size_t bodies = physicsWorld().bodyCount();
    course::showFarGround(st());
    EXPECT_EQ(physicsWorld().bodyCount(), bodies) << "drawing only, no body";
    const float edge = st().worldXOfScreen(engine::screenBounds().xMax);
    const bool shown = st().farGround && st().farGround->isVisible();
    EXPECT_EQ(shown, sh.shown) << sh.w << "x" << sh.h;
    if (shown) {
      const auto& f = *st().farFill;
      EXPECT_FLOAT_EQ(f.x() - f.width() / 2, st().cursorX);
      EXPECT_GE(f.x() + f.width() / 2, edge);
      EXPECT_FLOAT_EQ(f.y() - f.height() / 2, st().cursorY);
      // The road laid later starts where this does, and this follows it.
      course::appendRoad(st(), 300, -20);
      bodies = physicsWorld().bodyCount();
      course::showFarGround(st());
      EXPECT_EQ(physicsWorld().bodyCount(), bodies);
      EXPECT_FLOAT_EQ(st().farFill->x() - st().farFill->width() / 2, st().cursorX);
    }
    course.reset();
    rider.reset();
    engine::render::shutdown();
  }
}

TEST_F(CourseCamera, BackgroundAndTurningSun) {
  makeCourse();
  auto bgParent = engine::newGroup(&engine::stage());
  SecretMode::setSecretBGMode("dark");
  course->createBG(bgParent.get());
  ASSERT_TRUE(st().bgGroup);
  // Under the picture, the sky of its mode (all a browser shows until the
  // picture has come).
  auto* sky = dynamic_cast<engine::RectObject*>(st().bgGroup->child(0).get());
  ASSERT_NE(sky, nullptr);
  EXPECT_LT(sky->fill().b, 0.3f);
  auto* back = dynamic_cast<engine::ImageObject*>(st().bgGroup->child(1).get());
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->file().find("back_dark_"), std::string::npos);
  course->start();
  frames(30);
  EXPECT_NEAR(st().sun->rotation(), 18, 1e-3);
  SecretMode::setSecretBGMode("none");
  bgParent->removeSelf();
}

}  // namespace

namespace {

TEST(CourseCameraRates, ZoomAndCrowsTakeTheSameTimeAt60Fps) {
  engine::initForTests(60);
  SaveData::init();
  runState().reset();
  auto world = WorldGroup::create(&engine::stage(), nullptr);
  {
    CourseManager course("run", world);
    StandInRider rider(course.state());
    world->setScale(3);
    world->scale = 1;
    for (int i = 0; i < 19; ++i) course::updateZoom(course.state());
    EXPECT_NEAR(world->xScale(), 1.1f, 1e-4);
    course::updateZoom(course.state());
    EXPECT_FLOAT_EQ(world->xScale(), 1);
    course.setPlayer(&rider);
    runState().scoreDistance = 100;
    course.startBirdAttack();
    for (int i = 0; i < 62; ++i) engine::runLogicFrame();  // one crow after 1000 ms
    ASSERT_EQ(course.state().objects.size(), 1u);
    const float x0 = course.state().objects[0].obj->x();
    for (int i = 0; i < 60; ++i) engine::runLogicFrame();
    EXPECT_NEAR(course.state().objects[0].obj->x(), x0 - 3.5f * 30, 1e-2) << "3.5 a frame at 30 fps";
  }
  world->removeSelf();
  engine::resetForTests();
}

}  // namespace

namespace {

using CaveDark = CourseFixture;

// A rider carrying the cave light, where the test puts it.
struct CaveRider : CourseRider {
  float px = 0, py = 0;
  std::map<std::string, RiderModel> held;
  float x() const override { return px; }
  float y() const override { return py; }
  bool isGameover() const override { return false; }
  bool isModel() const override { return true; }
  const std::map<std::string, RiderModel>& models() const override { return held; }
  void deleteModelAll() override {}
};

// The cave's dark is four pieces round the light. They must tile the screen
// without overlapping: under the fade-in a doubled corner showed as a
// darker block (behind the pause button).
TEST_F(CaveDark, PiecesTileTheScreenWithoutOverlap) {
  CourseOptions opt;
  opt.topLayer = engine::newGroup(&engine::stage());
  makeCourse("run", opt);
  CaveRider carrier;
  course->setPlayer(&carrier);
  engine::Group* top = course->getTopLayer();
  RiderModel cave;
  auto rect = [&](const char* name, float w, float h) { cave.parts[name] = engine::newRect(top, 0, 0, w, h); };
  rect("eff_cave", 800, 700);  // the light picture's size
  rect("eff_cave_up", 640, 500);
  rect("eff_cave_down", 640, 500);
  rect("eff_cave_left", 400, 700);
  carrier.held["cave"] = cave;
  for (auto [x, y] : {std::pair{200.0f, 300.0f}, {280.0f, 420.0f}, {350.0f, 650.0f}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    carrier.px = x;
    carrier.py = y;
    course::placeCaveLight(st());
    std::vector<engine::Bounds> boxes;
    for (const auto& [name, part] : cave.parts) boxes.push_back(part->contentBounds());
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const float w = std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
        const float h = std::min(boxes[i].yMax, boxes[j].yMax) - std::max(boxes[i].yMin, boxes[j].yMin);
        EXPECT_FALSE(w > 0.5f && h > 0.5f) << i << " overlaps " << j;
      }
    // Every screen corner and the pause button's spot are covered, once.
    for (auto [px, py] : {std::pair{2.0f, 2.0f}, {638.0f, 2.0f}, {2.0f, 958.0f}, {638.0f, 958.0f}, {20.0f, 10.0f}}) {
      int covering = 0;
      for (const auto& b : boxes) covering += b.xMin <= px && px <= b.xMax && b.yMin <= py && py <= b.yMax;
      EXPECT_EQ(covering, 1) << px << "," << py;
    }
  }
  course->setPlayer(nullptr);
}

}  // namespace
