/*
 * Rolls the player's ball through a run: holds its speed in bounds, answers taps with jumps, and
 * turns contacts into landings, pickups, bounces and the end of the run. step() works in a fixed
 * order: timers, speed rules, rotation, the fall and stall tests, then the queued contacts and
 * impact forces. Gems skip that queue and are taken inside onPreCollision. Taps, ground, ramps,
 * cannons and stomps all meet in jumpCount_, while landingCount_ carries a streak from one quick
 * landing to the next.
 */
#include "race/PlayerRider.h"

#include <algorithm>
#include <cmath>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "engine/Maths.h"
#include "engine/platform/Haptics.h"
#include "progress/SaveData.h"
#include "race/CharaManager.h"

namespace {
constexpr float PI = 3.14159265358979f;
float rad(float deg) {
  return deg * PI / 180.0f;
}

std::string riderImage(const CharaManager& m) {
  int costume = m.env().costumeID ? m.env().costumeID() : 1;
  if (costume < 1 || costume > GameConst::COSTUME_NUM) costume = 1;
  return std::string(GameConst::IMAGE_DIR) + "rider" + std::to_string(costume) + ".png";
}

// Points for a full line by its grade.
int linePoint(int getNum) {
  switch (getNum) {
    case 1:
      return 1;
    case 2:
      return 5;
    case 3:
      return 15;
    case 4:
      return 30;
    default:
      return 100;
  }
}
}  // namespace

PlayerRider::PlayerRider(CharaManager& manager, WorldGroup& world, RiderCourse& course, RiderListener listener)
    : Rider(manager, CharaType::Player, world, course, std::move(listener)), abilities_(*this) {
  minSpin_ = START_MIN_SPIN;
  build(0, -10, PhysicsConst::PLAYER_FILTER, riderImage(manager));
  // Started last, because step() uses the ball that build() makes.
  startLoop();
}

PlayerRider::~PlayerRider() {
  // Runs here while abilities_ is still alive; by the time the base destructor runs, that member
  // is gone.
  if (!disposed_) PlayerRider::dispose();
}

void PlayerRider::setMaxSpeed(float speed) {
  maxSpeed_ = speed;
  // Gravity grows with r and the force scale with about its square root, so a jump rises nearly as
  // high at any speed while taking less time. At r = 1 gravity is 50 and the scale about 1.01; at
  // r = 2 they are 100 and about 1.42.
  const float r = speed / static_cast<float>(GameConst::PLAYER_BASIC_SPEED);
  if (manager_) manager_->setForceScale(std::sqrt(r + 0.02f));
  (*world_->physicsWorld).setGravity(0, 50 * r);
}

bool PlayerRider::isLandedRecently() const {
  if (!landedRecently_ || !landedTimer_) return false;
  // The small tolerance lets a tap exactly on the due time count despite rounding. A paused timer
  // counts as running, whatever its due time.
  return landedTimer_->isPaused() || landedTimer_->dueAt() - engine::nowMs() >= -1e-6;
}

double PlayerRider::landedRecentlyLeftMs() const {
  if (!isLandedRecently()) return 0;
  return landedTimer_->timeLeft();
}

float PlayerRider::multiJumpWindowAfter(int jumpCount) {
  // Counts of 2 or less give 50, a count of 5 gives 47, and from 47 on the window stays at 5.
  const int extra = std::clamp(jumpCount - NORMAL_JUMP_LIMIT, 0, 45);
  return 50.0f - static_cast<float>(extra);
}

float PlayerRider::multiJumpWindow() const {
  return multiJumpWindowAfter(jumpCount_);
}

float PlayerRider::jumpForce(bool higherJumps, int landingCount) {
  if (higherJumps) return HIGHER_JUMP_FORCE;
  // Negative is up, so the bonus is subtracted: a streak of 1 gives -65, and 2 or more gives -70.
  // That equals the higher-jumps force, which takes no bonus on top.
  const int bonus = landingCount > 0 ? std::min(5 * landingCount, 10) : 0;
  return BASE_JUMP_FORCE - static_cast<float>(bonus);
}

