/*
 * Runs a computer rider one frame at a time from step(). A frame places a fan of probes, acts on
 * the jump wish left by the previous frame, applies the speed, spin and fall rules, works off the
 * queued contacts and ends by querying the probes. So jumpWanted_ carries a touched wall into the
 * next step, and lastAttr_ carries the latest contact into the next speed check.
 */
#include "race/RivalRider.h"

#include <algorithm>
#include <cmath>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "engine/Maths.h"
#include "race/CharaManager.h"
#include "race/PlayerRider.h"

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

// The limit starts at 0 with the cap on, so forward speed is cut to 0 until setMaxSpeed or
// rubberBand() sets another.
RivalRider::RivalRider(CharaManager& manager, CharaType kind, WorldGroup& world, RiderCourse& course, float x, float y,
                       float minSpin, std::shared_ptr<PlayerRider> player, RiderListener listener)
    : Rider(manager, kind, world, course, std::move(listener)), player_(player) {
  minSpin_ = minSpin;
  build(x, y, PhysicsConst::ENEMY_FILTER, rivalImage(manager, kind));
  probes_.fill(engine::Vec2{x, y});
  startLoop();
}

RivalRider::~RivalRider() {
  if (!disposed_) RivalRider::dispose();
}

// 21 probes at 10-degree steps cover 200 degrees, from 90 before the heading to 110 past it. The
// radius is smallest, 20, at a forward speed of 100; at 300 it is 20 + 200 / 10 = 40.
void RivalRider::placeProbes(float vx, float vy) {
  const float a = directionDeg(vx, vy) - 90;
  const float r = 20 + std::fabs(vx - 100) / 10;
  const float bx = ball_->x(), by = ball_->y();
  for (int i = 0; i < PROBE_COUNT; ++i) {
    const float t = rad(a + 10.0f * static_cast<float>(i));
    probes_[static_cast<size_t>(i)] = engine::Vec2{bx + r * engine::math::cos(t), by + r * engine::math::sin(t)};
  }
  probesPlaced_ = true;
}

// The probes as the next step's contacts would see them: a wall or cliff a
// probe touches now and did not touch last frame is a beginning. The wish is
// taken in the next frame, as a contact reported after the step would be.
void RivalRider::probeCourse() {
  auto* physics = world_->physicsWorld;
  if (!probesPlaced_ || !physics) return;
  probesPlaced_ = false;
  // Each probe's touches, probe by probe: a body it touched last frame too
  // is no beginning.
  std::array<std::vector<uint64_t>, PROBE_COUNT> now;
  physics->queryCircles(probes_.data(), probes_.size(), 1, PhysicsConst::JUDGE_FILTER,
                        [&](size_t i, engine::physics::Body& b) {
                          auto* a = bodyAttr(b.owner());
                          if (!a || (a->attr != Attr::Wall && a->attr != Attr::Cliff)) return;
                          // If a probe touched body 7 last frame and touches 7 and 9 now, both are
                          // stored but just 9 counts as new. Serials, unlike pointers, cannot
                          // dangle between frames.
                          now[i].push_back(b.serial());
                          const auto& before = touching_[i];
                          if (std::find(before.begin(), before.end(), b.serial()) == before.end())
                            onProbeTouch(*b.owner());
                        });
  for (size_t i = 0; i < probes_.size(); ++i) touching_[i].swap(now[i]);
}

void RivalRider::onProbeTouch(const engine::DisplayObject& other) {
  // While a wish is pending, a second wall is passed over without its id being stored, so another
  // probe reaching it later can still ask.
  if (isGameover_ || disposed_ || jumpWanted_) return;
  auto* a = bodyAttr(&other);
  if (!a || (a->attr != Attr::Wall && a->attr != Attr::Cliff)) return;
  if (a->id == lastWallId_) return;
  // One wish per wall or cliff, from the first probe to reach it.
  lastWallId_ = a->id;
  jumpWanted_ = true;
}

