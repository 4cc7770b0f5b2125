#pragma once
// The attributes the course sets on the bodies it makes; the riders read
// them to decide what they touched. Attached as the display object's userData.
#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Display.h"

// Where an object lies in the world group's frame, kept while the object's
// own placement stays as it was: gems, boxes and gimmicks never move, so the
// course loop does not walk their parents every frame.
struct CachedBounds {
  engine::Bounds inWorld{};
  float x = 0, y = 0, rotation = 0, xScale = 0, yScale = 0;
  bool valid = false;
  bool matches(const engine::DisplayObject& o) const {
    return valid && o.x() == x && o.y() == y && o.rotation() == rotation && o.xScale() == xScale &&
           o.yScale() == yScale;
  }
};

// What a course body is to a rider that touches it. A closed set, compared
// every frame: the names are only for debug output (attrName, attr2Name).
enum class Attr : unsigned char { None, Ground, Cliff, Wall, WallDown, ItemScore, Item, JumpRamp, Cannon };
// The finer kind: a gem's place in its row, a cliff's side of its hole, a
// plank, a trap or a rock.
enum class Attr2 : unsigned char { None, Normal, Last, First, Big, Bridge, BridgeBom, Drop, Bird, Rockfall };

// "ground", "cliff", "wall", "walldown", "item_score", "item", "jumpramp", "cannon", "".
const char* attrName(Attr a);
// "normal", "last", "first", "big", "bridge", "bridgebom", "drop", "bird", "rockfall", "".
const char* attr2Name(Attr2 a);

struct BodyAttr : engine::UserData {
  Attr attr = Attr::None;
  Attr2 attr2 = Attr2::None;
  int id = -1;                           // road and ceiling segments
  bool continueGround = false;           // ground segment followed by another ground segment
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // segment end points
  std::weak_ptr<engine::Group> wholeLayer;
  // Gems.
  std::string color;
  std::vector<std::weak_ptr<engine::DisplayObject>> scoreObjs;  // on a Last gem
  bool already = false;                                         // set by the rider that took the gem
  // Item boxes.
  std::string item;  // item kind
  std::weak_ptr<engine::Group> itemGroup;
  // Exploding bridge planks: joint1 .. joint4.
  std::array<engine::physics::JointPtr, 4> joints;
  // Ceiling traps.
  bool isTrap = false;
  // Road and ceiling segments: where the clean-up last measured them.
  CachedBounds bounds;
};

inline BodyAttr* bodyAttr(const engine::DisplayObject* o) {
  engine::UserData* u = o ? o->userData.get() : nullptr;
  if (!u) return nullptr;
  // Asked for every object every frame: the exact type is the common case
  // and far cheaper to check than a cast through the hierarchy.
  if (typeid(*u) == typeid(BodyAttr)) return static_cast<BodyAttr*>(u);
  return dynamic_cast<BodyAttr*>(u);
}
