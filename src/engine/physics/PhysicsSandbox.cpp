/*
 * Plays physics forward in a separate Box2D world filled with copies of live bodies. A source is
 * first captured as a Record, and a copy is rebuilt from that, at once or later. The handle
 * returned is the copy's index in one list and is also stored in its Box2D body, which is how
 * contact callbacks find the copy. Contacts of watched copies gather in a shared touches list that
 * every step, contact search and clear empties, so it has to be read before the next of these.
 * Clearing drops all copies together and ends their handles.
 */
#include "engine/physics/PhysicsSandbox.h"

#include <algorithm>

#include "engine/physics/PhysicsImpl.h"

namespace engine::physics {

struct Sandbox::Impl : b2ContactListener {
  b2World world{b2Vec2(0, 9.8f)};
  struct Copy {
    b2Body* body = nullptr;
    DisplayObject* tag = nullptr;
    bool watched = false;
    bool pinned = false;
    b2MassData mass{};
    float gravityScale = 1;
  };
  std::vector<Copy> copies;
  std::vector<Touch> touches;
  // The copies keep their source's Box2D positions: this is where that
  // world's origin stood (game metres along x) when the first was made.
  float originX = 0;

  Vec2 game(const b2Vec2& p) const { return {toPoints(originX != 0 ? p.x + originX : p.x), toPoints(p.y)}; }

  Impl() { world.SetContactListener(this); }

  // A copy's handle rides in its body's user data, one past it so that 0
  // stays "none".
  static int handleOf(const b2Body* b) { return static_cast<int>(const_cast<b2Body*>(b)->GetUserData().pointer) - 1; }

  // Two watched copies get one touch each, from their own side: with a = 2 and b = 5, {2, 5} is
  // pushed and then {5, 2}.
  void report(b2Contact* c, ContactPhase phase) {
    const int a = handleOf(c->GetFixtureA()->GetBody());
    const int b = handleOf(c->GetFixtureB()->GetBody());
    if (a < 0 || b < 0) return;
    const bool wa = copies[static_cast<size_t>(a)].watched, wb = copies[static_cast<size_t>(b)].watched;
    if (!wa && !wb) return;
    b2Vec2 p(0, 0);
    if (phase == ContactPhase::Began) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      const int n = c->GetManifold()->pointCount;
      // Two points give their midpoint, so (1, 2) and (3, 2) make (2, 2); with none, as for a
      // sensor, p stays zero.
      p = n > 1 ? 0.5f * (wm.points[0] + wm.points[1]) : n == 1 ? wm.points[0] : p;
    }
    const Vec2 g = game(p);
    if (wa) touches.push_back({phase, a, b, g.x, g.y});
    if (wb) touches.push_back({phase, b, a, g.x, g.y});
  }
  void BeginContact(b2Contact* c) override { report(c, ContactPhase::Began); }
  void EndContact(b2Contact* c) override { report(c, ContactPhase::Ended); }

  b2Body* rebuild(const Record& from, int handle, b2BodyType type, const b2Transform& xf);
};

// One record can serve many copies: Box2D clones a shape when it makes a fixture, so the shapes
// here stay the record's own.
struct Sandbox::Record {
  b2BodyDef def;  // all but the type, the place and the handle
  b2Transform xf;
  float sourceOrigin = 0;  // where the source world's origin stood
  struct Fixture {
    std::unique_ptr<b2Shape> shape;
    b2FixtureDef def;  // all but the shape
  };
  std::vector<Fixture> fixtures;        // in the source's order
  std::shared_ptr<DisplayObject> keep;  // the tag, alive while the record is
  DisplayObject* tag = nullptr;
};

namespace {

std::unique_ptr<b2Shape> copyShape(const b2Shape& s) {
  switch (s.GetType()) {
    case b2Shape::e_circle:
      return std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(s));
    case b2Shape::e_edge:
      return std::make_unique<b2EdgeShape>(static_cast<const b2EdgeShape&>(s));
    case b2Shape::e_polygon:
      return std::make_unique<b2PolygonShape>(static_cast<const b2PolygonShape&>(s));
    case b2Shape::e_chain: {
      // A chain owns its vertices: copied through its own maker, as Box2D's clone does.
      const auto& c = static_cast<const b2ChainShape&>(s);
      auto out = std::make_unique<b2ChainShape>();
      out->CreateChain(c.m_vertices, c.m_count, c.m_prevVertex, c.m_nextVertex);
      return out;
    }
    default:
      return nullptr;
  }
}

}  // namespace