// Two jumps are allowed between landings. A refused wish is lost, as step() has already cleared
// it.
void RivalRider::jump() {
  if (jumpCount_ >= 2 || jumpLock_) return;
  lockJump(50);
  ++jumpCount_;
  grounded_ = false;
  // Without this, ground still under the ball could count as a landing and reset jumpCount_ at
  // once.
  suppressContacts();
  // Vertical speed is dropped first, so a jump in mid-fall gets the same lift as one from the
  // road.
  setVelocity(velocity().x, 0);
  setRotate(-30);
  applyForce(0, JUMP_FORCE * k() * fpsC());
}

// With a player limit of 400 the rival gets 450 when it falls behind and 350 when it draws level
// or passes. Later changes to the player's limit wait for the next crossing.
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
    // Read again because jump() zeroes the vertical speed; the cap below would otherwise write the
    // old value back.
    v = velocity();
    if (speedCapOn_ && v.x > maxSpeed_) {
      setVelocity(maxSpeed_, v.y);
    } else if (v.x < speedFloor(maxSpeed_) && v.x < 0 && touchedBlocker()) {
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
        // With the edge at 5000, a left side past 4700 triggers this; 9999 then lies beyond the
        // fall line tested next while the camera limit is under 9649.
        if (left > edge - 300) ball_->setPosition(ball_->x() - 640, 9999);
      }
      if (ball_->y() > fallLine(course_->getCameraLimitY())) gameover();
    }
  }
  for (auto& c : takeContacts()) {
    // A handler can end in dispose() through the listener, so this is asked before each contact.
    if (disposed_) return;
    if (c.phase == engine::physics::ContactPhase::Began) handleBegan(c.other);
  }
  for (auto& p : takePosts()) {
    if (disposed_) return;
    handlePost(p.other, p.force);
  }
  movePictureToBall();
  if (!isGameover_) probeCourse();
}

void RivalRider::handleBegan(const engine::DisplayPtr& other) {
  if (!other) return;
  auto* a = bodyAttr(other.get());
  // Stored even for a body without attributes, which thus clears an earlier wall from
  // touchedBlocker().
  lastAttr_ = a ? a->attr : Attr::None;
  lastAttr2_ = a ? a->attr2 : Attr2::None;
  if (!a) return;
  if (a->attr == Attr::Ground) {
    if (contactSuppressed_ || isGameover_) return;
    grounded_ = true;
    releaseJumpLock();
    jumpCount_ = 0;
    if (a->attr2 == Attr2::BridgeBom) dropBridgePlank(*other);
    if (cannonLandingPending_) {
      speedCapOn_ = true;
      cannonLandingPending_ = false;
    }
  } else if (a->attr == Attr::JumpRamp) {
    if (!rampLock_) {
      jumpCount_ = 0;
      lockJump(50);
      squashRamp(other);
      grounded_ = false;
      setRotate(-30);
    }
    rampThrow();
  } else if (a->attr == Attr::Cannon) {
    if (isGameover_) return;
    jumpCount_ = 0;
    holdJumpLock();  // until the next landing
    cannonLaunch(*other);
  }
}

void RivalRider::handlePost(const engine::DisplayPtr& other, float force) {
  if (isGameover_ || !other) return;
  if (auto* a = bodyAttr(other.get()); a && a->attr == Attr::Ground) {
    if (force >= 1) landingSmoke(0);
    return;
  }
  Rider* rider = riderOf(other.get());
  if (!rider || rider == this) return;
  const std::string_view model = rider->playerModel();
  if (model == "db" || model == "db2") {
    gameover();  // a rider carrying the pot is untouchable
    return;
  }
  // Y grows downwards: against a rider at 200, a rival at 190 stomps, one at 196 does not.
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
  // Set before the report, so a call back into gameover() from the listener returns at once.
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
  for (auto& t : touching_) t.clear();
  Rider::dispose();
}
