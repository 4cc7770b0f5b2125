#include "autoplay/LookAhead.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "engine/Time.h"
#include "race/PlayerRider.h"
#include "race/Rider.h"

namespace LookAhead {

using engine::physics::BodyType;
using engine::physics::ContactPhase;
using engine::physics::Sandbox;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float STALL_S = 0.25f;
constexpr float CORNER = 6;  // how far ahead of the ball's centre a touch is a corner's
constexpr float STALL_PROGRESS = 8;

// The engine's tolerance when it compares a timer's time with the clock.
constexpr double TIME_EPS_MS = 1e-6;

// The autopilot taps after the race loop, when the timers due in that frame
// have run: a window whose time has come is over for it (a finger's tap,
// before the timers, still sees the landing window's last moment).
bool lockedAt(const RiderRules& r, double tMs) {
  return r.jumpLockUntilMs - tMs > TIME_EPS_MS;
}
bool landedRecentlyAt(const RiderRules& r, double tMs) {
  return r.landedUntilMs - tMs > TIME_EPS_MS;
}

bool isBlocker(const BodyAttr* a) {
  return a && Rider::isBlocker(a->attr, a->attr2);
}

}  // namespace

RiderRules rulesOf(const PlayerRider& p, float forceScale, bool higherJumps, float fallLimitY, int framesSinceJump) {
  RiderRules r;
  r.fps = static_cast<float>(engine::fps());
  r.fpsC = SystemUtility::fpsC();
  r.maxSpeed = p.maxSpeed();
  r.minSpin = p.minSpin();
  r.speedCapOn = p.isSpeedCapOn();
  r.higherJumps = higherJumps;
  r.forceScale = forceScale;
  if (auto* b = p.ball() ? p.ball()->body() : nullptr) r.ballMass = b->mass();
  r.fallLimitY = fallLimitY;
  r.jumpCount = p.jumpCount();
  r.grounded = p.isGrounded();
  r.blocked = p.isBlocked();
  r.jumpLockUntilMs = p.jumpLockLeftMs();
  if (p.isContactSuppressed()) r.suppressFrames = std::max(1, Rider::contactSuppressFrames(r.fpsC) - framesSinceJump);
  if (p.isLandedRecently()) r.landedUntilMs = p.landedRecentlyLeftMs();
  r.landingCount = p.landingCount();
  r.ground = p.currentGround().get();
  return r;
}

Probe::Probe() = default;
Probe::~Probe() = default;

void Probe::capture(const engine::physics::World& world, const engine::physics::Body& ball, const RiderRules& rules,
                    float xMin, float xMax, std::vector<Trap> traps) {
  ball_ = Sandbox::record(ball);
  rules_ = rules;
  xMax_ = xMax;
  gravity_ = world.gravity();
  sources_.clear();
  bodies_ = moving_ = 1;
  world.queryBox(xMin, -1e6f, xMax, 1e6f, [&](const engine::physics::Body& b) {
    if (&b == &ball || !b.isValid()) return;
    const BodyAttr* a = bodyAttr(b.owner());
    // Riders, pictures and anything else without course attributes stay out,
    // and so do gems (never solid to the player) and item boxes (taken on
    // touch).
    if (!a || a->attr == Attr::ItemScore || a->attr == Attr::Item || b.isSensor()) return;
    const BodyType type = b.type();
    // A plank hangs from joints, which the copy does without.
    const bool pinned = type == BodyType::Dynamic && std::any_of(a->joints.begin(), a->joints.end(),
                                                                 [](const auto& j) { return j && j->isValid(); });
    float release = INF;
    for (const Trap& t : traps)
      if (t.body == &b) release = t.releaseAtX;
    std::shared_ptr<const Sandbox::Record> record = Sandbox::record(b);
    if (!record) return;  // no Box2D body (yet): nothing to copy
    sources_.push_back({std::move(record), type, release, pinned});
    ++bodies_;
    if (type != BodyType::Static) ++moving_;
  });
}

