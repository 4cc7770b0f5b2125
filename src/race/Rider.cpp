/*
 * Holds the mechanics riders share: an unseen dynamic ball does the physics, and a separate
 * picture is moved to it and spun on its own. build makes both and has to come before startLoop,
 * which hooks up the ball's contacts and runs step from the loop list. Contacts are queued as they
 * happen and fetched in batches with takeContacts and takePosts. Locks and spins pair a flag with
 * a timer, and a new one replaces the old. dispose stops all of this, removes the objects and
 * lastly tells the manager.
 */
#include "race/Rider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "engine/Maths.h"
#include "race/CharaManager.h"

using engine::physics::BodyDef;
using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace {
constexpr float PI = 3.14159265358979f;
float rad(float deg) {
  return deg * PI / 180.0f;
}
std::string image(const char* name) {
  return std::string(GameConst::IMAGE_DIR) + name;
}
}  // namespace

const char* charaTypeName(CharaType t) {
  switch (t) {
    case CharaType::Player:
      return "player";
    case CharaType::Enemy:
      return "enemy";
    case CharaType::Cpu:
      return "cpu";
  }
  return "player";
}

// Null for an object that is no rider's ball, and also for the ball of a disposed rider, whose tag
// has been emptied.
Rider* riderOf(const engine::DisplayObject* obj) {
  if (!obj) return nullptr;
  auto* tag = obj->data<RiderTag>();
  return tag ? tag->rider : nullptr;
}

// Manager, world and course are kept by address and not owned, so they must outlive the rider's
// use of them.
Rider::Rider(CharaManager& manager, CharaType kind, WorldGroup& world, RiderCourse& course, RiderListener listener)
    : manager_(&manager), kind_(kind), world_(&world), course_(&course), listener_(std::move(listener)) {}

Rider::~Rider() {
  // A rider dropped without dispose still must not leave bodies calling back.
  if (!disposed_) Rider::dispose();
}

void Rider::build(float x, float y, const engine::physics::Filter& filter, const std::string& imageFile) {
  auto& layer = (*world_->charaLayer);
  ball_ = engine::newCircle(&layer, x, y, BALL_RADIUS);
  ball_->setAlpha(0);
  ball_->name = std::string(charaTypeName(kind_)) + "_ball";
  // The tag is how riderOf gets from a touched ball back to its rider.
  auto tag = std::make_unique<RiderTag>();
  tag->rider = this;
  ball_->userData = std::move(tag);
  BodyDef def;
  def.type = BodyType::Dynamic;
  def.shapes.push_back(ShapeDef::circle(BALL_RADIUS).withMaterial(0.5f, 1, 0).withFilter(filter));
  (*world_->physicsWorld).addBody(*ball_, def);

  picture_ = engine::newGroup(&layer);
  picture_->name = std::string(charaTypeName(kind_)) + "_picture";
  picture_->setPosition(x, y);
  pictureImage_ = engine::newImage(picture_.get(), imageFile);
  pictureImage_->setScale(PICTURE_SCALE);
  // The picture has a body only so that it can turn at a set rate. Kinematic, it ignores gravity
  // and forces; as a sensor with the none filter it pushes nothing.
  BodyDef pic;
  pic.type = BodyType::Kinematic;
  pic.shapes.push_back(ShapeDef::circle(1).withMaterial(1, 1, 0).withFilter(PhysicsConst::NONE_FILTER).asSensor());
  (*world_->physicsWorld).addBody(*picture_, pic);
}