b2Body* Sandbox::Impl::rebuild(const Record& from, int handle, b2BodyType type, const b2Transform& xf) {
  b2BodyDef bd = from.def;
  bd.type = type;
  bd.position = xf.p;
  // GetAngle is worked out from sine and cosine, so whole turns are lost: a source at 370 degrees
  // gives a copy at 10.
  bd.angle = xf.q.GetAngle();
  bd.userData.pointer = static_cast<uintptr_t>(handle + 1);
  b2Body* b = world.CreateBody(&bd);
  for (const Record::Fixture& f : from.fixtures) {
    b2FixtureDef fd = f.def;
    fd.shape = f.shape.get();
    b->CreateFixture(&fd);
  }
  return b;
}

std::shared_ptr<const Sandbox::Record> Sandbox::record(const Body& source) {
  const b2Body* from = rawBody(source);
  if (!from) return nullptr;
  auto r = std::make_shared<Record>();
  b2BodyDef& bd = r->def;
  bd.bullet = from->IsBullet();
  bd.fixedRotation = from->IsFixedRotation();
  bd.gravityScale = from->GetGravityScale();
  bd.linearDamping = from->GetLinearDamping();
  bd.angularDamping = from->GetAngularDamping();
  bd.allowSleep = from->IsSleepingAllowed();
  bd.awake = from->IsAwake();
  bd.linearVelocity = from->GetLinearVelocity();
  bd.angularVelocity = from->GetAngularVelocity();
  r->xf = from->GetTransform();
  r->sourceOrigin = source.world() ? source.world()->impl().originX : 0;
  for (const b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) {
    Record::Fixture out;
    out.shape = copyShape(*f->GetShape());
    if (!out.shape) continue;
    out.def.density = f->GetDensity();
    out.def.friction = f->GetFriction();
    out.def.restitution = f->GetRestitution();
    out.def.restitutionThreshold = f->GetRestitutionThreshold();
    out.def.isSensor = f->IsSensor();
    out.def.filter = f->GetFilterData();
    r->fixtures.push_back(std::move(out));
  }
  r->tag = source.owner();
  // A display object not owned by a shared_ptr leaves keep null: the tag is then set but not held.
  if (r->tag) r->keep = r->tag->weak_from_this().lock();
  return r;
}

Sandbox::Sandbox() : impl_(std::make_unique<Impl>()) {}
Sandbox::~Sandbox() = default;