Ride Probe::ride(const std::vector<int>& taps, int frames) {
  Ride out;
  if (!ball_) return out;
  ++rides_;
  sandbox_.clear();
  sandbox_.setGravity(gravity_);
  const int ball = sandbox_.make(*ball_, BodyType::Dynamic);
  sandbox_.watch(ball);
  struct Pending {
    int handle;
    float atX;
  };
  std::vector<Pending> pending;
  for (const Source& s : sources_) {
    const int h = sandbox_.make(*s.body, s.type);
    if (s.pinned) sandbox_.pin(h);
    if (s.releaseAtX < INF) pending.push_back({h, s.releaseAtX});
  }
  // What the ball touches already, the live rider has heard of.
  sandbox_.findContacts();
  std::vector<int> touching;
  for (const Sandbox::Touch& t : sandbox_.touches())
    if (t.self == ball && t.phase == ContactPhase::Began) touching.push_back(t.other);

  RiderRules r = rules_;
  const float dt = 1.0f / r.fps;
  const int stallFrames = std::max(1, static_cast<int>(std::lround(STALL_S * r.fps)));
  const float k = r.forceScale * static_cast<float>(r.fpsC);
  const double frameMs = 1000.0 / r.fps;
  double rampLockUntilMs = 0;
  size_t nextTap = 0;
  out.work = 4 * bodies_ + 20;
  out.path.reserve(static_cast<size_t>(frames));
  out.canJump.reserve(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    // The autopilot's moment in frame f: the tap.
    // Game time is counted from the capture: the tap at f * frameMs, the
    // rider's step after the physics step a frame later.
    const double tapMs = f * frameMs, stepMs = (f + 1) * frameMs;
    Sandbox::Motion m = sandbox_.motion(ball);
    const bool can = PlayerRider::canJump(r.jumpCount, lockedAt(r, tapMs), m.vy);
    out.canJump.push_back(can);
    while (nextTap < taps.size() && taps[nextTap] < f) ++nextTap;
    if (nextTap < taps.size() && taps[nextTap] == f && can) {
      if (r.jumpCount < PlayerRider::NORMAL_JUMP_LIMIT) r.jumpLockUntilMs = tapMs + PlayerRider::JUMP_LOCK_MS;
      ++r.jumpCount;
      r.grounded = false;
      r.suppressFrames = Rider::contactSuppressFrames(r.fpsC);
      if (r.jumpCount == 1)
        r.landingCount = PlayerRider::landingCountAtJump(r.landingCount, landedRecentlyAt(r, tapMs));
      sandbox_.setVelocity(ball, m.vx, 0);
      sandbox_.applyForce(ball, 0,
                          PlayerRider::jumpStepForce(PlayerRider::jumpForce(r.higherJumps, r.landingCount),
                                                     r.forceScale, static_cast<int>(r.fps), r.ballMass, gravity_.y));
    }
    for (Pending& p : pending) {
      if (m.x < p.atX) continue;
      sandbox_.setType(p.handle, BodyType::Dynamic);
      p.atX = INF;
    }
    sandbox_.step(dt);
    ++out.steps;
    out.work += 2 + moving_ + sandbox_.contactCount();

    // Frame f + 1: the frame timers, then the rider's own step.
    if (r.suppressFrames > 0) --r.suppressFrames;
    m = sandbox_.motion(ball);
    switch (Rider::speedStep(m.vx, r.maxSpeed, r.speedCapOn, r.blocked)) {
      case Rider::SpeedStep::Cap:
        sandbox_.setVelocity(ball, r.maxSpeed, m.vy);
        break;
      case Rider::SpeedStep::Floor:
        sandbox_.setVelocity(ball, Rider::speedFloor(r.maxSpeed), m.vy);
        break;
      case Rider::SpeedStep::PushedBack:
        if (r.speedCapOn) {
          out.deathFrame = f;
          break;
        }
        r.speedCapOn = true;
        sandbox_.setVelocity(ball, r.maxSpeed, m.vy);
        break;
      case Rider::SpeedStep::Keep:
        break;
    }
    if (out.deathFrame >= 0) break;
    if (r.grounded && m.spin < r.minSpin) sandbox_.setSpin(ball, r.minSpin);
    if (m.y > r.fallLimitY) {
      out.deathFrame = f;
      break;
    }
    bool leaves = false;
    for (const Sandbox::Touch& t : sandbox_.touches()) {
      if (t.self != ball) continue;
      const auto known = std::find(touching.begin(), touching.end(), t.other);
      const BodyAttr* a = bodyAttr(sandbox_.tag(t.other));
      if (t.phase == ContactPhase::Ended) {
        if (known != touching.end()) touching.erase(known);
        if (a && a->attr == Attr::Ground && sandbox_.tag(t.other) == r.ground && !a->continueGround) r.grounded = false;
        continue;
      }
      if (known != touching.end()) continue;
      r.blocked = isBlocker(a);
      if (!a) continue;
      // A blocker touched takes the speed floor away, and whether the ball
      // then gets over or is pushed back is too fine a thing to bet on; rocks
      // and falling traps move in ways a ride cannot foresee besides. A plan
      // keeps clear of them all.
      if (r.blocked) {
        out.deathFrame = f;
        break;
      }
      if (a->attr == Attr::Ground) {
        // Caught on a corner by the front of the ball: whether it rolls up
        // or drops off (or a swinging plank is where the copy has it) is a
        // matter of the last bits, so no plan counts on it.
        if (t.y > m.y - CORNER && t.x - m.x > CORNER) {
          out.deathFrame = f;
          break;
        }
        if (r.suppressFrames > 0) continue;
        r.grounded = true;
        r.jumpLockUntilMs = 0;
        r.ground = sandbox_.tag(t.other);
        if (r.jumpCount > 0) {
          r.landedUntilMs = stepMs + PlayerRider::LANDED_RECENTLY_MS;
          r.jumpCount = 0;
        }
        // A plank that explodes lets go of its joints under the rider.
        if (a->attr2 == Attr2::BridgeBom) sandbox_.release(t.other);
      } else if (a->attr == Attr::JumpRamp) {
        // The ramp lock's timer has run by the rider's step once its time
        // has come.
        if (rampLockUntilMs - stepMs <= TIME_EPS_MS) {
          r.jumpCount = 0;
          r.jumpLockUntilMs = stepMs + PlayerRider::JUMP_LOCK_MS;
          r.grounded = false;
        }
        sandbox_.setVelocity(ball, 0, 0);
        sandbox_.applyForce(ball, Rider::RAMP_THROW_X * k, Rider::RAMP_THROW_Y * k);
        rampLockUntilMs = stepMs + Rider::RAMP_LOCK_MS;
      } else if (a->attr == Attr::Cannon) {
        leaves = true;  // the cannon's flight is its own
      }
    }
    if (out.deathFrame >= 0) break;
    m = sandbox_.motion(ball);
    out.path.push_back({m.x, m.y, m.vx, m.vy});
    out.frames = f + 1;
    // Held in place (against a step too high to roll up, say): as good as
    // lost, since only a jump gets it going again.
    if (f >= stallFrames && m.x - out.path[static_cast<size_t>(f - stallFrames)].x < STALL_PROGRESS) {
      out.deathFrame = f;
      break;
    }
    if (leaves || m.x > xMax_) break;
  }
  out.survives = out.deathFrame < 0;
  return out;
}

