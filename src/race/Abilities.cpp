/*
 * Gives the player's rider one carried ability at a time and takes it away again. attach clears
 * what is carried, builds the new model, grows it on the rider's picture, records it in models_
 * and starts its effects. deleteModelAll goes the other way: it empties models_, drops each model
 * into the world as a loose body and undoes the effects. Both directions write straight to the
 * rider's speed, spin, ball body, world scale and course, so a change made in startEffects needs
 * its counterpart in endEffects. silence and disposeOverlay serve a rider that leaves with its
 * scene.
 */
#include "race/Abilities.h"

#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "race/CharaManager.h"
#include "race/PlayerRider.h"

using engine::physics::BodyDef;
using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace {

// The cave's dark round its light, in points: wide and tall enough for any
// screen's edges at the smallest zoom.
constexpr float CAVE_DARK_WIDE = 8000, CAVE_DARK_TALL = 3000, CAVE_DARK_SIDE = 3000;

std::string image(const std::string& name) {
  return std::string(GameConst::IMAGE_DIR) + name;
}

// Offset on the rider's picture and the scale the model grows to from 0.1; behind selects
// insertion at index 0.
struct Placement {
  float finalScale, x, y;
  bool behind;
};

Placement placementOf(const std::string& kind) {
  if (kind == "rockfall") return {0.4f, -7, -11, false};
  if (kind == "db") return {0.6f, 0, 0, true};
  if (kind == "db2") return {1.2f, 0, 0, true};
  return {0.3f, 0, 0, false};
}
}  // namespace

// Keep this list in step with buildModel, whose last branch treats any kind it does not name as a
// pot.
bool Abilities::isKnownKind(const std::string& kind) {
  return kind == "motor" || kind == "propeller" || kind == "rockfall" || kind == "cave" || kind == "db" ||
         kind == "db2";
}

// The skill's pot wins, then the one in the run state, then item_db.png. A chosen name that
// already begins with IMAGE_DIR is returned untouched, so the folder is not put in front twice.
std::string Abilities::potImage() const {
  const std::string skillPot = SkillList::potImageFor(rider_.manager_ ? rider_.manager_->skillNo() : 0);
  if (!skillPot.empty()) return image(skillPot);
  // The course picks this run's pot; a name without the folder gets it.
  const std::string& chosen = runState().dbImage;
  if (chosen.empty()) return image("item_db.png");
  if (chosen.rfind(std::string(GameConst::IMAGE_DIR), 0) == 0) return chosen;
  return image(chosen);
}

// Parts are stored by name so that other code can find them, as the puffs do with "wing". The cave
// is the one kind with pieces outside its own group: they hang on effCaveGroup_ in the course's
// top layer, so throwing off the model does not take them along and endEffects has to.
RiderModel Abilities::buildModel(const std::string& kind) {
  RiderModel m;
  m.group = engine::newGroup(nullptr);
  m.group->name = "model_" + kind;
  auto part = [&](const std::string& name, const std::string& file) {
    m.parts[name] = engine::newImage(m.group.get(), image(file));
  };
  if (kind == "motor") {
    part("motor", "model_motor.png");
  } else if (kind == "propeller") {
    part("rod", "model_propeller_rod.png");
    part("wing", "model_propeller_wing.png");
  } else if (kind == "rockfall") {
    part("met", "model_met.png");
  } else if (kind == "cave") {
    part("cave", "model_cave.png");
    engine::Group* top = rider_.course_->getTopLayer();
    effCaveGroup_ = engine::newGroup(top);
    effCaveGroup_->name = "eff_cave_group";
    // Starts invisible; the timer set in startEffects fades it in.
    effCaveGroup_->setAlpha(0);
    m.parts["eff_cave"] = engine::newImage(effCaveGroup_.get(), image("eff_cave.png"));
    auto black = [&](const std::string& name, float w, float h) {
      auto r = engine::newRect(effCaveGroup_.get(), 0, 0, w, h);
      r->setFillColor(0, 0, 0, 1);
      m.parts[name] = r;
    };
    // The pieces tile the dark without overlapping: where two overlapped,
    // the fade-in showed their corner as a darker block. They reach far
    // past the logical screen, for a tall or wide screen's edges.
    black("eff_cave_up", CAVE_DARK_WIDE, CAVE_DARK_TALL);
    black("eff_cave_down", CAVE_DARK_WIDE, CAVE_DARK_TALL);
    black("eff_cave_left", CAVE_DARK_SIDE, 700);
    black("eff_cave_right", CAVE_DARK_SIDE, 700);
  } else {
    m.parts["db"] = engine::newImage(m.group.get(), potImage());
  }
  return m;
}

