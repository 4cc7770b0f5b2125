// The road: segments with their classification, material and dressing, holes,
// the cave ceiling, and the realisation of piece lists.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/GameConst.h"
#include "core/PhysicsConst.h"
#include "core/RunState.h"
#include "course/CourseState.h"
#include "engine/Maths.h"
#include "engine/render/Affine.h"

using engine::physics::BodyType;
using engine::physics::ShapeDef;

namespace course {
namespace {

constexpr float CLIFF_LENGTH = 10000;
constexpr float PI = 3.14159265358979f;

// The name of a piece's fill and grass.
constexpr const char* DRESSING = "dressing";

std::string imagePath(const std::string& name) {
  return std::string(GameConst::IMAGE_DIR) + name;
}

void classify(BodyAttr& a, float dx, float dy, float length, const std::deque<engine::DisplayPtr>& list) {
  if (dx != 0) {
    a.attr = Attr::Ground;
    a.attr2 = Attr2::Normal;
    return;
  }
  if (length == CLIFF_LENGTH) {
    a.attr = Attr::Cliff;
    a.attr2 = (!list.empty() && isGround(*list.back())) ? Attr2::Last : Attr2::First;
  } else {
    a.attr = dy < 0 ? Attr::Wall : Attr::WallDown;
    a.attr2 = Attr2::Normal;
  }
}

ShapeDef segmentShape(const BodyAttr& a, float length) {
  // Box2D refuses degenerate boxes; a zero-length segment still gets a speck.
  const Material m = segmentMaterial(a);
  return ShapeDef::box(std::max(length, 1.0f), 5)
      .withFilter(PhysicsConst::NORMAL_FILTER)
      .withMaterial(0.5f, m.friction, m.bounce);
}

// The black fill and the grass strip; upside down for the ceiling.
void dress(engine::Group& layer, float x1, float y1, float dx, float dy, float length, bool ceiling,
           std::deque<engine::DisplayPtr>& list) {
  const float mx = x1 + dx / 2, my = y1 + dy / 2;
  auto fill = engine::newRect(&layer, mx, ceiling ? my - 960 : my + 960, std::fabs(dx), 1920);
  fill->setFillColor(0, 0, 0, 1);
  fill->name = DRESSING;
  auto grass = engine::newGroup(&layer);
  grass->name = DRESSING;
  grass->setPosition(x1, ceiling ? y1 - 5 : y1 + 5);
  grass->setRotation(engine::math::atan2(dy, dx) * 180 / PI);
  const int copies = static_cast<int>(std::floor(std::floor(length) / 10)) + 1;
  const std::string file = ceiling ? "ground_grass2.png" : "ground_grass.png";
  for (int i = 0; i < copies; ++i) {
    if (i == 0 && list.size() >= 2 && isGround(*list.back())) attrOf(*list.back()).continueGround = true;
    auto g = courseImage(grass.get(), file, 20, 12);
    g->setScale(0.4f);
    g->setPosition(10.0f * i, 0);
  }
  (void)fill;
}

// Makes one segment from (x1, y1) by (dx, dy) with its whole layer; the
// caller adds it to its list. placeY shifts the drawn and physical segment
// (ceiling cliffs) while pos keeps the unshifted points.
std::shared_ptr<engine::RectObject> makeSegment(CourseState& s, float x1, float y1, float dx, float dy, bool ceiling,
                                                std::deque<engine::DisplayPtr>& list, float placeY = 0) {
  const float length = std::sqrt(dx * dx + dy * dy);
  auto layer = engine::newGroup(s.world->courseLayer.get());
  auto rect = std::make_shared<engine::RectObject>(std::max(length, 1.0f), 5.0f);
  rect->setPosition(x1 + dx / 2, y1 + dy / 2 + placeY);
  rect->setRotation(engine::math::atan2(dy, dx) * 180 / PI);
  rect->setAlpha(0);
  auto attr = std::make_unique<BodyAttr>();
  classify(*attr, dx, dy, length, list);
  attr->x1 = x1;
  attr->y1 = y1;
  attr->x2 = x1 + dx;
  attr->y2 = y1 + dy;
  attr->wholeLayer = layer;
  const bool ground = attr->attr == Attr::Ground;
  rect->userData = std::move(attr);
  if (ground) dress(*layer, x1, y1, dx, dy, length, ceiling, list);
  return rect;
}

// The black above a ceiling line is rock: a ceiling ground piece's body is
// its strip carried straight up as high as a ceiling cliff rises, so that no
// rider gets above a ceiling, over the cave mouth or through it.
constexpr float ROCK_HEIGHT = CLIFF_LENGTH;

ShapeDef rockShape(const BodyAttr& a, float length) {
  const float dx = a.x2 - a.x1, dy = a.y2 - a.y1;
  const float angle = engine::math::atan2(dy, dx);
  // Straight up in the piece's own turned frame.
  const float ux = -engine::math::sin(angle) * ROCK_HEIGHT, uy = -engine::math::cos(angle) * ROCK_HEIGHT;
  const float half = std::max(length, 1.0f) / 2;
  const Material m = segmentMaterial(a);
  return ShapeDef::polygon({{-half, 2.5f}, {half, 2.5f}, {half + ux, 2.5f + uy}, {-half + ux, 2.5f + uy}})
      .withFilter(PhysicsConst::NORMAL_FILTER)
      .withMaterial(0.5f, m.friction, m.bounce);
}

void finishSegment(CourseState& s, const std::shared_ptr<engine::RectObject>& rect, float length, bool rock = false) {
  BodyAttr& a = attrOf(*rect);
  a.id = s.nextId++;
  auto layer = a.wholeLayer.lock();
  layer->insert(rect);
  addBody(s, *rect, BodyType::Static, rock ? rockShape(a, length) : segmentShape(a, length));
}

// A wide screen still shows what the course lets go at its usual place:
// the piece's fill and grass stay drawn (they have no body and nothing
// reads them) until they leave the screen; the piece goes as before.
void keepInSight(CourseState& s, const engine::Affine& toScreen, const engine::DisplayPtr& seg) {
  const float left = engine::screenBounds().xMin;
  if (left >= 0) return;  // the screen ends before the course lets go
  auto layer = attrOf(*seg).wholeLayer.lock();
  if (!layer || layer->isRemoved() || !s.world->courseLayer) return;
  if (screenRight(toScreen, *seg, *s.world, attrOf(*seg).bounds) < left) return;
  if (!s.ghostLayer || s.ghostLayer->isRemoved()) {
    s.ghostLayer = engine::newGroup(nullptr);
    s.world->courseLayer->insert(0, s.ghostLayer);
  }
  const std::vector<engine::DisplayPtr> parts = layer->children();
  for (const auto& c : parts)
    if (c->name == DRESSING) {
      s.ghostLayer->insert(c);
      s.ghosts.push_back(c);
    }
}

void cleanUp(CourseState& s, std::deque<engine::DisplayPtr>& list, float leftOf) {
  const engine::Affine toScreen = engine::worldTransform(*s.world);
  size_t i = 0;
  while (i + 1 < list.size()) {
    if (isGone(*list[i]) || screenRight(toScreen, *list[i], *s.world, attrOf(*list[i]).bounds) < leftOf) {
      if (!isGone(*list[i])) keepInSight(s, toScreen, list[i]);
      // From the course loop, the scrolled-away piece leaves the list now
      // and is taken apart a little later, a few a frame.
      if (s.deferBodies)
        s.retired.push_back(list[i]);
      else
        removeSegment(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace

Material segmentMaterial(const BodyAttr& a) {
  if (a.attr == Attr::Ground) return {1, 0.15f};
  if (a.attr == Attr::Cliff) return {0, 0.5f};
  return {0, 0.15f};
}

BodyAttr& attrOf(const engine::DisplayObject& obj) {
  auto* a = bodyAttr(&obj);
  if (!a) throw std::logic_error("course object without attributes");
  return *a;
}

bool isGround(const engine::DisplayObject& obj) {
  auto* a = bodyAttr(&obj);
  return a && a->attr == Attr::Ground;
}

bool isGone(const engine::DisplayObject& obj) {
  for (const engine::DisplayObject* o = &obj; o; o = o->parent())
    if (o->isRemoved()) return true;
  return false;
}

void removeSegment(engine::DisplayPtr& seg) {
  if (auto layer = attrOf(*seg).wholeLayer.lock()) layer->removeSelf();
  seg->removeSelf();
}

void buildOrQueue(CourseState& s, std::function<void()> fn) {
  if (!s.deferBodies) {
    fn();
    return;
  }
  s.pendingBodies.push_back(std::move(fn));
  s.peakPendingBodies = std::max(s.peakPendingBodies, s.pendingBodies.size());
}

void dropGhosts(CourseState& s) {
  if (s.ghosts.empty()) return;
  const float left = engine::screenBounds().xMin;
  const engine::Affine toScreen = engine::worldTransform(*s.world);
  while (!s.ghosts.empty()) {
    const engine::DisplayPtr& g = s.ghosts.front();
    if (!g->isRemoved() && toScreen.apply(g->boundsIn(*s.world).xMax, 0).x >= left) break;
    g->removeSelf();
    s.ghosts.pop_front();
  }
}

void removeRetired(CourseState& s, size_t limit) {
  for (size_t n = 0; n < limit && !s.retired.empty(); ++n) {
    engine::DisplayPtr seg = std::move(s.retired.front());
    s.retired.pop_front();
    removeSegment(seg);
  }
}

void buildPending(CourseState& s, size_t limit) {
  for (size_t n = 0; n < limit && !s.pendingBodies.empty(); ++n) {
    auto fn = std::move(s.pendingBodies.front());
    s.pendingBodies.pop_front();
    fn();
  }
}

void addBody(CourseState& s, engine::DisplayObject& obj, BodyType type, const ShapeDef& shape) {
  if (!s.physics) return;
  auto make = [&s, type, shape](engine::DisplayObject& o) {
    engine::physics::BodyDef def;
    def.type = type;
    def.shapes.push_back(shape);
    s.physics->addBody(o, def);
  };
  std::weak_ptr<engine::DisplayObject> weak = obj.weak_from_this();
  if (!s.deferBodies || weak.expired()) {
    make(obj);
    return;
  }
  buildOrQueue(s, [weak, make] {
    // Scrolled away and swept before its turn came: nothing to make.
    if (auto o = weak.lock(); o && !isGone(*o)) make(*o);
  });
}

std::shared_ptr<engine::ImageObject> courseImage(engine::Group* parent, const std::string& name, float fallbackW,
                                                 float fallbackH) {
  const std::string file = imagePath(name);
  engine::Vec2 size{fallbackW, fallbackH};
  try {
    size = engine::imageSize(file);
  } catch (const std::exception&) {
  }
  auto img = std::make_shared<engine::ImageObject>(file, size.x, size.y);
  if (parent) parent->insert(img);
  return img;
}

std::shared_ptr<engine::RectObject> appendRoad(CourseState& s, float dx, float dy) {
  const float x1 = s.cursorX, y1 = s.cursorY;
  auto rect = makeSegment(s, x1, y1, dx, dy, false, s.roads);
  if (s.caveMode) appendCeiling(s, dx, dy);
  s.cursorX = x1 + dx;
  s.cursorY = y1 + dy;
  finishSegment(s, rect, std::sqrt(dx * dx + dy * dy));
  cleanUp(s, s.roads, -600);
  s.roads.push_back(rect);
  return rect;
}

void makeHole(CourseState& s, float w, float dy) {
  s.cursorY += 10;
  appendRoad(s, 0, CLIFF_LENGTH);
  s.cursorX += w;
  s.cursorY += dy - CLIFF_LENGTH;
  appendRoad(s, 0, CLIFF_LENGTH);
  s.cursorY -= CLIFF_LENGTH + 10;
}

namespace {

void makeCeilingPiece(CourseState& s, float x1, float y1, float dx, float dy, bool bridging);

// Ceiling line (before the cliff's lift) at the top of a ceiling cliff.
float cliffLine(const BodyAttr& cliff) {
  return cliff.y2 - (CLIFF_LENGTH + 10);
}

// A hole's ceiling keeps its clearance above the higher of the two rims: the
// bridging piece lies at the higher rim's ceiling line. Past a far rim that
// is lower, the ceiling stays up there over the first piece of road and only
// then steps down, so no curtain hangs over the far rim into the flight of a
// rider that left the near one.
void maybeBridge(CourseState& s) {
  if (s.ceilings.size() <= 2) return;
  const BodyAttr& latest = attrOf(*s.ceilings.back());
  if (latest.attr != Attr::Cliff || latest.attr2 != Attr2::First) return;
  const BodyAttr& before = attrOf(*s.ceilings[s.ceilings.size() - 2]);
  const float width = latest.x2 - before.x2;
  if (width >= 500) return;
  const float line = std::min(cliffLine(before), cliffLine(latest));
  makeCeilingPiece(s, before.x2, line, width, 0, true);
}

// A cave mouth must not open below the road the rider comes from: past a step
// down or a hole whose far rim is lower, the ceiling line would lie under
// the approach and the rider would ride straight onto the rock. The mouth
// then waits for the next piece, where the road carries on level.
bool mouthBelowApproach(const CourseState& s, float ceilingY) {
  for (auto it = s.roads.rbegin(); it != s.roads.rend(); ++it) {
    if (isGround(**it)) return ceilingY > attrOf(**it).y2 - 200 + 0.5f;
  }
  return false;
}

// The rock face where a cave's ceiling begins: a cliff rising from the
// ceiling line, like a wide hole's walls, that goes with the first piece. It
// stops a rider that flies in above the mouth, instead of letting it cling
// to the rock's flank.
void makeMouthFace(CourseState& s, const engine::RectObject& first, float x, float line) {
  auto layer = attrOf(first).wholeLayer.lock();
  if (!layer) return;
  auto face = std::make_shared<engine::RectObject>(5.0f, CLIFF_LENGTH);
  face->setPosition(x, line - CLIFF_LENGTH / 2);
  face->setAlpha(0);
  auto a = std::make_unique<BodyAttr>();
  a->attr = Attr::Cliff;
  a->attr2 = Attr2::First;
  a->x1 = a->x2 = x;
  a->y1 = line - CLIFF_LENGTH;
  a->y2 = line;
  a->id = s.nextId++;
  const Material m = segmentMaterial(*a);
  face->userData = std::move(a);
  layer->insert(face);
  addBody(
      s, *face, BodyType::Static,
      ShapeDef::box(5, CLIFF_LENGTH).withFilter(PhysicsConst::NORMAL_FILTER).withMaterial(0.5f, m.friction, m.bounce));
}

// Where a held ceiling comes back down to its line at (x, line).
void makeCeilingDrop(CourseState& s, float x, float line, float height) {
  auto rect = makeSegment(s, x, line - height, 0, height, true, s.ceilings);
  finishSegment(s, rect, height);
  s.ceilings.push_back(rect);
}

void makeCeilingPiece(CourseState& s, float x1, float y1, float dx, float dy, bool bridging) {
  if (s.section && s.section->endDistance && x1 + dx >= *s.section->endDistance * 20.0f) s.caveMode = false;
  if (!bridging && !s.ceilingOpen && dx != 0 && mouthBelowApproach(s, y1)) return;
  if (dx == 0 && !(s.ceilingOpen && s.caveMode)) {
    s.ceilingOpen = false;
    s.ceilingHold = 0;
    s.ceilingHeld = false;
    return;
  }
  // Where the ceiling does not carry on from a piece before it, it begins.
  const bool mouth = !bridging && (s.ceilings.empty() ||
                                   std::max(attrOf(*s.ceilings.back()).x1, attrOf(*s.ceilings.back()).x2) < x1 - 0.5f);
  s.ceilingOpen = true;
  if (!bridging) maybeBridge(s);
  const float length = std::sqrt(dx * dx + dy * dy);
  const bool cliff = dx == 0 && length == CLIFF_LENGTH;
  // How far this piece is held above its own line (see maybeBridge). A far
  // cliff rises from the higher rim's line; the ground piece after it starts
  // there; the ceiling steps down to its line where the next piece begins,
  // unless that is another hole, which keeps the height it finds.
  float hold = 0;
  if (!bridging && s.ceilingHold > 0) {
    if (cliff || (dx != 0 && !s.ceilingHeld)) {
      hold = s.ceilingHold;
    } else {
      makeCeilingDrop(s, x1, y1, s.ceilingHold);
      s.ceilingHold = 0;
    }
  }
  if (cliff && !s.ceilings.empty() && attrOf(*s.ceilings.back()).attr == Attr::Cliff &&
      attrOf(*s.ceilings.back()).attr2 == Attr2::Last) {
    const float farLine = y1 + dy - (CLIFF_LENGTH + 10);
    hold = std::max(0.0f, farLine - cliffLine(attrOf(*s.ceilings.back())));
    s.ceilingHold = hold;
    s.ceilingHeld = false;
  } else if (!cliff && hold > 0) {
    s.ceilingHeld = true;
  }
  auto rect = makeSegment(s, x1, y1 - hold, dx, dy, true, s.ceilings, cliff ? -(CLIFF_LENGTH + 10) : 0);
  if (dy == 0 && dx > 0) {
    s.trapCount++;
    auto trap = courseImage(s.world->courseLayer.get(), trapImage(s), 60, 100);
    s.world->courseLayer->toBack(trap.get());
    trap->setScale(0.3f);
    trap->setPosition(x1 + dx / 2, y1 - hold + 13);
    auto ta = std::make_unique<BodyAttr>();
    ta->attr = Attr::Ground;
    ta->isTrap = true;
    const float d = s.distance();
    const int64_t odds = d > 3000 ? 3 : d > 2000 ? 4 : 6;
    if (s.rnd(1, odds) == 1) ta->attr2 = Attr2::Drop;
    // A trap that stays up is smooth: a spinning rider pressed against its
    // face by the speed floor would otherwise climb it into the corner with
    // the ceiling and hang there.
    const float friction = ta->attr2 == Attr2::Drop ? 1.0f : 0.0f;
    trap->userData = std::move(ta);
    addBody(s, *trap, BodyType::Static,
            ShapeDef::box(20, 30).withMaterial(0.5f, friction, 0).withFilter(PhysicsConst::NORMAL_FILTER));
    s.objects.push_back({trap, ObjKind::Trap, 0});
  }
  finishSegment(s, rect, length, isGround(*rect));
  if (mouth && !cliff) makeMouthFace(s, *rect, x1, y1 - hold + std::min(dy, 0.0f));
  s.ceilings.push_back(rect);
  cleanUp(s, s.ceilings, -200);
}

}  // namespace

void appendCeiling(CourseState& s, float dx, float dy) {
  makeCeilingPiece(s, s.cursorX, s.cursorY - 200, dx, dy, false);
}

void realise(CourseState& s, PieceList& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->type == PieceType::Score && !it->isBig) {
      it->isLast = true;
      break;
    }
  }
  std::vector<std::weak_ptr<engine::DisplayObject>> line;
  for (const Piece& p : list) {
    if (p.x == 0 && p.y == 0) continue;
    switch (p.type) {
      case PieceType::Score: {
        auto gem = makeGem(s, s.cursorX + p.x, s.cursorY + p.y, p.isBig, p.isLast, p.isLast ? &line : nullptr);
        if (gem && !p.isBig && !p.isLast) line.push_back(gem);
        break;
      }
      case PieceType::Item:
        makeItemBox(s, p.x);
        break;
      case PieceType::JumpRamp:
        makeJumpRamp(s);
        break;
      case PieceType::Cannon:
        makeCannon(s, p.x, p.y);
        break;
      case PieceType::Corn:
        makeSpike(s, false, p.x, p.y);
        break;
      case PieceType::Corn90:
        makeSpike(s, true, p.x, p.y);
        break;
      case PieceType::Bridge:
        makeBridge(s, p.y);
        break;
      case PieceType::ScoreBridgeLeft:
        makeScoreBridge(s, true);
        break;
      case PieceType::ScoreBridgeRight:
        makeScoreBridge(s, false);
        break;
      case PieceType::Hole:
        makeHole(s, p.x, p.y);
        break;
      case PieceType::Step:
      case PieceType::Slope:
        appendRoad(s, p.x, p.y);
        break;
    }
    s.lastType = p.type;
    s.lastX = p.x;
    s.lastY = p.y;
  }
}

}  // namespace course
