// Abilities from item boxes: the motor's speed steps, the pots' bodies and
// zoom, the propeller against crows, the cave light at a crash, the pot image.
#include <gtest/gtest.h>

#include <cmath>

#include "RiderTestKit.h"
#include "core/SkillList.h"
#include "race/Abilities.h"

using ridertest::RiderRig;

namespace {

constexpr float PI = 3.14159265f;
// Mass of a disc is its area in square metres times the density, so the radius is converted from
// points first. At equal density, a ball of radius 100 weighs four times one of radius 50.
float ballMass(float radiusPoints, float density) {
  const float r = radiusPoints / engine::physics::POINTS_PER_METRE;
  return PI * r * r * density;
}

// The rider stands settled on the ground before each test, so what changes afterwards comes from
// the box and not from the landing.
class AbilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.addGround();
    rig.addPlayer(400);
    ASSERT_TRUE(rig.settle(*rig.player));
  }
  // Touches an item box of kind; returns the box.
  engine::DisplayPtr takeBox(const std::string& kind) {
    // The box gets a group of its own, kept in groups, so that a test can still look at it after
    // the pickup. The contact is reported by hand instead of riding into the box, and one frame
    // runs before the caller checks anything.
    auto group = engine::newGroup(rig.world->courseLayer.get());
    auto box = rig.addBox(Attr::Item, Attr2::None, 500, -500, 20, 20);
    bodyAttr(box.get())->item = kind;
    bodyAttr(box.get())->itemGroup = group;
    groups.push_back(group);
    RiderRig::began(*rig.player, box);
    rig.frames(1);
    return box;
  }
  RiderRig rig;
  std::vector<engine::GroupPtr> groups;
};

TEST_F(AbilitiesTest, ItemBoxAttachesTheAbilityAndIsUsedUp) {
  auto box = takeBox("rockfall");
  EXPECT_TRUE(rig.player->isModel());
  EXPECT_EQ(rig.player->playerModel(), "rockfall");
  ASSERT_EQ(rig.player->models().count("rockfall"), 1u);
  EXPECT_EQ(rig.player->models().at("rockfall").group->parent(), rig.player->picture().get());
  EXPECT_FLOAT_EQ(groups.back()->alpha(), 0);
  EXPECT_EQ(box->body(), nullptr);
  EXPECT_EQ(rig.course.rockStarts, 1);
  EXPECT_EQ(rig.loops, std::vector<std::string>{"rock"});
  // A second box while carrying one gives nothing.
  takeBox("motor");
  EXPECT_EQ(rig.player->playerModel(), "rockfall");
  // By 1.1 s the model has reached its carrying size of 0.4.
  rig.ms(1100);
  EXPECT_NEAR(rig.player->models().at("rockfall").group->xScale(), 0.4f, 1e-3);

  rig.player->deleteModelAll();
  EXPECT_FALSE(rig.player->isModel());
  EXPECT_EQ(rig.player->playerModel(), "normal");
  EXPECT_EQ(rig.course.rockStops, 1);
  EXPECT_EQ(rig.stopped, std::vector<std::string>{"rock"});
}

TEST_F(AbilitiesTest, MotorStepsTheLimitUpAndRestoresIt) {
  takeBox("motor");
  EXPECT_EQ(rig.loops, std::vector<std::string>{"motor"});
  EXPECT_FLOAT_EQ(rig.player->minSpin(), 5000);
  struct Step {
    double atMs;
    float speed;
  };
  // The samples sit 50 ms either side of each change: the limit is still 400 at 50 ms and 450 at
  // 150, still 450 at 450 ms and 500 at 550, still 500 at 950 ms and 600 at 1050.
  const Step steps[] = {{50, 400}, {150, 450}, {450, 450}, {550, 500}, {950, 500}, {1050, 600}};
  double now = 0;
  for (const auto& s : steps) {
    // The table holds times since the pickup but ms() takes a duration, so only the difference is
    // run: 50, then 100, then 300 and so on.
    rig.ms(s.atMs - now);
    now = s.atMs;
    EXPECT_FLOAT_EQ(rig.player->maxSpeed(), s.speed) << s.atMs;
  }
  rig.player->setMaxSpeed(610);  // the race's speed-up meanwhile is lost
  rig.player->deleteModelAll();
  EXPECT_FLOAT_EQ(rig.player->maxSpeed(), 400);
  EXPECT_FLOAT_EQ(rig.player->minSpin(), 1500);
  EXPECT_EQ(rig.stopped, std::vector<std::string>{"motor"});
}