// Changes the ball's size in mid-ride. Velocity and spin are read before the body is replaced and
// written to the new one afterwards, and the contact listeners are attached again, so the rider
// rolls on as before.
void Abilities::setBallBody(float radius, float density) {
  auto& ball = *rider_.ball_;
  auto& physics = (*rider_.world_->physicsWorld);
  const auto v = rider_.velocity();
  const float spin = rider_.spinRate();
  BodyDef def;
  def.type = BodyType::Dynamic;
  def.shapes.push_back(ShapeDef::circle(radius)
                           .withMaterial(density, 1, 0)
                           .withFilter(PhysicsConst::PLAYER_FILTER)
                           .asSensor(rider_.isGameover_));  // a crashed ball keeps falling through
  physics.replaceBody(ball, def);
  rider_.ballRadius_ = radius;
  rider_.attachContactListeners();
  rider_.setVelocity(v.x, v.y);
  if (auto* b = ball.body()) b->setAngularVelocity(spin);
}

void Abilities::attach(const std::string& kind) {
  // Refused before anything is thrown off, so an unknown kind leaves the carried ability in place.
  if (!isKnownKind(kind)) return;
  // Has to run before buildModel: when one cave follows another, endEffects lets go of the old
  // effCaveGroup_ before buildModel stores the new one there.
  deleteModelAll();
  RiderModel model = buildModel(kind);
  const bool pot = kind == "db" || kind == "db2";
  // The ball grows before startEffects runs, so the pot's spin is set on the new body.
  if (pot) setBallBody(kind == "db" ? 50.0f : 100.0f, 1);

  const Placement at = placementOf(kind);
  auto& picture = *rider_.picture_;
  if (at.behind)
    picture.insert(0, model.group);
  else
    picture.insert(model.group);
  model.group->setPosition(at.x, at.y);
  model.group->setScale(0.1f);
  engine::TweenParams grow;
  grow.xScale = at.finalScale;
  grow.yScale = at.finalScale;
  grow.time = 1000;
  grow.easing = engine::Easing::OutElastic;
  rider_.tweens_.to(model.group, grow);

  models_[kind] = std::move(model);
  playerModel_ = kind;
  startEffects(kind);
}

void Abilities::startEffects(const std::string& kind) {
  const RiderEnv& env = rider_.manager_->env();
  auto se = [&](const char* key) {
    // Started with -1 loops; endEffects or silence must end it through stopLoopSE with the same
    // key.
    if (env.playSE) env.playSE(key, -1);
  };
  auto& timers = rider_.timers_;
  if (kind == "motor") {
    se("motor");
    // deleteModelAll has already restored the limits by now, so a second motor saves the plain
    // values and not the boosted ones.
    savedSpeed_ = rider_.maxSpeed_;
    savedSpin_ = rider_.minSpin_;
    rider_.minSpin_ = 5000;
    cancelMotorSteps();
    // The limit climbs in steps: from 400, say, it is 450 after 100 ms and 500 after 500 ms. The
    // last step sets 600 outright, whatever the start was.
    motorSteps_.push_back(timers.set(100, [this](const engine::TimerEvent&) { rider_.maxSpeed_ += 50; }));
    motorSteps_.push_back(timers.set(500, [this](const engine::TimerEvent&) { rider_.maxSpeed_ += 50; }));
    motorSteps_.push_back(timers.set(1000, [this](const engine::TimerEvent&) { rider_.maxSpeed_ = 600; }));
  } else if (kind == "db" || kind == "db2") {
    // The race music waits in slot 1 while the fever track uses slot 2; endEffects stops 2 and
    // resumes 1.
    if (env.pauseBGM) env.pauseBGM(1);
    if (env.playBGM) env.playBGM("fever", 2);
    se("donabe");
    rider_.minSpin_ = 80;
    if (auto* b = rider_.ball_->body()) b->setAngularVelocity(80);
    rider_.world_->scale = rider_.world_->defaultScale + 0.2f;
    rider_.course_->changeScale(false);
    rider_.course_->setDBAppearFlg(false);
  } else if (kind == "cave") {
    // With the BIGGER_LIGHTS skill the dark stops at 0.8, so the course still shows through it.
    const float target = rider_.manager_->skillNo() == SkillList::BIGGER_LIGHTS ? 0.8f : 1.0f;
    caveFadeTimer_ = timers.set(500, [this, target](const engine::TimerEvent&) {
      // The handle is dropped once the timer fires, so endEffects cancels only a fade that is
      // still waiting.
      caveFadeTimer_.reset();
      if (!effCaveGroup_) return;
      engine::TweenParams p;
      p.alpha = target;
      p.time = 1000;
      p.easing = engine::Easing::OutExpo;
      rider_.tweens_.to(effCaveGroup_, p);
    });
  } else if (kind == "propeller") {
    rider_.course_->startBirdAttack();
    se("propeller");
    se("crow");
  } else if (kind == "rockfall") {
    rider_.course_->startRockAttack();
    se("rock");
  }
}

