// Bodies in the game's units, fitted shapes and the debug outlines.
#include <cmath>

#include "engine/Maths.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine::physics {

// The scale's sign is dropped, or a mirrored object would give a negative half size. The offset
// moves the box from the anchor to the content's centre: width 80 at xScale 1.5 gives w = 120, so
// anchorX 0 needs offsetX = 60 and anchorX 0.5 needs 0.
ShapeDef ShapeDef::fitted(const DisplayObject& o) {
  float w = o.width() * std::fabs(o.xScale());
  float h = o.height() * std::fabs(o.yScale());
  ShapeDef s = box(w, h);
  if (!o.isGroup()) {
    s.offsetX = (0.5f - o.anchorX()) * w;
    s.offsetY = (0.5f - o.anchorY()) * h;
  }
  return s;
}

Body::~Body() {
  if (world_) world_->impl().releaseBody(*this);
}

// Reads Static while there is no Box2D body, so a body added during a step answers Static until
// the step ends, whatever its BodyDef asked for.
BodyType Body::type() const {
  if (!b2body_) return BodyType::Static;
  switch (rawBody(*this)->GetType()) {
    case b2_staticBody:
      return BodyType::Static;
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      break;
  }
  return BodyType::Dynamic;
}

// The setters here share a pattern: stop if the world is gone, convert to Box2D units, and capture
// by value, because withBody may run the function after the step, when the arguments no longer
// exist. Passing true holds the change back while the world is locked; false lets it run inside a
// step if the Box2D body exists.
void Body::setType(BodyType t) {
  if (!world_) return;
  b2BodyType bt = t == BodyType::Static ? b2_staticBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  world_->impl().withBody(*this, true, [bt](b2Body* b) {
    b->SetType(bt);
    b->SetAwake(bt != b2_staticBody);
  });
}

// Answers for the head of Box2D's fixture list only. After setSensor all fixtures agree; in a body
// built from mixed shapes they may not.
bool Body::isSensor() const {
  if (!b2body_) return false;
  const b2Fixture* f = rawBody(*this)->GetFixtureList();
  return f && f->IsSensor();
}

void Body::setSensor(bool s) {
  if (!world_) return;
  world_->impl().withBody(*this, true, [s](b2Body* b) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(s);
  });
}

void Body::setFilter(Filter filter) {
  if (!world_) return;
  world_->impl().withBody(*this, true, [filter](b2Body* b) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      // Starting from the fixture's own data keeps its groupIndex, which Filter does not carry.
      b2Filter d = f->GetFilterData();
      d.categoryBits = filter.category;
      d.maskBits = filter.mask;
      f->SetFilterData(d);
    }
  });
}

void Body::setLinearVelocity(float vx, float vy) {
  if (!world_) return;
  // 300 points/s becomes 10 m/s. This uses toB2 and not local(), since the origin's shift applies
  // to places, not speeds.
  world_->impl().withBody(*this, false, [v = toB2(vx, vy)](b2Body* b) { b->SetLinearVelocity(v); });
}

Vec2 Body::linearVelocity() const {
  if (!b2body_) return {};
  b2Vec2 v = rawBody(*this)->GetLinearVelocity();
  return {toPoints(v.x), toPoints(v.y)};
}

void Body::setAngularVelocity(float degPerSec) {
  if (!world_) return;
  world_->impl().withBody(*this, false, [w = degPerSec / DEG_PER_RAD](b2Body* b) { b->SetAngularVelocity(w); });
}

float Body::angularVelocity() const {
  return b2body_ ? rawBody(*this)->GetAngularVelocity() * DEG_PER_RAD : 0.0f;
}

// Only the point is converted, and local() also takes off the shifted origin: with originX at
// 4096, x = 123000 points is 4100 m and becomes 4. A point off the centre of mass adds torque. The
// final true wakes a sleeping body, which would otherwise ignore the force.
void Body::applyForce(float fx, float fy, float px, float py) {
  if (!world_) return;
  world_->impl().withBody(
      *this, false, [f = b2Vec2(fx, fy), p = world_->impl().local(px, py)](b2Body* b) { b->ApplyForce(f, p, true); });
}