TEST_F(AbilitiesTest, MotorThrownOffEarlyLeavesNoStepPending) {
  takeBox("motor");
  // 200 ms lies after the first step and before the second. A step left pending would fire within
  // the next 1000 ms and lift the limit above 400 again.
  rig.ms(200);
  rig.player->deleteModelAll();
  rig.ms(1000);
  EXPECT_FLOAT_EQ(rig.player->maxSpeed(), 400);
}

TEST_F(AbilitiesTest, BigPotSwapsTheBallAndZoomsIn) {
  // The mass shows which ball is in use. The normal one has radius 10 and density 0.5, the big pot
  // radius 100 and density 1, which is 200 times the mass.
  const float normal = rig.player->ball()->body()->mass();
  EXPECT_NEAR(normal, ballMass(10, 0.5f), 1e-3);
  takeBox("db2");
  EXPECT_NEAR(rig.player->ball()->body()->mass(), ballMass(100, 1), 0.05);
  EXPECT_FLOAT_EQ(rig.world->scale, rig.world->defaultScale + 0.2f);
  EXPECT_EQ(rig.course.dbTimers, 1);
  EXPECT_EQ(rig.course.dbAppear, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(rig.player->minSpin(), 80);
  EXPECT_EQ(rig.music, (std::vector<std::string>{"pause 1", "play fever 2"}));
  EXPECT_EQ(rig.loops, std::vector<std::string>{"donabe"});
  EXPECT_EQ(rig.player->models().at("db2").group->parent()->indexOf(rig.player->models().at("db2").group.get()), 0);

  // A count other than zero is planted so that the reset on removal can be seen, and earlier
  // reports are cleared so that the single one expected below comes from the removal.
  runState().superDropNum = 3;
  rig.reports.clear();
  rig.player->deleteModelAll();
  rig.frames(1);
  EXPECT_NEAR(rig.player->ball()->body()->mass(), normal, 1e-3);
  EXPECT_FLOAT_EQ(rig.world->scale, rig.world->defaultScale);
  EXPECT_EQ(runState().superDropNum, 0);
  EXPECT_EQ(runState().goldDamage, 10);
  EXPECT_FLOAT_EQ(rig.player->minSpin(), 1500);
  EXPECT_EQ(rig.music, (std::vector<std::string>{"pause 1", "play fever 2", "stop 2", "resume 1"}));
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].type, Attr2::Big);
  EXPECT_FALSE(rig.reports[0].getDropNum.has_value());
}

TEST_F(AbilitiesTest, SmallPotHasRadiusFifty) {
  takeBox("db");
  EXPECT_NEAR(rig.player->ball()->body()->mass(), ballMass(50, 1), 0.02);
}

TEST_F(AbilitiesTest, PotRiderIgnoresTheSpeedRules) {
  takeBox("db");
  // 700 is far over the usual limit of 400 and 10 is far too slow for a normal ride. One frame
  // later neither has been pulled back into range.
  rig.player->setVelocity(700, 0);
  rig.frames(1);
  EXPECT_GT(rig.player->velocity().x, 650);
  rig.player->setVelocity(10, 0);
  rig.frames(1);
  EXPECT_LT(rig.player->velocity().x, 50);
}

TEST_F(AbilitiesTest, CrowKnocksThePropellerOff) {
  takeBox("propeller");
  EXPECT_EQ(rig.course.birdStarts, 1);
  EXPECT_EQ(rig.loops, (std::vector<std::string>{"propeller", "crow"}));
  // The crow carries the ground attribute too; only the second attribute tells it from something
  // to land on.
  auto crow = rig.addThing(Attr::Ground, Attr2::Bird);
  RiderRig::began(*rig.player, crow);
  rig.frames(1);
  EXPECT_FALSE(rig.player->isModel());
  EXPECT_EQ(rig.course.birdStops, 1);
  EXPECT_EQ(rig.stopped, (std::vector<std::string>{"propeller", "crow"}));
}

TEST_F(AbilitiesTest, PropellerTapsAreLiftsThatNeverRunOut) {
  takeBox("propeller");
  // Sounds from the pickup are dropped, so the list stays empty only if the taps themselves are
  // silent.
  rig.sounds.clear();
  for (int i = 0; i < 5; ++i) {
    auto r = rig.player->jump();
    EXPECT_TRUE(r.jumped) << i;
    // The count stays at 1 on all five taps, so lifts do not add up towards a jump limit.
    EXPECT_EQ(r.count, 1);
    rig.ms(150);
  }
  EXPECT_TRUE(rig.sounds.empty());
  EXPECT_LT(rig.player->velocity().y, 0);  // lifted
  auto wing = rig.player->models().at("propeller").parts.at("wing");
  EXPECT_FLOAT_EQ(wing->alpha(), 0.1f);  // puffing
  // Touching ordinary ground ends the puffing and the wing becomes opaque again.
  RiderRig::began(*rig.player, rig.addThing(Attr::Ground, Attr2::Normal));
  rig.frames(1);
  EXPECT_FLOAT_EQ(wing->alpha(), 1);
}

