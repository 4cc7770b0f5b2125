#include "race/RivalRider.h"

#include <cmath>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "engine/Maths.h"
#include "race/CharaManager.h"
#include "race/PlayerRider.h"

using engine::physics::BodyDef;
using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace {
constexpr float PI = 3.14159265358979f;
float rad(float deg) {
  return deg * PI / 180.0f;
}

std::string rivalImage(CharaManager& m, CharaType kind) {
  if (kind == CharaType::Enemy) return std::string(GameConst::IMAGE_DIR) + "enemy.png";
  return std::string(GameConst::IMAGE_DIR) + "rider" + std::to_string(m.random(1, GameConst::COSTUME_NUM)) + ".png";
}
}  // namespace

RivalRider::RivalRider(CharaManager& manager, CharaType kind, WorldGroup& world, RiderCourse& course, float x, float y,
                       float minSpin, std::shared_ptr<PlayerRider> player, RiderListener listener)
    : Rider(manager, kind, world, course, std::move(listener)), player_(player) {
  minSpin_ = minSpin;
  build(x, y, PhysicsConst::ENEMY_FILTER, rivalImage(manager, kind));
  auto& layer = *world.charaLayer;
  probes_.reserve(PROBE_COUNT);
  for (int i = 0; i < PROBE_COUNT; ++i) {
    auto probe = engine::newCircle(&layer, x, y, 1);
    probe->setAlpha(0);
    probe->name = "probe";
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.gravityScale = 0;  // placed anew every frame, never left to the physics
    def.shapes.push_back(ShapeDef::circle(1).withMaterial(0.5f, 1, 0.15f).withFilter(PhysicsConst::JUDGE_FILTER));
    auto* body = world.physicsWorld->addBody(*probe, def);
    if (body) {
      body->onCollision = [this](const engine::physics::CollisionEvent& e) { onProbeContact(e); };
    }
    probes_.push_back(std::move(probe));
  }
  startLoop();
}

RivalRider::~RivalRider() {
  if (!disposed_) RivalRider::dispose();
}

void RivalRider::placeProbes(float vx, float vy) {
  const float a = directionDeg(vx, vy) - 90;
  const float r = 20 + std::fabs(vx - 100) / 10;
  const float bx = ball_->x(), by = ball_->y();
  for (int i = 0; i < PROBE_COUNT; ++i) {
    const float t = rad(a + 10.0f * static_cast<float>(i));
    auto& p = probes_[static_cast<size_t>(i)];
    p->setPosition(bx + r * engine::math::cos(t), by + r * engine::math::sin(t));
    if (auto* b = p->body()) {
      b->setLinearVelocity(0, 0);
      b->setAngularVelocity(0);
    }
  }
}

void RivalRider::onProbeContact(const engine::physics::CollisionEvent& e) {
  if (e.phase != engine::physics::ContactPhase::Began || isGameover_ || disposed_ || jumpWanted_) return;
  auto* a = bodyAttr(e.other);
  if (!a || (a->attr != "wall" && a->attr != "cliff")) return;
  if (a->id == lastWallId_) return;
  // One wish per wall or cliff, from the first probe to reach it.
  lastWallId_ = a->id;
  jumpWanted_ = true;
}

void RivalRider::jump() {
  if (jumpCount_ >= 2 || jumpLock_) return;
  lockJump(50);
  ++jumpCount_;
  grounded_ = false;
  suppressContacts();
  setVelocity(velocity().x, 0);
  setRotate(-30);
  applyForce(0, JUMP_FORCE * k() * fpsC());
}

void RivalRider::rubberBand() {
  auto player = player_.lock();
  if (!player || player->isDisposed()) return;
  // Recomputed only when the rival passes the player or falls behind.
  if (x() < player->x() && ahead_) {
    ahead_ = false;
    maxSpeed_ = player->maxSpeed() + 50;
  } else if (x() >= player->x() && !ahead_) {
    ahead_ = true;
    maxSpeed_ = player->maxSpeed() - 50;
  }
}

