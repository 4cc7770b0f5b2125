#pragma once
// What every rider shares: an invisible ball rolling under physics and a
// separate picture that follows it and is turned by the rider's own rules,
// the registries everything it starts goes through, and the contact queues
// its per-frame step works off.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Registries.h"
#include "course/BodyAttr.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "race/RiderCourse.h"

class CharaManager;
class Rider;

enum class RiderAction { GetDrop, Gameover };
enum class CharaType { Player, Enemy, Cpu };
const char* charaTypeName(CharaType t);  // "player", "enemy", "cpu"

// A rider's report to its listener. Gem fields are present on a pickup;
// the pot's end sends GetDrop with type Big and nothing else.
struct RiderReport {
  RiderAction action = RiderAction::GetDrop;
  CharaType charaType = CharaType::Player;
  Attr2 type = Attr2::None;  // the gem's attr2: Normal, Last or Big
  bool isAllGet = false;
  bool isMaxBigGem = false;
  std::optional<int> getNum, getPoint, getDropNum, connectBonus;
  std::string color;  // the gem's colour
};
using RiderListener = std::function<void(const RiderReport&)>;

// Marks a ball as a rider, so other riders can tell whom they touched.
// Cleared when the rider is disposed.
struct RiderTag : engine::UserData {
  Rider* rider = nullptr;
};
// The rider owning this ball, or null.
Rider* riderOf(const engine::DisplayObject* obj);

class Rider : public std::enable_shared_from_this<Rider> {
 public:
  static constexpr float BALL_RADIUS = 10;
  static constexpr float PICTURE_SCALE = 0.22f;

  virtual ~Rider();
  Rider(const Rider&) = delete;
  Rider& operator=(const Rider&) = delete;

  CharaType charaType() const { return kind_; }
  const std::shared_ptr<engine::CircleObject>& ball() const { return ball_; }
  const engine::GroupPtr& picture() const { return picture_; }
  float x() const;
  float y() const;
  // On-screen height of the ball (world zoom applied).
  float screenHeight() const;
  engine::Vec2 velocity() const;
  void setVelocity(float vx, float vy);
  // A force at the ball's centre, for one step (callers scale it).
  void applyForce(float fx, float fy);
  float spinRate() const;  // degrees per second
  bool isGameover() const { return isGameover_; }
  bool isDisposed() const { return disposed_; }
  bool isGrounded() const { return grounded_; }
  int jumpCount() const { return jumpCount_; }
  // Judged at the moment asked (a tap's own game time): a 50 ms lock is over
  // 50 ms after it was set, even in a frame whose timers have not run yet.
  bool isJumpLocked() const;
  // How long the jump lock still holds; infinite while it is held with no
  // end (until the next landing).
  double jumpLockLeftMs() const;
  // Whether landings are ignored just now (the frames right after a jump).
  bool isContactSuppressed() const { return contactSuppressed_; }
  // Whether touching a body with these attributes holds a rider back (a
  // wall, a cliff, a falling trap or a rock): the speed floor is off then.
  static bool isBlocker(Attr attr, Attr2 attr2);
  // Rider updates after a jump during which landings are ignored.
  static int contactSuppressFrames(int fpsC) { return 2 * fpsC; }
  // A ramp's throw, before the force scale and the frame rate, and how long
  // the ramp then ignores the rider.
  static constexpr float RAMP_THROW_X = 50, RAMP_THROW_Y = -100;
  static constexpr double RAMP_LOCK_MS = 100;
  // The speed floor: a rider rolls no slower than this below its limit,
  // unless the last thing it touched holds it back.
  static constexpr float SPEED_FLOOR_BELOW = 30;
  static float speedFloor(float maxSpeed) { return maxSpeed - SPEED_FLOOR_BELOW; }
  // What the speed rules do to a rider's forward speed this frame: hold it
  // to the cap, lift it to the floor, or, driven backwards against a
  // blocker, push it back (out, unless the cap was off after a cannon).
  enum class SpeedStep { Keep, Cap, Floor, PushedBack };
  static SpeedStep speedStep(float vx, float maxSpeed, bool capOn, bool blocked);
  // A rider this far below the camera's lowest line is out.
  static constexpr float FALL_BELOW_CAMERA_LIMIT = 350;
  static float fallLine(float cameraLimitY) { return cameraLimitY + FALL_BELOW_CAMERA_LIMIT; }
  engine::physics::Body* ballBody() const { return ball_ ? ball_->body() : nullptr; }
  bool isSpeedCapOn() const { return speedCapOn_; }
  float minSpin() const { return minSpin_; }
  // "normal", or the ability carried ("db", "db2", ...). Rivals: "normal".
  virtual std::string_view playerModel() const;