TEST_F(AbilitiesTest, CrashWithTheCaveLightBlacksOutAndKeepsTheOverlay) {
  takeBox("cave");
  auto overlay = rig.player->abilities().caveOverlay();
  ASSERT_TRUE(overlay);
  // The overlay hangs on the course's top layer and not on the rider, which lets it outlive the
  // model after the crash.
  EXPECT_EQ(overlay->parent(), rig.course.top.get());
  EXPECT_TRUE(rig.player->models().at("cave").parts.count("eff_cave_left"));
  rig.ms(1600);
  EXPECT_NEAR(overlay->alpha(), 1, 0.01);
  rig.player->gameover();
  EXPECT_EQ(rig.course.blackouts, 1);
  EXPECT_FALSE(rig.player->isModel());
  rig.ms(1500);
  EXPECT_FALSE(overlay->isRemoved());
  EXPECT_NEAR(overlay->alpha(), 1, 0.01);
}

TEST_F(AbilitiesTest, CaveLightFadesOutWhenTheSectionEnds) {
  // With this skill the overlay stops at 0.8 instead of 1, so the cave stays a little brighter.
  // The skill is set before the box is taken.
  rig.skill = SkillList::BIGGER_LIGHTS;
  takeBox("cave");
  auto overlay = rig.player->abilities().caveOverlay();
  rig.ms(1600);
  EXPECT_NEAR(overlay->alpha(), 0.8f, 0.01);
  // Removing the model without a crash takes the other path: the overlay fades and is removed
  // within 1.1 s, and no blackout is asked for.
  rig.player->deleteModelAll();
  rig.ms(1100);
  EXPECT_TRUE(overlay->isRemoved());
  EXPECT_EQ(rig.course.blackouts, 0);
}

TEST_F(AbilitiesTest, ThrownOffModelFallsAwayAndFades) {
  takeBox("motor");
  // The pointer is taken before the removal, because the rider gives the model up and it moves to
  // the character layer with a body of its own. By 3.1 s it is gone.
  auto model = rig.player->models().at("motor").group;
  rig.player->deleteModelAll();
  EXPECT_EQ(model->parent(), rig.world->charaLayer.get());
  ASSERT_NE(model->body(), nullptr);
  rig.ms(3100);
  EXPECT_TRUE(model->isRemoved());
}

TEST(AbilitiesPotImage, WeirderPotSkillPicksItsImage) {
  struct Case {
    int skill;
    const char* file;
  };
  const Case cases[] = {{SkillList::WEIRDER_MAGIC_POT_1, "images/item_db_lot1.png"},
                        {SkillList::WEIRDER_MAGIC_POT_2, "images/item_db_lot2.png"},
                        {SkillList::WEIRDER_MAGIC_POT_3, "images/item_db_lot3.png"}};
  for (const auto& c : cases) {
    // Each case builds its own rig without the fixture, whose rider would already exist before the
    // skill could be set. The plain image named in the run state must lose to the skill's image.
    RiderRig rig;
    rig.skill = c.skill;
    runState().dbImage = "item_db.png";
    auto& player = rig.addPlayer(350);
    auto box = rig.addBox(Attr::Item, Attr2::None, 500, -500, 20, 20);
    bodyAttr(box.get())->item = "db";
    RiderRig::began(player, box);
    rig.frames(1);
    auto img = std::dynamic_pointer_cast<engine::ImageObject>(player.models().at("db").parts.at("db"));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->file(), c.file);
  }
}

}  // namespace

namespace {

TEST(AbilitiesDispose, RiderDisposedWhileCarryingLeavesNothingSounding) {
  RiderRig rig;
  auto& player = rig.addPlayer(350);
  auto box = rig.addBox(Attr::Item, Attr2::None, 500, -500, 20, 20);
  bodyAttr(box.get())->item = "db2";
  RiderRig::began(player, box);
  rig.frames(1);
  ASSERT_EQ(rig.loops, std::vector<std::string>{"donabe"});
  // Nothing throws the ability off first, so disposing has to stop its loop and the fever music by
  // itself. The last music call is the stop: unlike a normal removal, no resume of the race music
  // follows.
  rig.manager->dispose();
  EXPECT_EQ(rig.stopped, std::vector<std::string>{"donabe"});
  EXPECT_EQ(rig.music.back(), "stop 2");
  EXPECT_TRUE(player.isDisposed());
  EXPECT_TRUE(player.ball()->isRemoved());
  EXPECT_TRUE(rig.manager->riders().empty());
}

}  // namespace