void Abilities::cancelMotorSteps() {
  // A step left pending would undo the restore after an early throw-off.
  for (auto& t : motorSteps_) rider_.timers_.cancel(t);
  motorSteps_.clear();
}

// Turns a worn model into debris: it moves to the character layer at the same spot on screen, gets
// a small sensor body with a random push and spin, and fades out over three seconds. A model
// already removed is left alone.
void Abilities::throwOff(const std::string& kind, RiderModel& model) {
  (void)kind;
  auto group = model.group;
  if (!group || group->isRemoved()) return;
  auto& layer = (*rider_.world_->charaLayer);
  // Place and angle are taken while the group still hangs on the picture. After the insert the
  // picture's rotation no longer applies to it, so it is added in here.
  const engine::Vec2 screen = group->localToContent(0, 0);
  const float rotation = group->rotation() + (rider_.picture_ ? rider_.picture_->rotation() : 0);
  layer.insert(group);
  const engine::Vec2 local = layer.contentToLocal(screen.x, screen.y);
  group->setPosition(local.x, local.y);
  group->setRotation(rotation);

  BodyDef def;
  def.type = BodyType::Dynamic;
  def.shapes.push_back(
      ShapeDef::circle(5).withMaterial(0.5f, 0.3f, 0.15f).withFilter(PhysicsConst::NONE_FILTER).asSensor());
  auto* body = (*rider_.world_->physicsWorld).addBody(*group, def);
  CharaManager& m = *rider_.manager_;
  const float c = static_cast<float>(SystemUtility::fpsC());
  // The push goes up and to the left, and the spin is 101 to 400 in either direction. Without a
  // dice function random returns its low bound, so u and w are 1 and the spin is 101, not flipped
  // because 1 % 2 is 1.
  const float u = static_cast<float>(m.random(1, 10));
  const float w = static_cast<float>(m.random(1, 20));
  float spin = 100.0f + static_cast<float>(m.random(1, 300));
  if (m.random(1, 1000) % 2 == 0) spin = -spin;
  if (body) {
    body->setLinearVelocity(0, 0);
    body->applyForce(-u * c, -w * c, local.x, local.y);
    body->setAngularVelocity(spin);
  }
  engine::TweenParams fade;
  fade.alpha = 0;
  fade.time = 3000;
  fade.easing = engine::Easing::OutExpo;
  rider_.fadeAndRemove(group, fade);
}

void Abilities::endEffects(const std::string& kind) {
  const RiderEnv& env = rider_.manager_->env();
  auto stop = [&](const char* key) {
    if (env.stopLoopSE) env.stopLoopSE(key);
  };
  if (kind == "motor") {
    stop("motor");
    cancelMotorSteps();
    // The saved values are cleared after use, so the limits are restored once per motor.
    if (savedSpeed_) rider_.maxSpeed_ = *savedSpeed_;
    if (savedSpin_) rider_.minSpin_ = *savedSpin_;
    savedSpeed_.reset();
    savedSpin_.reset();
  } else if (kind == "db" || kind == "db2") {
    rider_.minSpin_ = PlayerRider::START_MIN_SPIN;
    // deleteModelAll has put the small ball back before this, so the spin lands on the body that
    // stays.
    if (auto* b = rider_.ball_->body()) b->setAngularVelocity(PlayerRider::START_MIN_SPIN);
    rider_.world_->scale = rider_.world_->defaultScale;
    rider_.course_->changeScale(false);
    if (env.stopBGM) env.stopBGM(2);
    stop("donabe");
    if (env.resumeBGM) env.resumeBGM(1);
    // The pot pays out when it ends, not when it is picked up. models_ is already empty here, so
    // code reached from report sees isPot() as false.
    runState().superDropNum = 0;
    runState().goldDamage += GoldModeInfo::GOLD_DAMAGE;
    RiderReport r;
    r.action = RiderAction::GetDrop;
    r.charaType = CharaType::Player;
    r.type = Attr2::Big;
    rider_.report(r);
  } else if (kind == "cave") {
    // A cave thrown off in its first 500 ms must not fade in later; the callback would act on
    // whatever overlay effCaveGroup_ held by then.
    if (caveFadeTimer_) {
      rider_.timers_.cancel(caveFadeTimer_);
      caveFadeTimer_.reset();
    }
    // After a crash the light stays over the blackout.
    if (!rider_.isGameover_ && effCaveGroup_) {
      engine::TweenParams p;
      p.alpha = 0;
      p.time = 1000;
      p.easing = engine::Easing::OutExpo;
      rider_.fadeAndRemove(effCaveGroup_, p);
      // The running fade keeps its own hold on the group; from here caveOverlay() is null and a
      // new cave can take the member.
      effCaveGroup_.reset();
    }
  } else if (kind == "propeller") {
    rider_.course_->stopBirdAttack();
    stop("propeller");
    stop("crow");
  } else if (kind == "rockfall") {
    rider_.course_->stopRockAttack();
    stop("rock");
  }
}