  // Picture rotation set and its spin stopped.
  void setRotate(float deg);
  // Picture spins; with a duration it spins freely for that long and is
  // then set to -30 degrees.
  void setAngularVelocity(float degPerSec, std::optional<double> durationMs = std::nullopt);

  virtual void gameover() = 0;
  // A stomped rider: stopped, pushed back and spun for a second.
  void knockBack();
  virtual void pause();
  virtual void resume();
  virtual void dispose();

 protected:
  Rider(CharaManager& manager, CharaType kind, WorldGroup& world, RiderCourse& course, RiderListener listener);
  // Builds the ball and the picture (image file) at (x, y) in charaLayer.
  void build(float x, float y, const engine::physics::Filter& filter, const std::string& image);
  // Registers step() as the per-frame listener and the contact listeners.
  void startLoop();
  void attachContactListeners();
  virtual void step() = 0;
  virtual void onPreCollision(const engine::physics::PreCollisionEvent&) {}

  // One-step forces are scaled by the frame-rate factor (and k where marked).
  float fpsC() const;
  float k() const;
  float ballMass() const;  // kg, 0 without a body
  void report(const RiderReport& r);
  void playSound(const std::string& key);

  // Timed flags: a later set replaces an earlier pending release.
  void lockJump(double ms);
  void holdJumpLock();  // on until released, no timer
  void releaseJumpLock();
  void lockRamp(double ms);
  void suppressContacts();  // contactSuppressFrames(fpsC()) updates

  // Shared reactions.
  void movePictureToBall();
  void squashRamp(const engine::DisplayPtr& ramp);
  void cannonSmoke();
  // The ramp's throw: forward and up, far harder for a rider already out.
  void rampThrow();
  // Out of the barrel: placed at its mouth, fired up and right, spinning.
  void cannonLaunch(const engine::DisplayObject& cannon);
  // Whether the last thing touched stops a rider: a wall, a cliff, a falling
  // plank or a rockfall rock.
  bool touchedBlocker() const;
  // Driven backwards against a blocker: out, except that after a cannon shot
  // (speed cap off) the first bounce back only restores full speed.
  void blockedBackwards(float maxSpeed);
  void landingSmoke(float extraY);
  void dropBridgePlank(engine::DisplayObject& plank);
  static float directionDeg(float vx, float vy);
  // Effects fade out on the rider's tweens and leave with it.
  void fadeAndRemove(const engine::DisplayPtr& obj, engine::TweenParams p);
  void trackEffect(const engine::DisplayPtr& obj);
  static void removeDisplay(const engine::DisplayPtr& obj);

  struct QueuedContact {
    engine::physics::ContactPhase phase;
    engine::DisplayPtr other;
  };
  struct QueuedPost {
    engine::DisplayPtr other;
    float force;
  };
  // Valid until the next call; handlers never add to the queues.
  std::vector<QueuedContact>& takeContacts();
  std::vector<QueuedPost>& takePosts();

  CharaManager* manager_;
  CharaType kind_;
  WorldGroup* world_;
  RiderCourse* course_;
  RiderListener listener_;

  std::shared_ptr<engine::CircleObject> ball_;
  engine::GroupPtr picture_;
  std::shared_ptr<engine::ImageObject> pictureImage_;

  LoopManager loops_;
  TimerManager timers_;
  FrameTimerManager frameTimers_;
  TransitionManager tweens_;

  float ballRadius_ = BALL_RADIUS;
  float minSpin_ = 0;
  int jumpCount_ = 0;
  bool isGameover_ = false;
  bool disposed_ = false;
  bool grounded_ = false;
  bool contactSuppressed_ = false;
  bool jumpLock_ = false;
  bool rampLock_ = false;
  bool freeSpin_ = false;
  bool speedCapOn_ = true;
  bool cannonLandingPending_ = false;
  Attr lastAttr_ = Attr::None;
  Attr2 lastAttr2_ = Attr2::None;

 private:
  engine::TimerPtr jumpLockTimer_, rampLockTimer_, freeSpinTimer_;
  int suppressToken_ = 0;
  std::vector<QueuedContact> contacts_;
  std::vector<QueuedPost> posts_;
  std::vector<QueuedContact> handlingContacts_;
  std::vector<QueuedPost> handlingPosts_;
  std::vector<std::weak_ptr<engine::DisplayObject>> effects_;
};
