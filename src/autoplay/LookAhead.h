#pragma once
// The autopilot's look ahead: the course around the player's ball copied into
// a physics sandbox and ridden there, frame by frame, under the same rules the
// player's rider keeps (the speed floor and cap, the spin on the ground,
// jumps and their lock, landings, blockers, the fall), for a given schedule of
// taps. So the autopilot can try a plan against the real shapes of the road,
// the ceiling and the traps before it taps.
//
// A capture keeps the bodies as they stood (by value), so rides of one
// search may go on in later frames, after the live world has stepped.
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSandbox.h"

class PlayerRider;

namespace LookAhead {

// The rider's rule state at the moment of capture.
struct RiderRules {
  float maxSpeed = 350;
  float minSpin = 1500;
  bool speedCapOn = true;
  bool higherJumps = false;
  float forceScale = 1;  // the manager's k
  float ballMass = 0;    // kg, for the jump's step force (0: the plain force)
  int fpsC = 2;
  float fps = 60;
  float fallLimitY = 850;

  int jumpCount = 0;
  bool grounded = false;
  bool blocked = false;  // the last contact was a blocker
  // The rider's timed windows, in game time from the capture (the
  // autopilot's moment in the frame captured, after the timers): a tap
  // before jumpLockUntilMs is refused (+inf: held until a landing), one
  // before landedUntilMs comes soon after a landing (-inf: none).
  double jumpLockUntilMs = 0;
  double landedUntilMs = -std::numeric_limits<double>::infinity();
  int suppressFrames = 0;  // updates until landings count again (the rider counts these in frames)
  int landingCount = 0;
  const engine::DisplayObject* ground = nullptr;  // the body last landed on
};

// What the rider knows of itself now. `fallLimitY` is the course's (the
// camera limit and 350 below); `framesSinceJump` counts from the frame of the
// last jump tapped (landings are ignored for a few frames after one).
RiderRules rulesOf(const ::PlayerRider& p, float forceScale, bool higherJumps, float fallLimitY, int framesSinceJump);

struct Frame {
  float x = 0, y = 0, vx = 0, vy = 0;
};

struct Ride {
  bool survives = false;
  int frames = 0;             // frames ridden
  int steps = 0;              // sandbox steps taken (the dying frame's too)
  int work = 0;               // in the pilot's units (Probe::work)
  int deathFrame = -1;        // the frame in which the run ends, or -1
  std::vector<Frame> path;    // the ball after each frame
  std::vector<bool> canJump;  // whether a tap at the start of each frame jumps
};

class Probe {
 public:
  Probe();
  ~Probe();

  // Notes the bodies around the ball (from xMin to xMax, world points) that
  // ride along: every course body except riders, gems and item boxes.
  // `releaseAtX` lets a hanging trap go once the ball passes that x.
  struct Trap {
    const engine::physics::Body* body;
    float releaseAtX;
  };
  void capture(const engine::physics::World& world, const engine::physics::Body& ball, const RiderRules& rules,
               float xMin, float xMax, std::vector<Trap> traps);

  // Rides `frames` frames from the capture, tapping at the start of each
  // frame listed in `taps` (0 is the frame about to be stepped). It ends
  // early, surviving, once the ball leaves the captured stretch.
  Ride ride(const std::vector<int>& taps, int frames);
  int rides() const { return rides_; }

  // The work of a ride, in the units the pilot's budget counts: each copy
  // made, and each step by the copies that move and the pairs it collides
  // (calibrated against the thread's time on the build machine).
  int work(const Ride& r) const { return r.work; }

 private:
  struct Source {
    std::shared_ptr<const engine::physics::Sandbox::Record> body;
    engine::physics::BodyType type;
    float releaseAtX;  // a hanging trap's, or +inf
    bool pinned;       // held by joints
  };
  engine::physics::Sandbox sandbox_;
  std::shared_ptr<const engine::physics::Sandbox::Record> ball_;
  std::vector<Source> sources_;
  int bodies_ = 0, moving_ = 0;
  RiderRules rules_;
  float xMax_ = 0;
  engine::Vec2 gravity_;
  int rides_ = 0;
};

// Plans taps with a probe and keeps to the plan while the race goes as the
// probe said. A plan is checked again every little while, and at once when
// the rider is not where the probe put it; when it no longer survives the
// horizon, a search over the taps to come finds another: each tap as late as
// still works, so a jump is never spent before it is needed.
//
// The work of a frame is bounded (`workPerFrame`, in the probe's units; the
// first ride of a frame is always taken): a search that needs more goes on
// in the next frames from the world as it stood when it began, while the
// rider keeps to the plan in hand, and the taps made meanwhile bind the plans
// it may still choose. A search that ends within its first frame decides as
// an unbounded one would. The budget is work, never time, so a seeded race
// rides the same on every machine.
class Pilot {
 public:
  struct Settings {
    float horizonS = 1.5f;  // how far ahead a plan must survive
    float recheckS = 0.2f;  // how often a plan in hand is ridden again
    float grainS = 0.066f;  // spacing of the tap times a search tries
    int maxTaps = 4;        // new taps a search may add
    int maxBranches = 8;    // tap times tried at each level
    int budget = 120;       // rides a search may take
    // Look-ahead work a frame may take, in the probe's units: 0.25 us each
    // typically on the build machine, 0.5 at the 99th percentile. Fewer
    // cost too many races (at 2000 the 30 fps soak race ended under 2 km).
    int workPerFrame = 3000;
  };
  Pilot();
  explicit Pilot(Settings s);
  ~Pilot();
  Pilot(const Pilot&) = delete;
  Pilot& operator=(const Pilot&) = delete;

  // Whether to tap in this frame. `capture` fills the probe with the world as
  // it stands now; it is called only when a ride is needed.
  template <class Capture>
  bool decide(int frame, const Frame& now, float fps, Capture&& capture) {
    work_ = 0;
    if (search_) {
      goOn(frame);
    } else if (needsCheck(frame, now)) {
      capture(probe_);
      check(frame, fps);
    }
    return takeTap(frame);
  }
  void forget();
  int rides() const { return probe_.rides(); }
  // The look-ahead work done in the last decide, and whether a search is
  // still under way.
  int workThisFrame() const { return work_; }
  bool searching() const { return search_ != nullptr; }

 private:
  bool needsCheck(int frame, const Frame& now) const;
  void check(int frame, float fps);
  void goOn(int frame);
  bool takeTap(int frame);
  // Whether another ride still fits this frame's work.
  bool affords() const;
  Ride ride(const std::vector<int>& taps, int frames);
  void adopt(int frame, int base, const std::vector<int>& taps, Ride r);
  struct Search;

  Settings settings_;
  Probe probe_;
  std::vector<int> plan_;    // frames to tap in, ascending
  std::vector<Frame> path_;  // where the plan puts the ball after each frame from pathBase_
  int pathBase_ = 0;
  int checkAt_ = -1;
  float fps_ = 60;
  int work_ = 0;
  int lastRideWork_ = 0;
  std::unique_ptr<Search> search_;  // carried over from an earlier frame
};

}  // namespace LookAhead
