// Fixed gimmicks: jump ramps, cannons, spikes and the bridges with their
// planks on pivot joints; the artwork choices and the skills that change them.
#include <cmath>

#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "course/CourseState.h"

using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace course {
namespace {

// Builds the road's fixed obstacles from images, bodies and joints. The ramp, cannon and spike
// makers follow one path: raise a build counter, pick artwork, place the image from the road
// cursor, add a static body, list it in s.objects, then append a road segment and move the image
// into that segment's layer. The image is placed before appendRoad because appending moves the
// cursor. Bridges instead lay two road ends around a hole and hang planks across it on pivots.
std::string numbered(const std::string& stem, int n) {
  return stem + std::to_string(n) + ".png";
}

// First build of a kind uses artwork 1, later ones any of count.
int pick(const CourseState& s, int builds, int count) {
  // The caller must have raised its counter already: the first build counts as 1, and a 0 would
  // fall through to the random choice.
  return builds == 1 ? 1 : static_cast<int>(s.rnd(1, count));
}

void moveInto(const engine::DisplayPtr& seg, const engine::DisplayPtr& obj) {
  // The layer is held weakly, so for a segment whose layer has gone the object keeps its present
  // parent.
  if (auto layer = attrOf(*seg).wholeLayer.lock()) layer->insert(obj);
}

engine::DisplayPtr midpointOf(const engine::DisplayPtr& seg, float& ax, float& ay) {
  const BodyAttr& a = attrOf(*seg);
  ax = (a.x1 + a.x2) / 2;
  ay = (a.y1 + a.y2) / 2;
  return seg;
}

// One row of a bridge layout, in offsets from the midpoint of the first road end. cx and cy place
// the plank's centre, aax and aay its pivot on the first road end, abx and aby the one on the
// second. Each plank is tied straight to both road ends, not to its neighbour.
struct PlankDef {
  bool explosive;
  float cx, cy, turn;
  float aax, aay, abx, aby;
  int stored;  // 0 none, 1 joint1/joint2, 3 joint3/joint4
};

void makePlank(CourseState& s, const engine::DisplayPtr& a, const engine::DisplayPtr& b, float ax, float ay, int pair,
               const PlankDef& d) {
  auto plank = courseImage(nullptr, numbered(d.explosive ? "gimmick_bridgebom_" : "gimmick_bridge_", pair), 152, 20);
  plank->setPosition(ax + d.cx, ay + d.cy);
  plank->setRotation(d.turn);
  moveInto(a, plank);
  auto attr = std::make_unique<BodyAttr>();
  attr->attr = Attr::Ground;
  attr->attr2 = d.explosive ? Attr2::BridgeBom : Attr2::Bridge;
  plank->userData = std::move(attr);
  if (!s.physics) return;
  // The plank's body and its two pivots come together, after both ends' bodies.
  std::weak_ptr<engine::DisplayObject> wp = plank, wa = a, wb = b;
  // The build may run later from the queue. Weak pointers let it notice that the plank or a road
  // end has gone, and d is copied because the caller's plank list may no longer exist by then.
  buildOrQueue(s, [&s, wp, wa, wb, ax, ay, d] {
    auto p = wp.lock();
    auto ea = wa.lock();
    auto eb = wb.lock();
    // One missing end cancels the whole build, so no plank is left swinging from a single pivot.
    if (!p || !ea || !eb || isGone(*p) || isGone(*ea) || isGone(*eb)) return;
    engine::physics::BodyDef def;
    def.type = BodyType::Dynamic;
    def.shapes.push_back(
        ShapeDef::box(p->width(), p->height()).withMaterial(1, 1, 0.2f).withFilter(PhysicsConst::NORMAL_FILTER));
    s.physics->addBody(*p, def);
    auto j1 = s.physics->newPivotJoint(*p, *ea, ax + d.aax, ay + d.aay);
    auto j2 = s.physics->newPivotJoint(*p, *eb, ax + d.abx, ay + d.aby);
    BodyAttr& pa = attrOf(*p);
    // joint1 to joint4 are joints[0] to joints[3]. They sit on the plank's own attributes, so two
    // planks of one bridge can both use 1.
    if (d.stored == 1) {
      pa.joints[0] = j1;
      pa.joints[1] = j2;
    } else if (d.stored == 3) {
      pa.joints[2] = j1;
      pa.joints[3] = j2;
    }
  });
}

int nextPair(CourseState& s) {
  s.bridgeCount++;
  return pick(s, s.bridgeCount, 6);
}

}  // namespace

void makeJumpRamp(CourseState& s) {
  s.rampCount++;
  auto img = courseImage(s.world->courseLayer.get(), numbered("gimmick_jumpramp_", pick(s, s.rampCount, 4)), 100, 50);
  img->setPosition(s.cursorX + 30, s.cursorY - 15);
  img->setScale(0.5f);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::JumpRamp;
  img->userData = std::move(a);
  addBody(s, *img, BodyType::Static,
          ShapeDef::box(50, 24).withMaterial(1, 1, 0.15f).withFilter(PhysicsConst::NORMAL_FILTER));
  s.objects.push_back({img, ObjKind::Gimmick, 0});
  auto seg = appendRoad(s, 60, 0);
  moveInto(seg, img);
}

void makeCannon(CourseState& s, float dx, float dy) {
  s.cannonCount++;
  const int n = s.hasSkill(SkillList::UGLIER_CANNONS) ? 2 : pick(s, s.cannonCount, 8);
  auto img = courseImage(s.world->courseLayer.get(), numbered("gimmick_cannon_", n), 140, 140);
  img->setPosition(s.cursorX + 100, s.cursorY - 30);
  img->setScale(0.5f);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::Cannon;
  img->userData = std::move(a);
  addBody(s, *img, BodyType::Static,
          ShapeDef::box(70, 70).withMaterial(1, 1, 0).withFilter(PhysicsConst::NORMAL_FILTER));
  s.objects.push_back({img, ObjKind::Gimmick, 0});
  auto seg = appendRoad(s, dx, dy);
  moveInto(seg, img);
}

std::string trapImage(CourseState& s) {
  if (s.hasSkill(SkillList::WEIRDER_CAVE)) return "eff_trap_2.png";
  return numbered("eff_trap_", pick(s, s.trapCount, 6));
}

void makeSpike(CourseState& s, bool sideways, float dx, float dy) {
  s.trapCount++;
  auto img = courseImage(s.world->courseLayer.get(), trapImage(s), 60, 100);
  if (sideways) {
    img->setPosition(s.cursorX - 10, s.cursorY);
    img->setRotation(90);
  } else {
    img->setPosition(s.cursorX - 55, s.cursorY - 20);
    img->setRotation(180);
  }
  img->setScale(0.3f);
  auto a = std::make_unique<BodyAttr>();
  a->attr2 = Attr2::Drop;
  img->userData = std::move(a);
  // The box is given in the image's own frame and so turns with it.
  addBody(s, *img, BodyType::Static,
          ShapeDef::box(20, 30).withMaterial(1, 1, 0).withFilter(PhysicsConst::NORMAL_FILTER));
  // Listed as Gimmick, not Trap, so walkObjects does not turn it loose in spite of its Drop
  // attribute.
  s.objects.push_back({img, ObjKind::Gimmick, 0});
  auto seg = appendRoad(s, dx, dy);
  moveInto(seg, img);
}

int bridgeVariant(const CourseState& s) {
  if (s.caveMode) return static_cast<int>(s.rnd(1, 6));
  const float d = s.distance();
  // Each limit belongs to the next band: at 1500 the draw is already between 1 and 2, and at 1900
  // between 2 and 3.
  if (d < 1500) return 1;
  if (d < 1800) return static_cast<int>(s.rnd(1, 2));
  if (d < 2000) return static_cast<int>(s.rnd(2, 3));
  if (d < 2500) return static_cast<int>(s.rnd(2, 4));
  return static_cast<int>(s.rnd(4, 6));
}

void makeBridge(CourseState& s, float holeDy) {
  auto a = appendRoad(s, 100, 0);
  float ax = 0, ay = 0;
  midpointOf(a, ax, ay);
  const int pair = nextPair(s);
  const int variant = bridgeVariant(s);
  // Variant 1 has one plank, 2 and 3 have two, the rest three. Planks are 152 wide with centres
  // 152 apart, so two need 304 of the 306 and three need 456 of the 460.
  makeHole(s, variant == 1 ? 150.0f : variant <= 3 ? 306.0f : 460.0f, holeDy);
  auto b = appendRoad(s, 70, 0);
  std::vector<PlankDef> planks;
  switch (variant) {
    case 1:
      // Offsets start at the middle of the 100 long road end, 50 before the hole, so 125 is 75
      // into the hole, the centre of its 150.
      planks = {{s.rnd(1, 2) == 1, 125, 12, 0, 40, 15, 190, 15, 1}};
      break;
    case 2:
      planks = {{true, 125, 40, 20, 40, 15, 190, 150, 1}, {false, 277, 40, -20, 40, 150, 190, 15, 0}};
      break;
    case 3:
      planks = {{false, 125, 40, 20, 40, 15, 190, 150, 0}, {true, 277, 40, -20, 40, 150, 290, 15, 1}};
      break;
    case 4:
      planks = {{false, 125, 40, 20, 40, 15, 290, 150, 0},
                {true, 277, 65, 0, 40, -100, 190, -100, 1},
                {false, 429, 40, -20, 40, 150, 290, 15, 0}};
      break;
    case 5:
      planks = {{false, 125, 40, 20, 40, 15, 290, 150, 0},
                {true, 277, 65, 0, 40, -100, 190, -100, 1},
                {true, 429, 40, -20, 429, -100, 500, 15, 3}};
      break;
    default:
      planks = {{true, 125, 40, 20, 40, 15, 290, 150, 1},
                {true, 277, 65, 0, 40, -100, 190, -100, 1},
                {false, 429, 40, -20, 277, -100, 350, 15, 0}};
      break;
  }
  for (const PlankDef& d : planks) makePlank(s, a, b, ax, ay, pair, d);
}

void makeScoreBridge(CourseState& s, bool left) {
  const int pair = nextPair(s);
  auto a = appendRoad(s, left ? 100.0f : 50.0f, 0);
  float ax = 0, ay = 0;
  midpointOf(a, ax, ay);
  makeHole(s, 460, left ? 55.0f : -55.0f);
  auto b = appendRoad(s, left ? 20.0f : 70.0f, 0);
  std::vector<PlankDef> planks;
  if (left) {
    planks = {{false, 125, 40, 20, 40, 15, 290, 150, 0},
              {true, 277, 65, 0, 40, -100, 190, -100, 1},
              {true, 429, 65, 0, 429, -100, 500, -100, 3}};
  } else {
    planks = {{true, 105, 15, 0, 40, -100, 190, -100, 1},
              {true, 257, 15, 0, 429, -100, 500, -100, 3},
              {false, 409, -15, -20, 290, 150, 40, 15, 0}};
  }
  for (const PlankDef& d : planks) makePlank(s, a, b, ax, ay, pair, d);
}

}  // namespace course
