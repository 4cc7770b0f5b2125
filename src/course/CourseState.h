#pragma once
// The course object's state, shared by the files that make up the course
// (road, decisions, patterns, gimmicks, gems, item sections, camera). One
// struct so that each concern reads and writes the same fields and tests can
// look at all of it.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "core/SkillList.h"
#include "course/BodyAttr.h"
#include "course/CourseManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/Affine.h"

enum class PieceType {
  Slope,
  Step,
  Hole,
  Score,
  Item,
  JumpRamp,
  Cannon,
  Corn,
  Corn90,
  Bridge,
  ScoreBridgeLeft,
  ScoreBridgeRight
};

// One entry of a piece list; offsets are relative to the road cursor when
// the entry is realised.
struct Piece {
  PieceType type = PieceType::Slope;
  float x = 0, y = 0;
  bool isBig = false;
  bool isLast = false;
};
using PieceList = std::vector<Piece>;

// What the course loop does with an object when it scrolls away.
enum class ObjKind { Gem, ItemBox, Trap, Gimmick, Crow, Rock, FallingGem };

struct CourseObject {
  CourseObject() = default;
  CourseObject(engine::DisplayPtr o, ObjKind k, LoopManager::Id m) : obj(std::move(o)), kind(k), mover(m) {}
  engine::DisplayPtr obj;
  ObjKind kind = ObjKind::Gimmick;
  LoopManager::Id mover = 0;  // a crow's per-frame mover
  CachedBounds bounds;
};

struct ItemSection {
  std::string kind;  // "propeller", "motor", "cave", "rockfall", "db", "db2"
  int length = 0;    // distance units from the box
  std::optional<int> startDistance, endDistance;
};

struct CourseState {
  bool titleMode = false;
  WorldGroupPtr world;
  engine::GroupPtr topLayer;
  Broadcast* broadcast = nullptr;
  engine::physics::World* physics = nullptr;
  // A decision's bodies are made a few a frame, in the order the decision
  // asked for them, so building a long stretch never hitches one frame. The
  // decision itself (its draws, ids and positions) is unchanged.
  static constexpr size_t BODIES_PER_FRAME = 8;
  size_t bodiesPerFrame = BODIES_PER_FRAME;  // 0: each decision built whole
  bool deferBodies = false;
  std::deque<std::function<void()>> pendingBodies;
  // Segments the clean-up took off the lists, still to be taken apart.
  static constexpr size_t REMOVALS_PER_FRAME = 2;
  // A falling trap lets go once its right side is this far from the
  // screen's left edge (screen units).
  static constexpr float TRAP_RELEASE_SCREEN_X = 550;
  std::deque<engine::DisplayPtr> retired;
  // The dressing (fill and grass, no bodies) of pieces let go while a wide
  // screen still shows them, drawn until they leave it; behind everything.
  engine::GroupPtr ghostLayer;
  std::deque<engine::DisplayPtr> ghosts;
  size_t peakPendingBodies = 0;
  CourseRider* player = nullptr;
  CourseRider* cameraTarget = nullptr;

  // Read once per course: the held skill and the gold pot shown in gold mode.
  int skillNo = 0;
  int goldPotImageId = 1;

  LoopManager loops;
  TimerManager timers;
  TransitionManager tweens;
  bool started = false, disposed = false;

  // Road.
  float cursorX = 0, cursorY = 0;
  std::deque<engine::DisplayPtr> roads;
  std::deque<engine::DisplayPtr> ceilings;
  std::vector<CourseObject> objects;
  int nextId = 0;
  PieceType lastType = PieceType::Slope;
  float lastX = 0, lastY = 0;

  // Decisions.
  int stepCooldown = 0, holeCooldown = 0;
  bool flatMode = false, caveMode = false, motorMode = false, potMode = false;
  bool mountainMode = false;
  int mountainDir = 1, mountainHoleRate = 5;
  bool itemDue = false;
  bool bigPatternsAllowed = false;
  bool cannonsAllowed = true;
  bool potFlag = false;
  std::optional<ItemSection> section;
  bool passed100 = false, passed250 = false;

  // Gimmicks.
  int rampCount = 0, cannonCount = 0, bridgeCount = 0, trapCount = 0;

  // Gems and the pot.
  int colorIndex = 0;
  bool potWindowOpen = false;
  engine::TimerPtr potWindowTimer;
  int potCount = 0;

  // Item sections.
  int itemChoiceCount = 0;
  std::string lastItem;
  bool firstCavePending = true;
  bool sectionGuard = true;
  bool ceilingOpen = false;
  // How far the ceiling past a hole whose far rim is lower is held above its
  // own line, at the near rim's clearance, before it steps down.
  float ceilingHold = 0;
  bool ceilingHeld = false;  // a ground piece has been held up already
  engine::TimerPtr birdTimer, rockTimer;

  // Background and camera.
  engine::GroupPtr bgGroup;
  // Past the built road's end, drawing only (showFarGround).
  engine::GroupPtr farGround, farGrass;
  std::shared_ptr<engine::RectObject> farFill;
  engine::DisplayPtr sun;
  bool cameraFixed = false;
  bool zooming = false;
  float zoomStep = 0;
  float cameraLimit = 500;
  engine::DisplayPtr blackout;
  int excite = 60;

  // Every draw of the course goes through here (engine::random unless a
  // test scripts the draws).
  std::function<int64_t(int64_t, int64_t)> draw;
  int64_t rnd(int64_t a, int64_t b) const { return draw ? draw(a, b) : engine::random(a, b); }
  float rf(int64_t a, int64_t b) const { return static_cast<float>(rnd(a, b)); }