float PlayerRider::jumpStepForce(float force, float k, int fps, float massKg, float gravity) {
  const float plain = force * k * (static_cast<float>(fps) / 30.0f);
  // Besides guarding the divisions, this keeps a zero force at zero: the search below would still
  // add one step of gravity and push the ball.
  if (fps <= 0 || massKg <= 0 || gravity <= 0 || force == 0) return plain;
  // The jump's speed as one instant push (force x k for a thirtieth of a
  // second) and the height it would rise to in continuous time.
  const double g = gravity, dt = 1.0 / fps;
  const double v0 = std::fabs(double(force) * k) / (30.0 * massKg);
  const double rise = v0 * v0 / (2 * g);
  // The top a stepped rise reaches when the first step leaves the ball at
  // speed u: each step moves by the speed after that step's gravity.
  auto stepped = [&](double u) {
    double h = 0;
    for (double v = u; v > 0; v -= g * dt) h += v * dt;
    return h;
  };
  // Bisects for the speed whose stepped rise matches. The upper bound surely overshoots, since
  // twice the speed rises four times as high. With v0 = 10, g = 50 and 30 fps the target is 1 m,
  // the search ends near 9.17, and adding the first step's gravity of 1.67 gives a push of about
  // 10.83.
  double lo = 0, hi = 2 * v0 + g * dt;
  for (int i = 0; i < 48; ++i) {
    const double mid = 0.5 * (lo + hi);
    (stepped(mid) < rise ? lo : hi) = mid;
  }
  // The push also carries the first step's gravity.
  const double dv = 0.5 * (lo + hi) + g * dt;
  // Turns the speed change back into a force lasting one step of 1/fps seconds; copysign restores
  // the direction that fabs dropped.
  return static_cast<float>(std::copysign(dv * massKg * fps, double(force)));
}

// ---- Per-frame step ----

void PlayerRider::speedRules() {
  const auto v = velocity();
  // Cap and Floor replace only the horizontal speed; v.y is passed back unchanged so that jumps
  // and falls keep their arc.
  switch (speedStep(v.x, maxSpeed_, speedCapOn_, touchedBlocker())) {
    case SpeedStep::Cap:
      setVelocity(maxSpeed_, v.y);
      break;
    case SpeedStep::Floor:
      setVelocity(speedFloor(maxSpeed_), v.y);
      break;
    case SpeedStep::PushedBack:
      blockedBackwards(maxSpeed_);
      break;
    case SpeedStep::Keep:
      break;
  }
}

void PlayerRider::stallCheck() {
  // Only a racing rider: before the race sets a speed limit nothing drives it.
  if (maxSpeed_ <= 0) return;
  const float x = ball_->x();
  // progressX_ starts at minus infinity, so the first call just records the position. Later the
  // mark moves only after a gain of more than STALL_PROGRESS; rolling back does not lower it, and
  // smaller gains add up against the same mark.
  if (x > progressX_ + STALL_PROGRESS) {
    progressX_ = x;
    stallMs_ = 0;
    return;
  }
  stallMs_ += engine::frameMs();
  if (stallMs_ >= STALL_MS) {
    // Set before gameover(), whose report goes out at once, so a listener can already read
    // isPinned().
    pinned_ = true;
    gameover();
  }
}