void Body::applyLinearImpulse(float ix, float iy, float px, float py) {
  if (!world_) return;
  world_->impl().withBody(*this, false, [i = b2Vec2(ix, iy), p = world_->impl().local(px, py)](b2Body* b) {
    b->ApplyLinearImpulse(i, p, true);
  });
}

void Body::setAwake(bool awake) {
  if (!world_) return;
  world_->impl().withBody(*this, false, [awake](b2Body* b) { b->SetAwake(awake); });
}

bool Body::isAwake() const {
  return b2body_ && rawBody(*this)->IsAwake();
}

// Box2D gives static and kinematic bodies no mass, so 0 does not prove that the body is missing.
float Body::mass() const {
  return b2body_ ? rawBody(*this)->GetMass() : 0.0f;
}

void Body::setBullet(bool on) {
  if (!world_) return;
  world_->impl().withBody(*this, false, [on](b2Body* b) { b->SetBullet(on); });
}

void Body::setGravityScale(float g) {
  if (!world_) return;
  world_->impl().withBody(*this, false, [g](b2Body* b) { b->SetGravityScale(g); });
}

void Body::setFixedRotation(bool on) {
  if (!world_) return;
  world_->impl().withBody(*this, true, [on](b2Body* b) { b->SetFixedRotation(on); });
}

void Body::setTransform(float x, float y, float rotationDeg) {
  if (!world_) return;
  world_->impl().withBody(*this, true, [p = world_->impl().local(x, y), a = rotationDeg / DEG_PER_RAD](b2Body* b) {
    b->SetTransform(p, a);
    // SetTransform does not wake a body, so one asleep on the ground and moved into the air would
    // hang there.
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
  });
}

// ---- Debug outlines ----

namespace {
Color outlineColour(const b2Body* b, const b2Fixture* f) {
  if (f->IsSensor()) return {1.0f, 0.9f, 0.2f, 1};
  switch (b->GetType()) {
    case b2_staticBody:
      return {0.3f, 1.0f, 0.3f, 1};
    case b2_kinematicBody:
      return {0.4f, 0.6f, 1.0f, 1};
    case b2_dynamicBody:
      break;
  }
  return b->IsAwake() ? Color{1.0f, 0.5f, 0.7f, 1} : Color{0.6f, 0.6f, 0.6f, 1};
}

}  // namespace

std::vector<DebugLine> World::debugLines() const {
  std::vector<DebugLine> out;
  constexpr int CIRCLE_SEGMENTS = 16;
  out.reserve(impl_->bodies.size() * (CIRCLE_SEGMENTS + 1));
  auto pointsOf = [this](const b2Vec2& v) { return impl_->game(v); };
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
    if (!bodyOf(b)) continue;
    const b2Transform& xf = b->GetTransform();
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      Color c = outlineColour(b, f);
      const b2Shape* s = f->GetShape();
      if (s->GetType() == b2Shape::e_circle) {
        auto* cs = static_cast<const b2CircleShape*>(s);
        b2Vec2 centre = b2Mul(xf, cs->m_p);
        b2Vec2 prev;
        // Runs to 16 inclusive: the first pass only sets prev, and the last comes back to the
        // starting point to close the ring.
        for (int i = 0; i <= CIRCLE_SEGMENTS; ++i) {
          float a = 2.0f * b2_pi * static_cast<float>(i) / CIRCLE_SEGMENTS;
          b2Vec2 p = centre + cs->m_radius * b2Vec2(engine::math::cos(a), engine::math::sin(a));
          if (i > 0) out.push_back({pointsOf(prev), pointsOf(p), c});
          prev = p;
        }
        // A spoke shows the body's turn.
        out.push_back({pointsOf(centre), pointsOf(centre + cs->m_radius * xf.q.GetXAxis()), c});
      } else if (s->GetType() == b2Shape::e_polygon) {
        auto* ps = static_cast<const b2PolygonShape*>(s);
        for (int i = 0; i < ps->m_count; ++i) {
          b2Vec2 p = b2Mul(xf, ps->m_vertices[i]);
          // The modulo closes the outline: on a box, corner 3 joins corner 0.
          b2Vec2 q = b2Mul(xf, ps->m_vertices[(i + 1) % ps->m_count]);
          out.push_back({pointsOf(p), pointsOf(q), c});
        }
      }
    }
  }
  return out;
}

}  // namespace engine::physics