void Rider::attachContactListeners() {
  auto* body = ball_ ? ball_->body() : nullptr;
  // Without a body no listener is set and the rider would hear no contacts, hence build first.
  if (!body) return;
  // Holds the other object by shared ownership, so it still exists when the queue is handled, even
  // if it was removed from the scene in between.
  auto keep = [](engine::DisplayObject* other, const engine::DisplayPtr& ptr) -> engine::DisplayPtr {
    if (ptr) return ptr;
    return other ? other->shared_from_this() : nullptr;
  };
  body->onCollision = [this, keep](const engine::physics::CollisionEvent& e) {
    contacts_.push_back({e.phase, keep(e.other, e.otherPtr)});
  };
  body->onPostCollision = [this, keep](const engine::physics::PostCollisionEvent& e) {
    posts_.push_back({keep(e.other, e.otherPtr), e.force});
  };
  // Not queued like the other two: this event comes before the contact is solved, and a later
  // answer would have no effect on it.
  body->onPreCollision = [this](const engine::physics::PreCollisionEvent& e) { onPreCollision(e); };
}

void Rider::startLoop() {
  attachContactListeners();
  loops_.add([this] { step(); });
}

float Rider::x() const {
  return ball_ ? ball_->x() : 0;
}
float Rider::y() const {
  return ball_ ? ball_->y() : 0;
}

float Rider::screenHeight() const {
  if (!ball_) return 0;
  return 2 * ballRadius_ * (*world_).yScale();
}

engine::Vec2 Rider::velocity() const {
  auto* b = ball_ ? ball_->body() : nullptr;
  return b ? b->linearVelocity() : engine::Vec2{};
}

void Rider::setVelocity(float vx, float vy) {
  if (auto* b = ball_ ? ball_->body() : nullptr) b->setLinearVelocity(vx, vy);
}

// Applied at the ball's centre, so the force moves the ball without turning it.
void Rider::applyForce(float fx, float fy) {
  if (auto* b = ball_ ? ball_->body() : nullptr) b->applyForce(fx, fy, ball_->x(), ball_->y());
}

float Rider::ballMass() const {
  auto* b = ball_ ? ball_->body() : nullptr;
  return b ? b->mass() : 0;
}

float Rider::spinRate() const {
  auto* b = ball_ ? ball_->body() : nullptr;
  return b ? b->angularVelocity() : 0;
}

std::string_view Rider::playerModel() const {
  return "normal";
}

void Rider::setRotate(float deg) {
  if (!picture_) return;
  picture_->setRotation(deg);  // turns the body too
  // A spin still running would carry the picture on from the angle just set.
  if (auto* b = picture_->body()) b->setAngularVelocity(0);
}

// With a duration this is a free spin, which ends with the picture at -30 degrees. Without one the
// rate holds until something else sets it, and a free spin's timer already running is left alone.
void Rider::setAngularVelocity(float degPerSec, std::optional<double> durationMs) {
  if (!picture_) return;
  if (auto* b = picture_->body()) b->setAngularVelocity(degPerSec);
  if (!durationMs) return;
  freeSpin_ = true;
  // The earlier spin's end would otherwise cut this one short.
  if (freeSpinTimer_) timers_.cancel(freeSpinTimer_);
  freeSpinTimer_ = timers_.set(*durationMs, [this](const engine::TimerEvent&) {
    freeSpinTimer_.reset();
    freeSpin_ = false;
    setRotate(-30);
  });
}

float Rider::fpsC() const {
  return static_cast<float>(SystemUtility::fpsC());
}
// Falls back to 1 once dispose has let go of the manager.
float Rider::k() const {
  return manager_ ? manager_->forceScale() : 1.0f;
}

void Rider::report(const RiderReport& r) {
  if (listener_) {
    auto l = listener_;  // the listener may drop this rider's list entry
    l(r);
  }
}

void Rider::playSound(const std::string& key) {
  if (manager_) manager_->playSound(key);
}

// The newest call wins even when it is shorter: 500 ms, then 100 ms asked for 100 ms later,
// unlocks 200 ms after the first call.
void Rider::lockJump(double ms) {
  jumpLock_ = true;
  if (jumpLockTimer_) timers_.cancel(jumpLockTimer_);
  jumpLockTimer_ = timers_.set(ms, [this](const engine::TimerEvent&) {
    jumpLockTimer_.reset();
    jumpLock_ = false;
  });
}