bool Pilot::needsCheck(int frame, const Frame& now) const {
  const int i = frame - pathBase_ - 1;
  if (checkAt_ < 0 || frame >= checkAt_) return true;
  // path_[i] is the ball at the start of frame pathBase_ + i + 1.
  if (i < 0 || i >= static_cast<int>(path_.size())) return true;
  const Frame& p = path_[static_cast<size_t>(i)];
  return std::fabs(p.x - now.x) > 1.5f || std::fabs(p.y - now.y) > 1.5f || std::fabs(p.vx - now.vx) > 15 ||
         std::fabs(p.vy - now.vy) > 15;
}

// Best first: the partial plan that gets furthest is the one given another
// tap; of the taps it may take next, the latest is tried first, and the first
// plan that survives is the one kept.
//
// It rides the world as it stood in its first frame (`startFrame`). Carried
// into later frames, the taps made meanwhile (`made`, frames from its start)
// are history: a plan is still open only if it has those taps and no others
// before now, and new taps go no earlier than now.
struct Pilot::Search {
  Search(Pilot& p, int horizonFrames, int grainFrames, int rides, int start)
      : pilot(p), horizon(horizonFrames), grain(grainFrames), ridesLeft(rides), startFrame(start) {}
  Pilot& pilot;
  int horizon, grain;
  int ridesLeft;
  int startFrame;
  std::vector<int> made;
  std::vector<int> best;
  int bestReach = -1;