void PlayerRider::step() {
  if (!isGameover_) {
    frameTimers_.update();
    if (!carriesPot()) speedRules();
    // Tested again in case a timer or the speed rules have just ended the run.
    if (!isGameover_) {
      const auto v = velocity();
      if (grounded_) {
        // Ground friction needs a spinning ball to drive it, so the spin is kept from dropping
        // below the minimum while grounded.
        if (auto* b = ball_->body(); b && b->angularVelocity() < minSpin_) b->setAngularVelocity(minSpin_);
        if (!carriesPot() && !freeSpin_) setRotate(directionDeg(v.x, v.y));
      } else if (abilities_.has("propeller")) {
        setRotate(directionDeg(v.x, v.y));
      }
      if (carriesPot()) {
        const float rot = ball_->rotation();
        for (auto& [kind, model] : abilities_.models()) {
          if (model.group) model.group->setRotation(rot);
        }
        setRotate(rot);
      }
      if (ball_->y() > fallLine(course_->getCameraLimitY()))
        gameover();
      else
        stallCheck();
    }
  }
  movePictureToBall();
  // Contacts are still drained after the run has ended, and the handlers check isGameover_ where
  // it matters. disposed_ is tested on every pass because a handler can end in a report whose
  // listener disposes the rider.
  for (auto& c : takeContacts()) {
    if (disposed_) return;
    if (c.phase == engine::physics::ContactPhase::Began)
      handleBegan(c.other);
    else
      handleEnded(c.other);
  }
  for (auto& p : takePosts()) {
    if (disposed_) return;
    handlePost(p.other, p.force);
  }
}

// ---- Jumps ----

PlayerRider::JumpResult PlayerRider::jump() {
  if (isGameover_ || disposed_) return {false, jumpCount_};
  const bool propeller = abilities_.has("propeller");
  if (jumpCount_ < NORMAL_JUMP_LIMIT) {
    if (isJumpLocked()) return {false, jumpCount_};
    lockJump(JUMP_LOCK_MS);
    // Counted before the push, because jumpImpulse() picks the sound and updates the landing
    // streak by the new count.
    ++jumpCount_;
    if (propeller)
      lift();
    else
      jumpImpulse();
    return {true, jumpCount_};
  }
  if (!propeller) {
    // Taken before the count goes up: the third jump gives 1000 ms of star, the fourth 2000, up to
    // 46000.
    const int extra = std::min(jumpCount_ - NORMAL_JUMP_LIMIT, 45);
    if (canJump(jumpCount_, jumpLock_, velocity().y)) {
      ++jumpCount_;
      startStar(1000.0 + extra * 1000.0);
      jumpImpulse();
      course_->exciteUp(1);
      return {true, jumpCount_};
    }
  }
  return {false, jumpCount_};
}

void PlayerRider::lift() {
  jumpCount_ = 1;  // taps never run out while flying
  // Clears the falling speed first, so that the six pushes, 25 ms apart, lift from the same start
  // each time.
  setVelocity(velocity().x, 0);
  timers_.set(
      25,
      [this](const engine::TimerEvent&) {
        if (!isGameover_) applyForce(0, -30 * k() * fpsC());
      },
      6);
  abilities_.startPuffs(100, 500);
  // Keeps a ground contact reported during take-off from counting as a landing, which would also
  // stop the puffs.
  suppressContacts();
}

void PlayerRider::jumpImpulse() {
  grounded_ = false;
  suppressContacts();
  // Only the first jump changes the streak; a second or later one in the same flight reuses it for
  // its force and spin.
  if (jumpCount_ == 1) landingCount_ = landingCountAtJump(landingCount_, isLandedRecently());
  // jumpStepForce() reckons from rest, so leftover vertical speed would change the height.
  setVelocity(velocity().x, 0);
  if (landingCount_ >= 3) {
    setAngularVelocity(2000);
    // A streak of 3 shines for 1000 ms, 4 for 2000, and 6 or more for 4000.
    startStar(1000.0 + std::min(landingCount_ - 3, 3) * 1000.0);
    course_->exciteUp(3);
  } else {
    setRotate(-30);
  }
  playSound(jumpCount_ == 1 ? "jump1" : jumpCount_ == 2 ? "jump2" : "jump3");
  // Felt as well as heard, where the phone can and the player wants it.
  if (SaveData::isVibrationOn()) engine::vibrate(JUMP_VIBRATION_MS);
  const float force = jumpForce(manager_ && manager_->skillNo() == SkillList::HIGHER_JUMPS, landingCount_);
  applyForce(0, jumpStepForce(force, k(), engine::fps(), ballMass(), (*world_->physicsWorld).gravity().y));
}