void Sandbox::setGravity(Vec2 g) {
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

void Sandbox::clear() {
  // DestroyBody reports ended contacts through the listener, which looks copies up by handle. The
  // list may therefore be emptied only after the last body is gone, and touches after that, to
  // drop those reports.
  for (Impl::Copy& c : impl_->copies) impl_->world.DestroyBody(c.body);
  impl_->copies.clear();
  impl_->touches.clear();
}

int Sandbox::copy(const Body& source, BodyType as) {
  const std::shared_ptr<const Record> r = record(source);
  return r ? make(*r, as) : -1;
}

int Sandbox::make(const Record& r, BodyType as) {
  const int handle = static_cast<int>(impl_->copies.size());
  // The first copy fixes the origin until clear(). A record taken at origin 4096 with x = 10,
  // joining a sandbox at origin 0, is placed at 4106, the same game position.
  if (impl_->copies.empty()) impl_->originX = r.sourceOrigin;
  b2Transform xf = r.xf;
  // A copy from after the source world moved its origin joins the others.
  if (r.sourceOrigin != impl_->originX) xf.p.x += r.sourceOrigin - impl_->originX;
  b2Body* b = impl_->rebuild(r, handle, toB2Type(as), xf);
  impl_->copies.push_back({b, r.tag});
  return handle;
}

void Sandbox::pin(int handle) {
  Impl::Copy& c = impl_->copies.at(static_cast<size_t>(handle));
  b2Body* b = c.body;
  // A second pin must change nothing, or it would save the raised mass as the copy's own.
  if (b->GetType() != b2_dynamicBody || c.pinned) return;
  b2MassData m;
  b->GetMassData(&m);
  c.pinned = true;
  c.mass = m;
  c.gravityScale = b->GetGravityScale();
  // Mass and inertia grow together, 2 kg to 2,000,000, so contacts hardly move the copy although
  // it stays dynamic.
  constexpr float HEAVY = 1e6f;
  m.mass *= HEAVY;
  m.I *= HEAVY;
  b->SetMassData(&m);
  b->SetGravityScale(0);
  b->SetLinearVelocity(b2Vec2(0, 0));
  b->SetAngularVelocity(0);
}

void Sandbox::release(int handle) {
  Impl::Copy& c = impl_->copies.at(static_cast<size_t>(handle));
  if (!c.pinned) return;
  c.pinned = false;
  c.body->SetMassData(&c.mass);
  c.body->SetGravityScale(c.gravityScale);
  // The copy may have fallen asleep while pinned. It goes on from the motion it has now; the
  // velocity that pin() cleared is not put back.
  c.body->SetAwake(true);
}

int Sandbox::count() const {
  return static_cast<int>(impl_->copies.size());
}

DisplayObject* Sandbox::tag(int handle) const {
  return impl_->copies.at(static_cast<size_t>(handle)).tag;
}

// Box2D recomputes the mass from the fixtures when the type changes, replacing what pin() set, so
// change the type first and pin afterwards.
void Sandbox::setType(int handle, BodyType t) {
  impl_->copies.at(static_cast<size_t>(handle)).body->SetType(toB2Type(t));
}

Sandbox::Motion Sandbox::motion(int handle) const {
  const b2Body* b = impl_->copies.at(static_cast<size_t>(handle)).body;
  const Vec2 p = impl_->game(b->GetPosition());
  const b2Vec2& v = b->GetLinearVelocity();
  return {p.x, p.y, b->GetAngle() * DEG_PER_RAD, toPoints(v.x), toPoints(v.y), b->GetAngularVelocity() * DEG_PER_RAD};
}

void Sandbox::setVelocity(int handle, float vx, float vy) {
  impl_->copies.at(static_cast<size_t>(handle)).body->SetLinearVelocity(toB2(vx, vy));
}

void Sandbox::setSpin(int handle, float degPerSec) {
  impl_->copies.at(static_cast<size_t>(handle)).body->SetAngularVelocity(degPerSec / DEG_PER_RAD);
}

// Acting at the centre of mass adds no spin. Box2D clears forces at the end of every Step, even
// one of no time, so a findContacts() between this call and step() drops the force.
void Sandbox::applyForce(int handle, float fx, float fy) {
  b2Body* b = impl_->copies.at(static_cast<size_t>(handle)).body;
  b->ApplyForce(b2Vec2(fx, fy), b->GetWorldCenter(), true);
}

// Call this before the step or findContacts() that meets the contact: one that has already begun
// is not reported again.
void Sandbox::watch(int handle) {
  impl_->copies.at(static_cast<size_t>(handle)).watched = true;
}

const std::vector<Sandbox::Touch>& Sandbox::touches() const {
  return impl_->touches;
}

void Sandbox::step(float dt) {
  impl_->touches.clear();
  // With dt at or below 0 nothing is stepped, but touches is still emptied and the digest still
  // called.
  if (dt > 0) impl_->world.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  digestSandboxStep(impl_->world);
}

int Sandbox::contactCount() const {
  return impl_->world.GetContactCount();
}

// Not the same as step(0), which skips Box2D altogether; this goes to the world directly and
// leaves the digest out. Contacts already begun are not repeated.
void Sandbox::findContacts() {
  impl_->touches.clear();
  // A step of no time collides and reports but solves and moves nothing.
  impl_->world.Step(0, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
}

}  // namespace engine::physics