  struct Node {
    std::vector<int> taps;
    std::vector<bool> canJump;
    int death;
    int order;  // in order of riding: the tie-break
  };
  int ridden = 0;
  std::vector<Node> open;
  bool triedNoTaps = false;
  // The node whose candidates are being tried, and the next one to try.
  Node current;
  std::vector<int> candidatesLeft;
  size_t nextCandidate = 0;
  bool expanding = false;
  bool lost = false;  // nothing survived: the furthest plan is ridden last

  // The outcome once done: the taps (frames from the start) and their ride.
  std::vector<int> plan;
  Ride found;

  const Settings& s() const { return pilot.settings_; }

  // The tap times worth a try after `n`'s last tap and before its end,
  // latest first: spread over the whole stretch, and the last frame of each
  // window a tap has (a multi-jump's is a few frames at the top of the arc).
  std::vector<int> candidates(const Node& n) const {
    std::vector<int> out;
    const int lo = n.taps.empty() ? 0 : n.taps.back() + 1;
    const int hi = std::min(n.death, static_cast<int>(n.canJump.size()) - 1);
    if (hi < lo) return out;
    const int spacing = std::max(grain, (hi - lo + s().maxBranches) / s().maxBranches);
    int last = hi + spacing;
    for (int t = hi; t >= lo && static_cast<int>(out.size()) < s().maxBranches; --t) {
      if (!n.canJump[static_cast<size_t>(t)]) continue;
      const bool windowTop = t + 1 < static_cast<int>(n.canJump.size()) && !n.canJump[static_cast<size_t>(t + 1)];
      if (last - t < spacing && !windowTop) continue;
      last = t;
      out.push_back(t);
    }
    return out;
  }

  // Whether a plan agrees with the taps made since the start, `now` frames in.
  bool stillOpen(const std::vector<int>& taps, int now) const {
    size_t i = 0;
    for (; i < taps.size() && taps[i] < now; ++i)
      if (i >= made.size() || made[i] != taps[i]) return false;
    return i == made.size();
  }

  // Rides a plan; true when it survives, with its ride in `found`.
  bool tryPlan(const std::vector<int>& taps) {
    --ridesLeft;
    Ride r = pilot.ride(taps, horizon);
    const int reach = r.survives ? horizon : r.deathFrame;
    if (reach > bestReach) {
      bestReach = reach;
      best = taps;
    }
    if (r.survives) {
      plan = taps;
      found = std::move(r);
      return true;
    }
    open.push_back({taps, std::move(r.canJump), r.deathFrame, ridden++});
    std::push_heap(open.begin(), open.end(), further);
    return false;
  }
  // A total order: of two plans that tie, the heap's own sifting would pick
  // one, and the C++ libraries sift differently (libstdc++ natively, libc++
  // in the browser), so the same race planned other taps. The first ridden
  // of equals goes first, which keeps a node's candidates latest first.
  static bool further(const Node& a, const Node& b) {
    if (a.death != b.death) return a.death < b.death;
    if (a.taps.size() != b.taps.size()) return a.taps.size() > b.taps.size();
    return a.order > b.order;
  }

  // Starts from no taps and from the plan in hand (`kept`, which no longer
  // survives), so that a plan that gets nearly there is carried on, not lost.
  void begin(const std::vector<int>& kept, Ride keptRide) {
    if (kept.empty()) return;
    bestReach = keptRide.deathFrame;
    best = kept;
    open.push_back({kept, std::move(keptRide.canJump), keptRide.deathFrame, ridden++});
  }