  float distance() const;
  bool hasSkill(int no) const { return skillNo == no; }
  // World point to logical screen x / y (the world group's offset and zoom).
  float screenX(float wx) const;
  float screenY(float wy) const;
  float worldXOfScreen(float sx) const;
  float worldYOfScreen(float sy) const;
};

// The course's internals, one file per concern.
namespace course {

// Right edge on screen of a course object that lies in the world group,
// through its cached bounds (refreshed when the object itself has moved).
float screenRight(const engine::Affine& worldToScreen, const engine::DisplayObject& o, const engine::Group& world,
                  CachedBounds& cache);

// Road and realisation (CourseRoad.cpp).
std::shared_ptr<engine::RectObject> appendRoad(CourseState& s, float dx, float dy);
void makeHole(CourseState& s, float w, float dy);
void realise(CourseState& s, PieceList& list);
void appendCeiling(CourseState& s, float dx, float dy);
// Physics body on obj when the course has a physics world; queued while the
// course loop is realising a decision.
void addBody(CourseState& s, engine::DisplayObject& obj, engine::physics::BodyType type,
             const engine::physics::ShapeDef& shape);
// Makes fn now, or queues it with the decision's bodies (fn makes one body).
void buildOrQueue(CourseState& s, std::function<void()> fn);
// Makes up to limit queued bodies, oldest first.
void buildPending(CourseState& s, size_t limit);
// Drops the kept dressing that has left a wide screen, oldest first.
void dropGhosts(CourseState& s);
// Takes apart up to limit retired segments, oldest first.
void removeRetired(CourseState& s, size_t limit);
// An image from the image folder; its size from the file, or a stand-in size
// when the art is missing so the course still works without it.
std::shared_ptr<engine::ImageObject> courseImage(engine::Group* parent, const std::string& name, float fallbackW,
                                                 float fallbackH);
// Friction and bounce of a road or ceiling segment by its classification.
struct Material {
  float friction, bounce;
};
Material segmentMaterial(const BodyAttr& a);
// Segment attributes.
BodyAttr& attrOf(const engine::DisplayObject& obj);
bool isGround(const engine::DisplayObject& obj);
void removeSegment(engine::DisplayPtr& seg);
bool isGone(const engine::DisplayObject& obj);

// Decisions (CourseDecision.cpp) and the pattern catalogue (CoursePatterns.cpp).
void decide(CourseState& s, const DecideOptions& opt);
void normalDecision(CourseState& s, PieceList& list, int64_t n, const DecideOptions& opt);
void mountainDecision(CourseState& s, PieceList& list);
void appendBigPattern(CourseState& s, PieceList& list, int no);
int drawBigPattern(const CourseState& s, float distance);
std::vector<int> bigPatternRow(float distance);
void appendSmallPattern(CourseState& s, PieceList& list, int no);
void appendCannonPattern(CourseState& s, PieceList& list);
void appendSequence(CourseState& s, PieceList& list, const std::string& name);

// Gems and the pot (CourseGems.cpp).
int thinning(int excite);
struct ArcEnd {
  float x, y;
};
ArcEnd appendArc(const CourseState& s, PieceList& list, float x, float y, float angle, float v, float length,
                 float skip = 0);
void appendEllipse(const CourseState& s, PieceList& list, float cx, float cy, float rx, float ry, int d0, int d1,
                   float turn);
engine::DisplayPtr makeGem(CourseState& s, float x, float y, bool isBig, bool isLast,
                           const std::vector<std::weak_ptr<engine::DisplayObject>>* line);
engine::DisplayPtr makeFallingGem(CourseState& s, float x, float y);
engine::Color nextGemColor(CourseState& s, std::string* name);
std::string choosePotImage(CourseState& s);
void potDecision(CourseState& s, PieceList& list);

// Gimmicks (CourseGimmicks.cpp).
void makeJumpRamp(CourseState& s);
void makeCannon(CourseState& s, float dx, float dy);
void makeSpike(CourseState& s, bool sideways, float dx, float dy);
void makeBridge(CourseState& s, float holeDy);
void makeScoreBridge(CourseState& s, bool left);
int bridgeVariant(const CourseState& s);
std::string trapImage(CourseState& s);

// Item sections (CourseItems.cpp).
void openItemSection(CourseState& s, PieceList& list, int64_t n);
std::string chooseItemKind(CourseState& s);
void makeItemBox(CourseState& s, float dx);
void sectionChecks(CourseState& s);
void motorDecision(CourseState& s, PieceList& list, int64_t n);
void startBirdAttack(CourseState& s);
void stopBirdAttack(CourseState& s);
void startRockAttack(CourseState& s);
void stopRockAttack(CourseState& s);

// Background, camera and excitement (CourseCamera.cpp).
void createBG(CourseState& s, engine::Group* parent);
void updateCameraLimit(CourseState& s);
void updateZoom(CourseState& s);
void followCamera(CourseState& s);
// A screen wider than the course is built ahead of (a phone on its side)
// would see the road end: past the end the ground goes on flat to the
// screen's right edge. Drawing only: no body, no draw of chance, so every
// seeded race rides as before; the road laid there later covers it.
void showFarGround(CourseState& s);
void placeCaveLight(CourseState& s);
void blackoutOn(CourseState& s);
void exciteUp(CourseState& s, int delta);
void setDBTimerOn(CourseState& s);

// The per-frame course loop (CourseManager.cpp).
void runLoop(CourseState& s);
void titleLoop(CourseState& s);
void walkObjects(CourseState& s);

}  // namespace course