bool Rider::isJumpLocked() const {
  if (!jumpLock_) return false;
  if (!jumpLockTimer_) return true;  // held until released
  // Judged by the due time and not only by the flag, so the lock is over once its time has come,
  // even if the timer has yet to fire in this frame. The 1e-6 absorbs rounding. A paused timer
  // keeps the lock whatever its due time.
  return jumpLockTimer_->isPaused() || jumpLockTimer_->dueAt() - engine::nowMs() > 1e-6;
}

double Rider::jumpLockLeftMs() const {
  if (!isJumpLocked()) return 0;
  if (!jumpLockTimer_) return std::numeric_limits<double>::infinity();
  // A paused lock can be past its due time, which would give a negative rest.
  return std::max(0.0, jumpLockTimer_->dueAt() - engine::nowMs());
}

// A set flag with no timer is what marks a lock without end. It lasts until releaseJumpLock, or
// until a lockJump gives it a timer again.
void Rider::holdJumpLock() {
  if (jumpLockTimer_) timers_.cancel(jumpLockTimer_);
  jumpLockTimer_.reset();
  jumpLock_ = true;
}

void Rider::releaseJumpLock() {
  if (jumpLockTimer_) timers_.cancel(jumpLockTimer_);
  jumpLockTimer_.reset();
  jumpLock_ = false;
}

void Rider::lockRamp(double ms) {
  rampLock_ = true;
  // A second ramp starts the full time anew; the first timer would unlock too early.
  if (rampLockTimer_) timers_.cancel(rampLockTimer_);
  rampLockTimer_ = timers_.set(ms, [this](const engine::TimerEvent&) {
    rampLockTimer_.reset();
    rampLock_ = false;
  });
}

void Rider::suppressContacts() {
  contactSuppressed_ = true;
  const int token = ++suppressToken_;
  // An earlier suppression's release must not end a later one early.
  frameTimers_.set(contactSuppressFrames(SystemUtility::fpsC()), [this, token] {
    // After calls 1 and 2 the release of 1 finds token 2 and does nothing; the release of 2 lifts
    // the suppression.
    if (token == suppressToken_) contactSuppressed_ = false;
  });
}

// No joint ties the two bodies together, so the picture stays behind unless it is moved here.
void Rider::movePictureToBall() {
  if (ball_ && picture_) picture_->setPosition(ball_->x(), ball_->y());
}

void Rider::squashRamp(const engine::DisplayPtr& ramp) {
  if (!ramp || ramp->isRemoved()) return;
  // The x scale serves as the resting height because the tween never changes it. At 0.5 the ramp
  // jumps to 0.7 and springs back to 0.5, even when it is hit again halfway.
  const float sx = ramp->xScale();
  ramp->setYScale(sx + 0.2f);
  engine::TweenParams p;
  p.yScale = sx;
  p.time = 1000;
  p.easing = engine::Easing::OutElastic;
  tweens_.to(ramp, p);
}

void Rider::trackEffect(const engine::DisplayPtr& obj) {
  // Finished effects are swept out whenever a new one comes, so the list does not grow through a
  // long race. The pointers are weak, so the list keeps no effect alive.
  std::erase_if(effects_, [](const std::weak_ptr<engine::DisplayObject>& w) {
    auto o = w.lock();
    return !o || o->isRemoved();
  });
  effects_.push_back(obj);
}

void Rider::fadeAndRemove(const engine::DisplayPtr& obj, engine::TweenParams p) {
  // Replaces any onComplete the caller has set. A cancelled tween does not get this far, which is
  // why the object is also tracked for dispose to remove.
  p.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
  tweens_.to(obj, std::move(p));
  trackEffect(obj);
}

