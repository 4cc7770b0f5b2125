#include "CourseFixture.h"
#include "core/SecretMode.h"
#include "course/Broadcast.h"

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

TEST_F(CourseCamera, BackgroundAndTurningSun) {
  makeCourse();
  auto bgParent = engine::newGroup(&engine::stage());
  SecretMode::setSecretBGMode("dark");
  course->createBG(bgParent.get());
  ASSERT_TRUE(st().bgGroup);
  auto* back = dynamic_cast<engine::ImageObject*>(st().bgGroup->child(0).get());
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
  SystemUtility::initFrameRate(60);
  SaveData::init();
  GameData::init();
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
    GameData::scoreDistance = 100;
    course.startBirdAttack();
    for (int i = 0; i < 62; ++i) engine::runLogicFrame();  // one crow after 1000 ms
    ASSERT_EQ(course.state().objects.size(), 1u);
    const float x0 = course.state().objects[0].obj->x();
    for (int i = 0; i < 60; ++i) engine::runLogicFrame();
    EXPECT_NEAR(course.state().objects[0].obj->x(), x0 - 3.5f * 30, 1e-2) << "3.5 a frame at 30 fps";
  }
  world->removeSelf();
  SystemUtility::initFrameRate(30);
  engine::resetForTests();
}

}  // namespace