void Abilities::deleteModelAll() {
  if (models_.empty()) return;
  // The models are moved out first, so has() and isModel() already say no while the end effects
  // run.
  auto carried = std::move(models_);
  models_.clear();
  playerModel_ = "normal";
  for (auto& [kind, model] : carried) {
    throwOff(kind, model);
    // Passes the model itself, since stopPuffs would look in the emptied models_ and miss the
    // wing.
    if (kind == "propeller") stopPuffsOn(model);
    if (kind == "db" || kind == "db2") setBallBody(Rider::BALL_RADIUS, 0.5f);
    endEffects(kind);
  }
}

// A second call replaces the running timer, so changing the interval or lifetime never leaves two
// streams of puffs.
void Abilities::startPuffs(double intervalMs, double lifeMs) {
  if (puffTimer_) rider_.timers_.cancel(puffTimer_);
  puffTimer_ = rider_.timers_.set(
      intervalMs,
      [this, lifeMs](const engine::TimerEvent&) {
        // Looked up on each tick, so a tick after the propeller has gone does nothing.
        auto it = models_.find("propeller");
        if (it == models_.end()) return;
        // The wing is nearly hidden while puffs run; stopPuffsOn makes it opaque again. Each tick
        // sends one puff 50 to the left and a turned one 50 to the right.
        if (auto wing = it->second.parts["wing"]) wing->setAlpha(0.1f);
        auto& picture = *rider_.picture_;
        for (int side = 0; side < 2; ++side) {
          auto puff = engine::newImage(&picture, image("effect_propeller.png"), 0, -25);
          puff->setScale(0.3f);
          if (side == 1) puff->setRotation(180);
          engine::TweenParams p;
          p.x = side == 0 ? -50.0f : 50.0f;
          p.alpha = 0;
          p.time = lifeMs;
          p.easing = engine::Easing::OutExpo;
          rider_.fadeAndRemove(puff, p);
        }
      },
      0);
}

void Abilities::stopPuffsOn(RiderModel& model) {
  if (puffTimer_) rider_.timers_.cancel(puffTimer_);
  puffTimer_.reset();
  if (auto it = model.parts.find("wing"); it != model.parts.end() && it->second) it->second->setAlpha(1);
}

void Abilities::stopPuffs() {
  auto it = models_.find("propeller");
  if (it != models_.end()) {
    stopPuffsOn(it->second);
  } else {
    if (puffTimer_) rider_.timers_.cancel(puffTimer_);
    puffTimer_.reset();
  }
}

void Abilities::silence() {
  // The rider goes with its scene: nothing it carried may keep sounding.
  if (!rider_.manager_) return;
  const RiderEnv& env = rider_.manager_->env();
  auto stop = [&](const char* key) {
    if (env.stopLoopSE) env.stopLoopSE(key);
  };
  // Stops sound only: slot 1 is not resumed, and the pot's payout and speed changes in endEffects
  // are skipped.
  for (const auto& [kind, model] : models_) {
    if (kind == "motor") stop("motor");
    if (kind == "propeller") {
      stop("propeller");
      stop("crow");
    }
    if (kind == "rockfall") stop("rock");
    if (kind == "db" || kind == "db2") {
      stop("donabe");
      if (env.stopBGM) env.stopBGM(2);
    }
  }
}

// The overlay hangs on the course's layer, not on the rider, and endEffects leaves it there after
// a crash, so it needs removing by hand.
void Abilities::disposeOverlay() {
  if (effCaveGroup_ && !effCaveGroup_->isRemoved()) effCaveGroup_->removeSelf();
  effCaveGroup_.reset();
}