// The cap is tested first. Below the floor, a free rider is always lifted back to it, while a
// blocked one is left alone unless it moves backwards. With a floor of 200, for example, a blocked
// rider keeps 50 but counts as pushed back at -10.
Rider::SpeedStep Rider::speedStep(float vx, float maxSpeed, bool capOn, bool blocked) {
  if (capOn && vx > maxSpeed) return SpeedStep::Cap;
  if (vx < speedFloor(maxSpeed)) {
    if (!blocked) return SpeedStep::Floor;
    if (vx < 0) return SpeedStep::PushedBack;
  }
  return SpeedStep::Keep;
}

bool Rider::isBlocker(Attr attr, Attr2 attr2) {
  return attr == Attr::Wall || attr == Attr::Cliff || attr2 == Attr2::Drop || attr2 == Attr2::Rockfall;
}

bool Rider::touchedBlocker() const {
  return isBlocker(lastAttr_, lastAttr2_);
}

// With the cap on, being pushed back ends the run. With it off, as after a cannon shot, the rider
// gets top speed and the cap back instead, so the next time is the end.
void Rider::blockedBackwards(float maxSpeed) {
  if (speedCapOn_) {
    gameover();
    return;
  }
  speedCapOn_ = true;
  setVelocity(maxSpeed, velocity().y);
  applyForce(0, 0);
}

void Rider::rampThrow() {
  // Stopped first, so the throw is the same whatever speed the rider came in with.
  setVelocity(0, 0);
  if (isGameover_) {
    // With the cap left on, speedStep would still ask for the sideways throw to be held to top
    // speed.
    speedCapOn_ = false;
    applyForce(200 * k() * fpsC(), -400 * k() * fpsC());
  } else {
    applyForce(RAMP_THROW_X * k() * fpsC(), RAMP_THROW_Y * k() * fpsC());
  }
  lockRamp(RAMP_LOCK_MS);
}

void Rider::cannonLaunch(const engine::DisplayObject& cannon) {
  // The shot may be faster than the cap allows, so the cap goes before the force is applied.
  speedCapOn_ = false;
  grounded_ = false;
  cannonLandingPending_ = false;
  // Lowered above in case an earlier shot left it raised, and raised only after 50 ms, so the
  // moment of firing itself does not count as waiting for a landing.
  timers_.set(50, [this](const engine::TimerEvent&) { cannonLandingPending_ = true; });
  // Comes before the move, so contacts are already suppressed when the ball is placed at the
  // muzzle.
  suppressContacts();
  ball_->setPosition(cannon.x() + 30, cannon.y() - 40);
  setVelocity(0, 0);
  applyForce(150 * k() * fpsC(), -160 * k() * fpsC());
  // No duration, so this is not marked as a free spin and no timer ends it.
  setAngularVelocity(2000);
  cannonSmoke();
}

void Rider::cannonSmoke() {
  timers_.set(
      100,
      [this](const engine::TimerEvent&) {
        // The ball can be removed between two puffs.
        if (!ball_ || ball_->isRemoved()) return;
        auto v = velocity();
        const float a = directionDeg(v.x, v.y);
        auto& layer = (*world_->charaLayer);
        // Made without a parent so that it can go in at the picture's place in the layer and be
        // drawn behind the rider.
        auto smoke = engine::newImage(nullptr, image("effect_cannon.png"));
        const int at = picture_ ? layer.indexOf(picture_.get()) : -1;
        if (at >= 0)
          layer.insert(at, smoke);
        else
          layer.insert(smoke);
        smoke->setPosition(ball_->x() - 40 * engine::math::sin(rad(a)), ball_->y() - 20 * engine::math::cos(rad(a)));
        smoke->setRotation(a);
        smoke->setScale(0.1f);
        engine::TweenParams p;
        p.yScale = 0.5f;
        p.alpha = 0;
        p.time = 1000;
        p.easing = engine::Easing::OutCubic;
        fadeAndRemove(smoke, p);
      },
      10);
}

