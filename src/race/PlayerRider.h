#pragma once
// The player's rider: rolls to the right by itself, jumps on taps (single,
// double and the narrowing multi-jump window), reacts to every kind of
// course body, picks up gems and reports them, carries abilities.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "course/CourseRider.h"
#include "race/Abilities.h"
#include "race/Rider.h"

class PlayerRider : public Rider, public CourseRider {
 public:
  static constexpr float BASE_JUMP_FORCE = -60;
  static constexpr float HIGHER_JUMP_FORCE = -70;
  static constexpr int NORMAL_JUMP_LIMIT = 2;
  static constexpr float START_MIN_SPIN = 1500;
  static constexpr double JUMP_LOCK_MS = 50;         // between the first two jumps
  static constexpr int JUMP_VIBRATION_MS = 15;       // the phone's buzz on a jump: felt, not heard
  static constexpr double LANDED_RECENTLY_MS = 150;  // a jump this soon after landing is stronger
  // Largest |vy| a multi-jump accepts after `jumpCount` jumps (50 less one
  // per extra jump, down to 5).
  static float multiJumpWindowAfter(int jumpCount);
  // Whether a tap jumps (riding, not flying the propeller): the first two
  // once the lock has lifted, each further one near the top of an arc.
  static bool canJump(int jumpCount, bool jumpLocked, float vy) {
    return jumpCount < NORMAL_JUMP_LIMIT ? !jumpLocked : std::fabs(vy) <= multiJumpWindowAfter(jumpCount);
  }
  // The landing streak once a first jump is taken: one more when it comes
  // soon after a landing, else none.
  static int landingCountAtJump(int landingCount, bool landedRecently) { return landedRecently ? landingCount + 1 : 0; }
  // The upward force of a jump, before the force scale and the frame rate
  // (a landing streak adds up to 10).
  static float jumpForce(bool higherJumps, int landingCount);
  // The force to apply over the jump's one physics step at `fps` (for the
  // ball's mass in kg and gravity in m/s^2), in place of force x k x FPS_C:
  // a step integrates a jump a little short, by half a step's travel, so the
  // push is chosen for the rise that the jump's impulse makes in continuous
  // time. The rise is then the same at 30 and 60 fps.
  static float jumpStepForce(float force, float k, int fps, float massKg, float gravity);
  // A rider held in place by the course (wedged under a ceiling trap, say)
  // can never go on: after this long without a metre of progress the run
  // ends, and the report calls it pinned.
  static constexpr double STALL_MS = 3000;
  static constexpr float STALL_PROGRESS = 20;

  struct JumpResult {
    bool jumped = false;
    int count = 0;
  };

  PlayerRider(CharaManager& manager, WorldGroup& world, RiderCourse& course, RiderListener listener);
  ~PlayerRider() override;

  // A tap passed on by the race (the autopilot calls the same).
  JumpResult jump();
  JumpResult tap() { return jump(); }

  // Sets the limit, the manager's force scale and the world's gravity.
  void setMaxSpeed(float speed);
  float maxSpeed() const { return maxSpeed_; }
  int landingCount() const { return landingCount_; }
  bool isStarOn() const { return starTimer_ != nullptr; }
  // Judged at the moment asked (a tap's own game time), not by when the
  // timer that ends it runs in the frame: 150 ms after a landing still
  // counts at either frame rate, 167 never does.
  bool isLandedRecently() const;
  // How long the last landing still counts as recent for the next jump.
  double landedRecentlyLeftMs() const;
  // Largest |vy| a multi-jump accepts right now (50 less one per extra jump).
  float multiJumpWindow() const;
  // Whether the run ended by the no-progress rule rather than a fall or a
  // push back.
  bool isPinned() const { return pinned_; }
  // The last thing touched stops the speed floor (a wall, a cliff, a
  // falling trap or a rock): the rider keeps whatever speed it has left.
  bool isBlocked() const { return touchedBlocker(); }
  // The body the rider last landed on, while it is still there.
  engine::DisplayPtr currentGround() const { return currentGround_.lock(); }

  // CourseRider.
  float x() const override { return Rider::x(); }
  float y() const override { return Rider::y(); }
  bool isGameover() const override { return Rider::isGameover(); }
  bool isModel() const override { return abilities_.isModel(); }
  const std::map<std::string, RiderModel>& models() const override { return abilities_.models(); }
  void deleteModelAll() override;

  std::string_view playerModel() const override { return abilities_.playerModel(); }
  const Abilities& abilities() const { return abilities_; }

  void gameover() override;
  void dispose() override;

 protected:
  void step() override;
  void onPreCollision(const engine::physics::PreCollisionEvent& e) override;

 private:
  friend class Abilities;
  void jumpImpulse();
  void lift();
  void startStar(double ms);
  void sparkle();
  void pickGem(engine::DisplayObject& gem);
  void handleBegan(const engine::DisplayPtr& other);
  void handleEnded(const engine::DisplayPtr& other);
  void handlePost(const engine::DisplayPtr& other, float force);
  void landOnGround(const engine::DisplayPtr& other);
  void hitCannon(engine::DisplayObject& cannon);
  void hitRamp(const engine::DisplayPtr& ramp);
  void stomp(Rider& other);
  void speedRules();
  void stallCheck();
  bool carriesPot() const { return abilities_.isPot(); }

  float maxSpeed_ = 0;
  int landingCount_ = 0;
  bool landedRecently_ = false;
  engine::TimerPtr landedTimer_;
  engine::TimerPtr starTimer_;
  std::weak_ptr<engine::DisplayObject> currentGround_;
  int currentGroundId_ = -1;
  float progressX_ = -std::numeric_limits<float>::infinity();
  double stallMs_ = 0;
  bool pinned_ = false;
  Abilities abilities_;
};