  // Goes on as far as this frame's work allows, `now` frames after the start;
  // true once `plan` and `found` hold the outcome.
  bool step(int now) {
    if (lost) return rideFurthest(now);
    if (!triedNoTaps) {
      if (!pilot.affords()) return false;
      triedNoTaps = true;
      if (stillOpen({}, now) && tryPlan({})) return true;
    }
    for (;;) {
      if (expanding && nextCandidate < candidatesLeft.size()) {
        if (ridesLeft <= 0) break;
        const int t = candidatesLeft[nextCandidate];
        if (t < now) {  // gone by while the search went on
          ++nextCandidate;
          continue;
        }
        if (!pilot.affords()) return false;
        ++nextCandidate;
        std::vector<int> taps = current.taps;
        taps.push_back(t);
        if (tryPlan(taps)) return true;
        continue;
      }
      expanding = false;
      if (open.empty() || ridesLeft <= 0) break;
      std::pop_heap(open.begin(), open.end(), further);
      Node n = std::move(open.back());
      open.pop_back();
      if (static_cast<int>(n.taps.size()) >= s().maxTaps || !stillOpen(n.taps, now)) continue;
      current = std::move(n);
      candidatesLeft = candidates(current);
      nextCandidate = 0;
      expanding = true;
    }
    lost = true;
    return rideFurthest(now);
  }

  // Nothing survives: go the furthest the search saw, from the taps made.
  bool rideFurthest(int now) {
    if (!pilot.affords()) return false;
    std::vector<int> taps = made;
    for (int t : best)
      if (t >= now) taps.push_back(t);
    found = pilot.ride(taps, horizon);
    plan = std::move(taps);
    return true;
  }
};

Pilot::Pilot() = default;
Pilot::Pilot(Settings s) : settings_(s) {}
Pilot::~Pilot() = default;

void Pilot::forget() {
  plan_.clear();
  path_.clear();
  checkAt_ = -1;
  work_ = 0;
  search_.reset();
}

// A ride is taken while the last one's work would still fit: the rides of a
// search ride the same bodies, so they cost alike.
bool Pilot::affords() const {
  return work_ == 0 || work_ + lastRideWork_ <= settings_.workPerFrame;
}

Ride Pilot::ride(const std::vector<int>& taps, int frames) {
  Ride r = probe_.ride(taps, frames);
  lastRideWork_ = probe_.work(r);
  work_ += lastRideWork_;
  return r;
}

void Pilot::check(int frame, float fps) {
  fps_ = fps;
  const int horizon = std::max(1, static_cast<int>(std::lround(settings_.horizonS * fps)));
  std::vector<int> taps;
  for (int t : plan_)
    if (t >= frame) taps.push_back(t - frame);
  Ride r = ride(taps, horizon);
  if (r.survives) {
    adopt(frame, frame, taps, std::move(r));
    return;
  }
  search_ = std::make_unique<Search>(*this, horizon, std::max(1, static_cast<int>(std::lround(settings_.grainS * fps))),
                                     settings_.budget, frame);
  search_->begin(taps, std::move(r));
  goOn(frame);
}

void Pilot::goOn(int frame) {
  Search& s = *search_;
  const int now = frame - s.startFrame;
  if (!s.step(now)) {
    // Until it ends, the rider keeps to the plan that gets furthest so far
    // (at first the plan in hand), as long as it agrees with the taps made.
    if (s.stillOpen(s.best, now)) {
      plan_.clear();
      for (int t : s.best)
        if (t >= now) plan_.push_back(s.startFrame + t);
    }
    return;
  }
  const std::unique_ptr<Search> done = std::move(search_);
  adopt(frame, done->startFrame, done->plan, std::move(done->found));
}

// The plan from `base` (the frame its world stood in) is the one kept from
// `frame` on.
void Pilot::adopt(int frame, int base, const std::vector<int>& taps, Ride r) {
  plan_.clear();
  for (int t : taps)
    if (base + t >= frame) plan_.push_back(base + t);
  path_ = std::move(r.path);
  pathBase_ = base;
  checkAt_ = frame + std::max(1, static_cast<int>(std::lround(settings_.recheckS * fps_)));
}

bool Pilot::takeTap(int frame) {
  while (!plan_.empty() && plan_.front() < frame) plan_.erase(plan_.begin());
  if (plan_.empty() || plan_.front() != frame) return false;
  plan_.erase(plan_.begin());
  if (search_) search_->made.push_back(frame - search_->startFrame);
  return true;
}

}  // namespace LookAhead