// ---- Star state ----

void PlayerRider::startStar(double ms) {
  if (starTimer_) timers_.cancel(starTimer_);
  starTimer_ = timers_.set(
      25, [this](const engine::TimerEvent&) { sparkle(); }, 0);
  // Stops whatever sparkle timer runs then, so an earlier start may end a
  // later, longer star state.
  timers_.set(ms, [this](const engine::TimerEvent&) {
    if (starTimer_) {
      timers_.cancel(starTimer_);
      // The pointer is also the star flag that isStarOn() tests, so cancelling without the reset
      // would leave the star state on.
      starTimer_.reset();
    }
  });
}

void PlayerRider::sparkle() {
  static constexpr engine::Color TINTS[3] = {{1, 0, 0, 1}, {1, 0.4f, 0, 1}, {0, 0.79f, 1, 1}};
  const float a = static_cast<float>(manager_ ? manager_->random(1, 360) : 1);
  const auto& tint = TINTS[manager_ ? manager_->random(0, 2) : 0];
  // Places the star on a circle of radius 20 round the ball, with the angle measured clockwise
  // from the top: 90 is to the right, 180 below.
  auto star =
      engine::newImage(&(*world_->charaLayer), std::string(GameConst::IMAGE_DIR) + "effect_4star.png",
                       ball_->x() + 20 * engine::math::sin(rad(a)), ball_->y() - 20 * engine::math::cos(rad(a)));
  star->setRotation(a);
  star->setScale(0.5f);
  star->setFillColor(tint.r, tint.g, tint.b, 1);
  star->setAlpha(0.5f);
  engine::TweenParams p;
  p.rotation = a + 180;
  p.xScale = 0.6f;
  p.yScale = 0.6f;
  p.alpha = 0;
  p.time = 3000;
  p.easing = engine::Easing::OutExpo;
  fadeAndRemove(star, p);
}

// ---- Gems (pre-contact, at once) ----

void PlayerRider::onPreCollision(const engine::physics::PreCollisionEvent& e) {
  if (isGameover_ || disposed_) return;
  auto* a = bodyAttr(e.other);
  if (!a || a->attr != Attr::ItemScore) return;
  // Disabled before the contact is solved, so the ball rolls through the gem without losing speed.
  if (e.contact) e.contact->disable();
  pickGem(*e.other);
}

