#pragma once
// The race's world group: everything that scrolls and zooms with the camera.
// The course draws into courseLayer, the riders into charaLayer (above it).
// `scale` is the zoom the camera heads for; the current zoom is the group's
// own xScale/yScale, which the course moves towards `scale` in ten frames.
#include <memory>

#include "engine/physics/Physics.h"
#include "engine/render/Display.h"

class WorldGroup : public engine::Group {
 public:
  // Makes the group with its two layers inside parent (may be null).
  // physicsWorld is the world the course and the riders add their bodies to.
  static std::shared_ptr<WorldGroup> create(engine::Group* parent, engine::physics::World* physicsWorld) {
    auto g = std::make_shared<WorldGroup>();
    if (parent) parent->insert(g);
    g->courseLayer = engine::newGroup(g.get());
    g->charaLayer = engine::newGroup(g.get());
    g->physicsWorld = physicsWorld;
    return g;
  }

  engine::GroupPtr courseLayer;
  engine::GroupPtr charaLayer;
  float scale = 1;         // target zoom
  float defaultScale = 1;  // the zoom of ordinary riding
  engine::physics::World* physicsWorld = nullptr;
};
using WorldGroupPtr = std::shared_ptr<WorldGroup>;