void Rider::landingSmoke(float extraY) {
  // Subtracted from the start point: one puff drifts 20 left and 10 up, the other 30 left and
  // level.
  static constexpr engine::Vec2 DRIFTS[2] = {{20, 10}, {30, 0}};
  for (const auto& d : DRIFTS) {
    const float px = ball_->x(), py = ball_->y() + 15 + extraY;
    auto smoke = engine::newImage(&(*world_->charaLayer), image("effect_smoke.png"), px, py);
    smoke->setScale(0.8f);
    engine::TweenParams p;
    p.x = px - d.x;
    p.y = py - d.y;
    p.rotation = smoke->rotation() + 180;
    p.alpha = 0;
    p.time = 2000;
    p.easing = engine::Easing::OutExpo;
    fadeAndRemove(smoke, p);
  }
}

// Cuts the plank loose by removing its joints and leaves the plank itself in place. The handles
// are emptied, so a second call finds nothing to remove.
void Rider::dropBridgePlank(engine::DisplayObject& plank) {
  auto* a = bodyAttr(&plank);
  if (!a) return;
  for (auto& j : a->joints) {
    if (j) {
      j->removeSelf();
      j.reset();
    }
  }
}

void Rider::knockBack() {
  setVelocity(0, 0);
  applyForce(-50 * k() * fpsC(), 0);
  // The backward spin lasts one second and then leaves the picture at -30 degrees.
  setAngularVelocity(-1500, 1000.0);
}

// Since y grows downwards, (1, 0) gives 0 and (0, 1), straight down, gives 90.
float Rider::directionDeg(float vx, float vy) {
  return engine::math::atan2(vy, vx) * 180.0f / PI;
}

// The queues swap with buffers kept from frame to frame, so a frame's
// contacts cost no allocation once the buffers have grown.
std::vector<Rider::QueuedContact>& Rider::takeContacts() {
  // Emptied before the swap, so the queue gets a clean buffer and contacts arriving during the
  // handling wait for the next batch. The returned list holds only until the next call.
  handlingContacts_.clear();
  handlingContacts_.swap(contacts_);
  return handlingContacts_;
}

std::vector<Rider::QueuedPost>& Rider::takePosts() {
  handlingPosts_.clear();
  handlingPosts_.swap(posts_);
  return handlingPosts_;
}

// A jump lock caught by the pause stays locked, as isJumpLocked looks for a paused timer.
void Rider::pause() {
  timers_.pauseAll();
  loops_.pauseAll();
  tweens_.pauseAll();
}

void Rider::resume() {
  timers_.resumeAll();
  loops_.resumeAll();
  tweens_.resumeAll();
}

void Rider::removeDisplay(const engine::DisplayPtr& obj) {
  if (!obj) return;
  // The callbacks hold the rider's address, so they are cleared before the removal, and also when
  // someone else has removed the object already.
  if (auto* b = obj->body()) {
    b->onCollision = nullptr;
    b->onPreCollision = nullptr;
    b->onPostCollision = nullptr;
  }
  if (!obj->isRemoved()) obj->removeSelf();
}

void Rider::dispose() {
  if (disposed_) return;
  // Set first, so a call that comes back here during the clean-up returns at once.
  disposed_ = true;
  loops_.clearAll();
  timers_.cancelAll();
  tweens_.cancelAll();
  frameTimers_.clear();
  jumpLockTimer_.reset();
  rampLockTimer_.reset();
  freeSpinTimer_.reset();
  contacts_.clear();
  posts_.clear();
  for (auto& w : effects_) {
    // The tweens that would have removed these are cancelled by now.
    if (auto o = w.lock()) removeDisplay(o);
  }
  effects_.clear();
  if (ball_) {
    // Someone may still hold the ball, such as another rider's contact queue; riderOf then gives
    // null and not a dead rider.
    if (auto* tag = ball_->data<RiderTag>()) tag->rider = nullptr;
  }
  removeDisplay(picture_);
  removeDisplay(ball_);
  if (manager_) {
    // The manager is told last, through a local copy, because retire may let go of this rider. No
    // member may be touched after it.
    auto* m = manager_;
    manager_ = nullptr;
    m->retire(this);
  }
}