void PlayerRider::pickGem(engine::DisplayObject& gem) {
  auto* a = bodyAttr(&gem);
  // Visibility doubles as the "not yet taken" mark: a second contact with the same gem stops here
  // and pays nothing.
  if (!a || !gem.isVisible()) return;
  if (auto* b = gem.body()) b->setSensor(true);
  gem.setVisible(false);
  a->already = true;

  RiderReport r;
  r.action = RiderAction::GetDrop;
  r.charaType = CharaType::Player;
  r.type = a->attr2;
  r.color = a->color;
  int points = 0, getNum = 1, getPoint = 1;
  if (a->attr2 != Attr2::Big) {
    const int chain = ++runState().itemConnectGetNum;
    if (chain % GameConst::GEM_CONNECT_BONUS_LINE == 0) {
      // The bonus grows with the chain: reaching the line length pays one bonus, twice that length
      // pays two. Big gems neither extend nor break the chain here.
      r.connectBonus = chain / GameConst::GEM_CONNECT_BONUS_LINE;
      points += *r.connectBonus * GameConst::GEM_CONNECT_BONUS;
    }
  }
  if (a->attr2 == Attr2::Normal) {
    points += 1;
  } else if (a->attr2 == Attr2::Last) {
    points += 5;
    bool all = true;
    // A gem that no longer exists counts as missed, so the line bonus needs every listed gem alive
    // and marked. This gem was marked above, before the test.
    for (const auto& w : a->scoreObjs) {
      auto o = w.lock();
      auto* oa = o ? bodyAttr(o.get()) : nullptr;
      if (!oa || !oa->already) {
        all = false;
        break;
      }
    }
    if (all) {
      r.isAllGet = true;
      const int n = static_cast<int>(a->scoreObjs.size());
      // A line of 9 gives grade 1, 10 gives 2, 25 gives 3 and 40 gives 5. The last gem of a full
      // line of 25 thus pays 5 + 15 = 20, before any chain bonus.
      getNum = n >= 10 ? n / 10 + 1 : 1;
      getPoint = linePoint(getNum);
      points += getPoint;
      course_->exciteUp(getPoint);
    }
  } else if (a->attr2 == Attr2::Big) {
    // superDropNum stops at the maximum, so the extra course event fires once and further big gems
    // pay nothing; superDropCnt below goes on counting them.
    if (runState().superDropNum < GameConst::MAX_BIG_GEM) {
      ++runState().superDropNum;
      points += 40;
      if (runState().superDropNum == GameConst::MAX_BIG_GEM) {
        r.isMaxBigGem = true;
        course_->exciteUp(100);
        course_->setDBAppearFlg(true);
      }
    }
    ++runState().superDropCnt;
  }
  r.getNum = getNum;
  r.getPoint = getPoint;
  r.getDropNum = points;
  report(r);
}

// ---- Queued contacts ----

void PlayerRider::handleBegan(const engine::DisplayPtr& other) {
  if (!other) return;
  auto* a = bodyAttr(other.get());
  // Recorded before the early returns, so touching a body without attributes also replaces the
  // previous entry.
  lastAttr_ = a ? a->attr : Attr::None;
  lastAttr2_ = a ? a->attr2 : Attr2::None;
  if (!a) return;
  if (a->attr == Attr::Item) {
    // An ability already carried blocks new items, which stay on the course untouched.
    if (isModel() || isGameover_ || other->isRemoved()) return;
    const std::string kind = a->item;
    auto group = a->itemGroup.lock();
    if (group) group->setAlpha(0);
    if (other->body()) (*world_->physicsWorld).removeBody(*other);
    abilities_.attach(kind);
    if (kind == "db2") course_->setDBTimer();
  } else if (a->attr == Attr::Ground) {
    if (!contactSuppressed_ && !isGameover_) landOnGround(other);
  } else if (a->attr == Attr::JumpRamp) {
    hitRamp(other);
  } else if (a->attr == Attr::Cannon) {
    if (!isGameover_) hitCannon(*other);
  }
}

void PlayerRider::landOnGround(const engine::DisplayPtr& other) {
  auto* a = bodyAttr(other.get());
  if (a->attr2 == Attr2::Bird && abilities_.has("propeller")) deleteModelAll();
  grounded_ = true;
  releaseJumpLock();
  currentGround_ = other;
  currentGroundId_ = a->id;
  // Opens only when a jump led here, not when rolling from one ground piece to the next. Ramps,
  // cannons and stomps zero the count, so landing from them opens nothing unless the player jumped
  // on the way.
  if (jumpCount_ > 0) {
    landedRecently_ = true;
    // An older timer left running would close the new window early.
    if (landedTimer_) timers_.cancel(landedTimer_);
    landedTimer_ = timers_.set(LANDED_RECENTLY_MS, [this](const engine::TimerEvent&) {
      landedTimer_.reset();
      landedRecently_ = false;
    });
    jumpCount_ = 0;
  }
  if (abilities_.has("propeller")) abilities_.stopPuffs();
  if (a->attr2 == Attr2::BridgeBom) dropBridgePlank(*other);
  if (cannonLandingPending_) {
    // Brings back the speed cap and undoes the zoom of hitCannon(); while a pot is carried, the
    // zoom is left alone.
    speedCapOn_ = true;
    cannonLandingPending_ = false;
    if (!carriesPot()) {
      world_->scale = world_->defaultScale;
      course_->changeScale(false);
    }
  }
}