void RivalRider::step() {
  if (!isGameover_) {
    frameTimers_.update();
    auto v = velocity();
    placeProbes(v.x, v.y);
    if (jumpWanted_) {
      jumpWanted_ = false;
      jump();
    }
    v = velocity();
    if (speedCapOn_ && v.x > maxSpeed_) {
      setVelocity(maxSpeed_, v.y);
    } else if (v.x < maxSpeed_ - 30 && v.x < 0 && touchedBlocker()) {
      blockedBackwards(maxSpeed_);
    }
    if (!isGameover_) {
      if (grounded_) {
        if (kind_ == CharaType::Enemy) rubberBand();
        if (auto* b = ball_->body(); b && b->angularVelocity() < minSpin_) b->setAngularVelocity(minSpin_);
        if (!freeSpin_) setRotate(directionDeg(v.x, v.y));
      }
      if (kind_ == CharaType::Cpu) {
        // Nearly out of built course: drop it out of sight, so it crashes now.
        // The course's road end spares measuring the whole world group for
        // every demo rider every frame.
        const float left = ball_->contentBounds().xMin;
        const auto end = course_->roadEndX();
        const float edge = end ? world_->localToContent(*end, 0).x : world_->contentBounds().xMax;
        if (left > edge - 300) ball_->setPosition(ball_->x() - 640, 9999);
      }
      if (ball_->y() > course_->getCameraLimitY() + 350) gameover();
    }
  }
  for (auto& c : takeContacts()) {
    if (disposed_) return;
    if (c.phase == engine::physics::ContactPhase::Began) handleBegan(c.other);
  }
  for (auto& p : takePosts()) {
    if (disposed_) return;
    handlePost(p.other, p.force);
  }
  movePictureToBall();
}

void RivalRider::handleBegan(const engine::DisplayPtr& other) {
  if (!other) return;
  auto* a = bodyAttr(other.get());
  lastAttr_ = a ? a->attr : std::string();
  lastAttr2_ = a ? a->attr2 : std::string();
  if (!a) return;
  if (a->attr == "ground") {
    if (contactSuppressed_ || isGameover_) return;
    grounded_ = true;
    releaseJumpLock();
    jumpCount_ = 0;
    if (a->attr2 == "bridgebom") dropBridgePlank(*other);
    if (cannonLandingPending_) {
      speedCapOn_ = true;
      cannonLandingPending_ = false;
    }
  } else if (a->attr == "jumpramp") {
    if (!rampLock_) {
      jumpCount_ = 0;
      lockJump(50);
      squashRamp(other);
      grounded_ = false;
      setRotate(-30);
    }
    rampThrow();
  } else if (a->attr == "cannon") {
    if (isGameover_) return;
    jumpCount_ = 0;
    holdJumpLock();  // until the next landing
    cannonLaunch(*other);
  }
}

void RivalRider::handlePost(const engine::DisplayPtr& other, float force) {
  if (isGameover_ || !other) return;
  if (auto* a = bodyAttr(other.get()); a && a->attr == "ground") {
    if (force >= 1) landingSmoke(0);
    return;
  }
  Rider* rider = riderOf(other.get());
  if (!rider || rider == this) return;
  const std::string& model = rider->playerModel();
  if (model == "db" || model == "db2") {
    gameover();  // a rider carrying the pot is untouchable
    return;
  }
  if (force >= 1 && ball_->y() < rider->y() - 5) {
    if (rider->charaType() == CharaType::Player) {
      playSound("hit");
      course_->exciteUp(-10);
    }
    if (!rider->isGameover()) rider->knockBack();
    setVelocity(0, 0);
    applyForce(50 * k() * fpsC(), -60 * k() * fpsC());
    jumpCount_ = 0;
  }
}

void RivalRider::gameover() {
  if (isGameover_ || disposed_) return;
  isGameover_ = true;
  grounded_ = false;
  if (auto* b = ball_->body()) b->setSensor(true);
  timers_.set(2000, [this](const engine::TimerEvent&) { dispose(); });
  RiderReport r;
  r.action = RiderAction::Gameover;
  r.charaType = kind_;
  report(r);
  if (!disposed_) setAngularVelocity(-1500);
}

void RivalRider::dispose() {
  if (disposed_) return;
  for (auto& p : probes_) removeDisplay(p);
  probes_.clear();
  Rider::dispose();
}