void PlayerRider::hitRamp(const engine::DisplayPtr& ramp) {
  // While the lock holds, a repeated contact still throws the rider but does not reset the jumps,
  // squash the ramp or play the sound again.
  if (!rampLock_) {
    jumpCount_ = 0;
    lockJump(JUMP_LOCK_MS);
    squashRamp(ramp);
    playSound("jumpramp");
    grounded_ = false;
    if (landingCount_ < 3) setRotate(-30);
  }
  rampThrow();
}

void PlayerRider::hitCannon(engine::DisplayObject& cannon) {
  jumpCount_ = 0;
  lockJump(500);
  cannonLaunch(cannon);
  playSound("cannon");
  // Zoom out for the flight, but never twice.
  if (world_->scale == world_->defaultScale) {
    world_->scale = world_->defaultScale - 0.2f;
    course_->changeScale(false);
  }
}

void PlayerRider::handleEnded(const engine::DisplayPtr& other) {
  auto* a = bodyAttr(other.get());
  if (!a || a->attr != Attr::Ground) return;
  auto current = currentGround_.lock();
  // Leaving an older piece after touching the next one must not lift the rider off the ground, so
  // both the object and its id have to match the latest landing.
  if (current == other && a->id == currentGroundId_ && !a->continueGround) grounded_ = false;
}

void PlayerRider::handlePost(const engine::DisplayPtr& other, float force) {
  if (isGameover_ || !other) return;
  if (auto* a = bodyAttr(other.get()); a && a->attr == Attr::Ground) {
    if (force >= 1) landingSmoke(abilities_.has("db2") ? 80.0f : abilities_.has("db") ? 30.0f : 0.0f);
    return;
  }
  Rider* rival = riderOf(other.get());
  // y grows downwards, so the ball must be more than 5 units above the rival; a side bump does not
  // count.
  if (rival && rival != this && force >= 1 && ball_->y() < rival->y() - 5) stomp(*rival);
}

void PlayerRider::stomp(Rider& other) {
  playSound("hit");
  // With the star on, the stomp ends the rival's run; a rival still in the race afterwards is only
  // knocked back.
  if (isStarOn() && !other.isGameover()) other.gameover();
  course_->exciteUp(5);
  if (!other.isGameover()) other.knockBack();
  setVelocity(0, 0);
  applyForce(50 * k() * fpsC(), -60 * k() * fpsC());
  // Gives back both normal jumps in mid-air.
  jumpCount_ = 0;
}

// ---- Crash and end ----

void PlayerRider::deleteModelAll() {
  abilities_.deleteModelAll();
}

void PlayerRider::gameover() {
  if (isGameover_ || disposed_) return;
  // Set first, so that a nested call from the steps below returns at once.
  isGameover_ = true;
  grounded_ = false;
  if (auto* b = ball_->body()) b->setSensor(true);
  // Asked before deleteModelAll(), which takes the ability away.
  if (abilities_.has("cave")) course_->blackoutOn();
  deleteModelAll();
  playSound("hit");
  RiderReport r;
  r.action = RiderAction::Gameover;
  r.charaType = CharaType::Player;
  report(r);
  // The listener may have disposed the rider during the report; the throw below needs its body.
  if (disposed_) return;
  setAngularVelocity(-1500);
  setVelocity(0, 0);
  applyForce(-40 * fpsC(), -80 * fpsC() * k());
}

void PlayerRider::dispose() {
  if (disposed_) return;
  // The abilities are shut down before the base class releases what they are attached to.
  abilities_.silence();
  abilities_.disposeOverlay();
  Rider::dispose();
}
