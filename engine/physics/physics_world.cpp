/*
 * Keeps a Box2D simulation in step with the engine's 2D colliders and rigid bodies, works out
 * trigger contacts itself and answers ray and overlap queries. The hook set by Install runs Step,
 * which reads poses from the transforms, steps Box2D, writes the results back, then finds the
 * trigger pairs and at last calls the handlers. A collider's fixtures are made by Attach and
 * dropped by Detach, and a change of scale, shape or body is a Detach followed by an Attach.
 * Between steps, touched_, onBodies_, parted_ and the touching_ lists carry what the next trigger
 * pass has to look at. The scratch lists are shared statics without a lock, so calls into this
 * code must not overlap.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/guarded.h"

namespace engine {

namespace {

constexpr float kMinExtent = 1e-3f;  // Box2D cannot mass or collide a shape of no area
// Stands in for an infinite distance: infinity times a zero direction component would be
// not-a-number, and the end point of the ray with it.
constexpr float kMaxRayLength = 100000.0f;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

// Negative values and NaN fail the test as well as tiny ones: -0.5 becomes 0.001, with a warning.
float Sanitised(float v, const char* what) {
  if (std::isfinite(v) && v >= kMinExtent) return v;
  Log::Warning("Physics2D: a collider {} of {} is too small or not a number; {} is used", what, v, kMinExtent);
  return kMinExtent;
}

// The key is the same whichever side comes first: ids 7 and 3 both ways give 3 in the high half
// and 7 in the low half. Sorting by key therefore sorts pairs by their older collider, then by the
// newer one.
uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
  uint64_t lo = std::min(a->id(), b->id()), hi = std::max(a->id(), b->id());
  return (lo << 32) | hi;
}


// Calls the trigger handlers of every listener on the collider's object.
void Deliver(Collider2D* self, Collider2D* other, bool enter) {
  // A handler may destroy the object or change its component list, so the reference is tested and
  // the size read again before each component, and the list is walked by index rather than by
  // iterator.
  Ref<GameObject> go(self->gameObject());
  for (size_t i = 0; go && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    auto* listener = GameObject::As<TriggerListener2D>(c);
    if (!listener) continue;
    if (enter) {
      Guarded("OnTriggerEnter2D", [&] { listener->OnTriggerEnter2D(other); });
    } else {
      Guarded("OnTriggerExit2D", [&] { listener->OnTriggerExit2D(other); });
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- shapes

void ShapeSink::AddBox(Vec2 center, Vec2 halfSize) {
  b2PolygonShape box;
  box.SetAsBox(Sanitised(halfSize.x, "half width"), Sanitised(halfSize.y, "half height"), B2(center), 0.0f);
  // The copy takes a pointer to a local shape, which is enough because CreateFixture clones the
  // shape it is given.
  b2FixtureDef def = def_;
  def.shape = &box;
  out_.push_back(body_->CreateFixture(&def));
}

void ShapeSink::AddCircle(Vec2 center, float radius) {
  b2CircleShape circle;
  circle.m_p = B2(center);
  circle.m_radius = Sanitised(radius, "radius");
  b2FixtureDef def = def_;
  def.shape = &circle;
  out_.push_back(body_->CreateFixture(&def));
}

// ---------------------------------------------------------------- world

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld* world = new PhysicsWorld();  // outlives the components it serves
  return *world;
}

// Gravity is zero, so a dynamic body moves through its velocity and collisions and does not fall.
PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {}

void PhysicsWorld::Install() {
  // While the hook stands, this is a cheap test, so both Add methods can call it first. The old
  // b2World may be replaced below only when both lists are empty, since registered colliders and
  // bodies point into it.
  if (hook_.connected()) return;
  // After a reset nothing is left registered: start from an empty simulation.
  if (colliders_.empty() && bodies_.empty()) {
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    parted_.clear();
  }
  hook_ = World::Get().ConnectPhaseHook(FramePhase::FixedStep, [] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); });
}

bool PhysicsWorld::InMask(const Collider2D* c, int layerMask) {
  int layer = c->gameObject()->layer();
  // A layer outside 0 to 31 matches no mask, not even one with all bits set, and is never used as
  // a shift count. With the default mask ~(1 << 2), layer 2 gives 0 and layer 3 gives 1.
  if (layer < 0 || layer >= LayerMask::kCount) return false;
  return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

b2Body* PhysicsWorld::CreateBody(b2BodyType type, Vec3 position, float rotation, bool fixedRotation) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(position.x, position.y);
  def.angle = rotation * kDeg2Rad;
  def.fixedRotation = fixedRotation;
  return world_->CreateBody(&def);
}

// Expects a collider without fixtures: either new or just detached. Shapes go on the object's
// rigid body if there is one, otherwise on a static body made for this collider alone.
void PhysicsWorld::Attach(Collider2D* c) {
  Rigidbody2D* rb = c->gameObject()->GetComponent<Rigidbody2D>();
  // A rigid body component that is not registered has no Box2D body to carry fixtures, so it
  // counts as absent.
  if (rb && !rb->body_) rb = nullptr;
  Transform& t = c->transform();
  Vec3 p = t.position();
  float r = t.rotation();
  Vec3 s = t.lossyScale();
  if (rb) {
    c->ownBody_ = nullptr;
    c->body_ = rb->body_;
  } else {
    c->ownBody_ = CreateBody(b2_staticBody, p, r, true);
    c->body_ = c->ownBody_;
  }
  c->rigidbody_ = rb;
  b2FixtureDef def;
  // Box2D gives a sensor no collision response, yet the sensor still turns up in AABB queries,
  // which the trigger pass relies on.
  def.isSensor = c->isTrigger_;
  def.friction = 0.4f;
  def.density = 1.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  ShapeSink sink(c->body_, def, c->fixtures_);
  // Position and rotation live in the body, but scale is built into the shapes. This is why a
  // change of scale needs a rebuild while a move does not.
  c->BuildShapes(sink, {s.x, s.y});
  c->syncedPosition_ = p;
  c->syncedRotation_ = r;
  c->syncedScale_ = s;
  c->syncedVersion_ = t.version();
  // The shape may have changed while the pose stayed the same, so the next trigger pass must not
  // skip this collider on the pose comparison.
  c->examined_ = false;
  Touch(c);
  if (rb) onBodies_.push_back(c);
}

// Queues a collider for the next trigger pass; the flag keeps it from being listed twice.
void PhysicsWorld::Touch(Collider2D* c) {
  if (c->queued_) return;
  c->queued_ = true;
  touched_.push_back(c);
}

// Takes the collider out of the lists that hold its pointer for the next step, then drops its
// fixtures. touching_ is left alone on purpose of the trigger pass: a rebuilt collider keeps its
// pairs, and that pass compares them with what it finds, so a pair that still touches gets neither
// exit nor enter.
void PhysicsWorld::Detach(Collider2D* c) {
  if (c->queued_) {
    std::erase(touched_, c);
    c->queued_ = false;
  }
  if (c->rigidbody_) std::erase(onBodies_, c);
  if (c->ownBody_) {
    world_->DestroyBody(c->ownBody_);  // its fixtures go with it
  } else if (c->body_) {
    for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
  }
  c->fixtures_.clear();
  c->ownBody_ = nullptr;
  c->body_ = nullptr;
  c->rigidbody_ = nullptr;
}

void PhysicsWorld::Add(Collider2D* c) {
  Install();
  if (c->registered_) return;
  c->registered_ = true;
  c->slot_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  Attach(c);
}

void PhysicsWorld::Remove(Collider2D* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  // The pairs are cut on both sides now, so no touching_ list keeps a pointer to this collider.
  // They wait in parted_ until the next step, which reports the exits or, if the collider is back
  // and still touching, restores the pair silently.
  for (Collider2D* other : c->touching_) {
    std::erase(other->touching_, c);
    Collider2D* lo = c->id() < other->id() ? c : other;
    parted_.push_back({PairKey(c, other), lo, lo == c ? other : c});
  }
  c->touching_.clear();
  Detach(c);
  // The slot is emptied, not erased, so the other colliders keep their slot numbers and order. Of
  // 4 slots, two holes leave the list as it is (4 is not more than 4) and the third makes it
  // shrink (6 is).
  colliders_[static_cast<size_t>(c->slot_)] = nullptr;
  c->slot_ = -1;
  // Squeezed in order when half are holes: a mass removal costs one pass.
  if (++colliderHoles_ * 2 > colliders_.size()) {
    size_t out = 0;
    for (Collider2D* k : colliders_) {
      if (!k) continue;
      k->slot_ = static_cast<int>(out);
      colliders_[out++] = k;
    }
    colliders_.resize(out);
    colliderHoles_ = 0;
  }
}

void PhysicsWorld::Rebuild(Collider2D* c) {
  if (!c->registered_) return;
  Detach(c);
  Attach(c);
}

void PhysicsWorld::Add(Rigidbody2D* rb) {
  Install();
  if (rb->registered_) return;
  rb->registered_ = true;
  Transform& t = rb->transform();
  rb->syncedPosition_ = t.position();
  rb->syncedRotation_ = t.rotation();
  rb->syncedVersion_ = t.version();
  rb->body_ = CreateBody(b2_staticBody, rb->syncedPosition_, rb->syncedRotation_, rb->freezeRotation_);
  SetType(rb);
  // Must follow SetType: the body is created static, and Box2D ignores a velocity set on a static
  // body.
  rb->body_->SetLinearVelocity(B2(rb->velocity_));
  bodies_.push_back(rb);
  // The object's colliders move onto the new body.
  for (Collider2D* c : rb->gameObject()->GetComponents<Collider2D>())
    if (c->registered_) Rebuild(c);
}

void PhysicsWorld::Remove(Rigidbody2D* rb) {
  if (!rb->registered_) return;
  rb->registered_ = false;
  // The velocity is kept in the component because the body is about to go; Add hands it to the
  // next body.
  b2Vec2 v = rb->body_->GetLinearVelocity();
  rb->velocity_ = {v.x, v.y};
  // Colliders are detached before DestroyBody, which would free their fixtures and leave fixtures_
  // dangling. They are attached again only once body_ is null, so that Attach passes over this
  // rigid body and makes static bodies for them.
  std::vector<Collider2D*> moved;
  for (Collider2D* c : rb->gameObject()->GetComponents<Collider2D>()) {
    if (c->registered_ && c->rigidbody_ == rb) {
      Detach(c);
      moved.push_back(c);
    }
  }
  world_->DestroyBody(rb->body_);
  rb->body_ = nullptr;
  std::erase(bodies_, rb);
  for (Collider2D* c : moved) Attach(c);
}

void PhysicsWorld::SetType(Rigidbody2D* rb) {
  if (!rb->body_) return;
  switch (rb->type_) {
    case RigidbodyType2D::Dynamic: rb->body_->SetType(b2_dynamicBody); break;
    case RigidbodyType2D::Kinematic: rb->body_->SetType(b2_kinematicBody); break;
    case RigidbodyType2D::Static: rb->body_->SetType(b2_staticBody); break;
  }
}

void PhysicsWorld::SyncTransforms() {
  // A transform whose version has not moved since its pose was read is where it was.
  for (Rigidbody2D* rb : bodies_) {
    Transform& t = rb->transform();
    if (t.version() == rb->syncedVersion_) continue;
    rb->syncedVersion_ = t.version();
    Vec3 p = t.position();
    float r = t.rotation();
    // The version can also move for a change that leaves position and rotation as they were, such
    // as a new scale; the body is then left untouched.
    if (p == rb->syncedPosition_ && r == rb->syncedRotation_) continue;
    rb->body_->SetTransform({p.x, p.y}, r * kDeg2Rad);
    rb->syncedPosition_ = p;
    rb->syncedRotation_ = r;
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c) continue;
    Transform& t = c->transform();
    if (t.version() == c->syncedVersion_) continue;
    c->syncedVersion_ = t.version();
    Vec3 s = t.lossyScale();
    if (!(s == c->syncedScale_)) {
      Rebuild(c);  // takes the whole pose as well
      continue;
    }
    Vec3 p = t.position();
    float r = t.rotation();
    if (p == c->syncedPosition_ && r == c->syncedRotation_) continue;
    // Without a body of its own the collider sits on the rigid body that the loop above has
    // already placed, so just the recorded pose is brought up to date. Its z matters to
    // RayIntersection.
    if (c->ownBody_) {
      c->ownBody_->SetTransform({p.x, p.y}, r * kDeg2Rad);
      Touch(c);
    }
    c->syncedPosition_ = p;
    c->syncedRotation_ = r;
  }
}

bool PhysicsWorld::AnyBodyAwake() const {
  for (const Rigidbody2D* rb : bodies_)
    if (rb->body_->GetType() != b2_staticBody && rb->body_->IsAwake()) return true;
  return false;
}

void PhysicsWorld::Step(float dt) {
  SyncTransforms();
  // A step with no awake body that can move changes nothing Box2D holds: colliders
  // without a rigid body are static, and the broad phase follows their moves at once.
  if (AnyBodyAwake()) world_->Step(dt, kVelocityIterations, kPositionIterations);
  for (Rigidbody2D* rb : bodies_) {
    // A static body takes its pose from the transform and has nothing to write back.
    if (rb->type_ == RigidbodyType2D::Static) continue;
    b2Vec2 p = rb->body_->GetPosition();
    float deg = rb->body_->GetAngle() * kRad2Deg;
    bool moved = p.x != rb->syncedPosition_.x || p.y != rb->syncedPosition_.y;
    bool turned = !rb->freezeRotation_ && deg != rb->syncedRotation_;
    if (!moved && !turned) continue;
    Transform& t = rb->transform();
    // Box2D knows no z, so the depth read at the last sync is put back.
    if (moved) t.setPosition({p.x, p.y, rb->syncedPosition_.z});
    if (turned) t.setRotation(deg);
    // What the transform reads back, so that the next sync sees no outside move.
    rb->syncedPosition_ = t.position();
    rb->syncedRotation_ = t.rotation();
    rb->syncedVersion_ = t.version();
  }
  // Colliders on a rigid body take over its new pose, so the next sync finds them where they were
  // recorded. Their version is not copied: that sync reads the pose once more, finds it equal and
  // goes on.
  for (Collider2D* c : onBodies_) {
    c->syncedPosition_ = c->rigidbody_->syncedPosition_;
    c->syncedRotation_ = c->rigidbody_->syncedRotation_;
  }
  // The whole set of contacts is settled before the first handler runs, so what a handler moves or
  // switches off cannot alter the pairs of this step.
  FindTriggerPairs();
  ReportTriggers();
}

// ---------------------------------------------------------------- triggers

namespace {

struct RawPair {
  uint64_t key;
  Collider2D* a;
  Collider2D* b;
};

// Tests one child of the trigger's shape against the children of the other shape, at the current
// poses of their bodies. The AABB query yields mere candidates; this is the exact test.
bool Overlap(const b2Fixture* trigger, int32 child, const b2Fixture* other) {
  const b2Transform& xa = trigger->GetBody()->GetTransform();
  const b2Transform& xb = other->GetBody()->GetTransform();
  for (int32 j = 0; j < other->GetShape()->GetChildCount(); ++j)
    if (b2TestOverlap(trigger->GetShape(), child, other->GetShape(), j, xa, xb)) return true;
  return false;
}

// Looks for the trigger pairs of one collider that moved. The test always runs from
// the trigger's side (from both when both are triggers), as a pass over every trigger
// would run it.
class TriggerQuery : public b2QueryCallback {
 public:
  explicit TriggerQuery(std::vector<RawPair>& out) : out_(out) {}
  Collider2D* self = nullptr;
  b2Fixture* fixture = nullptr;
  int32 child = 0;

  bool ReportFixture(b2Fixture* other) override {
    Collider2D* c = PhysicsWorld::ColliderOf(other);
    // Colliders sharing a rigid body do not meet one another. Returning true tells Box2D to go on
    // with the query, so a rejected candidate does not end the search.
    if (c == self || other->GetBody() == fixture->GetBody()) return true;
    if (!self->isTrigger() && !c->isTrigger()) return true;
    bool touching = self->isTrigger() && Overlap(fixture, child, other);
    for (int32 j = 0; !touching && c->isTrigger() && j < other->GetShape()->GetChildCount(); ++j)
      touching = Overlap(other, j, fixture);
    if (touching) {
      // The older collider goes first, so a pair found from both of its sides comes out identical
      // and SortUnique can drop the double.
      Collider2D* lo = self->id() < c->id() ? self : c;
      Collider2D* hi = lo == self ? c : self;
      out_.push_back({PairKey(lo, hi), lo, hi});
    }
    return true;
  }

 private:
  std::vector<RawPair>& out_;
};

// Scratch lists reused by every step.
std::vector<RawPair>& FoundPairs() {
  static std::vector<RawPair> v;
  return v;
}

std::vector<RawPair>& HeldPairs() {
  static std::vector<RawPair> v;
  return v;
}

std::vector<RawPair>& EnteredPairs() {
  static std::vector<RawPair> v;
  return v;
}

std::vector<Collider2D*>& MovedColliders() {
  static std::vector<Collider2D*> v;
  return v;
}

// Doubles are normal here: two colliders that both moved list their pair twice, and a collider
// with several fixtures may find the same partner through more than one.
void SortUnique(std::vector<RawPair>& v) {
  std::sort(v.begin(), v.end(), [](const RawPair& x, const RawPair& y) { return x.key < y.key; });
  v.erase(std::unique(v.begin(), v.end(), [](const RawPair& x, const RawPair& y) { return x.key == y.key; }), v.end());
}

}  // namespace

// Does not check whether the pair is already listed, so it must be called once for a pair that is
// not linked.
void PhysicsWorld::Link(Collider2D* a, Collider2D* b) {
  a->touching_.push_back(b);
  b->touching_.push_back(a);
}

void PhysicsWorld::Unlink(Collider2D* a, Collider2D* b) {
  std::erase(a->touching_, b);
  std::erase(b->touching_, a);
}

// Not Box2D's contact listener: Box2D makes a contact only when one side is a dynamic
// body, and a trigger here also meets colliders with no body at all (a bot walking
// into a bed). So the pass is ours, and as Box2D's does, it looks again only at what
// moved.
void PhysicsWorld::FindTriggerPairs() {
  // The colliders whose body moved, turned or was rebuilt since they were last seen:
  // only those placed, rebuilt or on a rigid body can be among them.
  ++step_;
  auto& moved = MovedColliders();
  moved.clear();
  auto look = [&](Collider2D* c) {
    // A rebuilt collider on a rigid body is in both touched_ and onBodies_; the step number lets
    // it into the moved list once.
    if (c->movedStep_ == step_) return;
    const b2Transform& xf = c->body_->GetTransform();
    const float pose[4] = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
    // The comparison is exact, on position plus sine and cosine of the angle. A body at rest keeps
    // the same bits and is skipped, and the pairs it holds stay as they are.
    if (c->examined_ && std::equal(pose, pose + 4, c->examinedPose_)) return;
    std::copy(pose, pose + 4, c->examinedPose_);
    c->examined_ = true;
    c->movedStep_ = step_;
    moved.push_back(c);
  };
  for (Collider2D* c : touched_) {
    c->queued_ = false;
    look(c);
  }
  touched_.clear();
  // Box2D moves these bodies without passing through Touch, so their colliders are looked at in
  // each step.
  for (Collider2D* c : onBodies_) look(c);
  contacts_.clear();
  // Nothing moved and nothing left: every pair stands as it was.
  if (moved.empty() && parted_.empty()) return;

  // Only pairs with a side that moved can change, and those cut by a removal: the
  // pairs held so far by the moved colliders, against what their queries find now.
  auto& held = HeldPairs();
  held.clear();
  for (Collider2D* c : moved) {
    for (Collider2D* o : c->touching_) {
      Collider2D* lo = c->id() < o->id() ? c : o;
      held.push_back({PairKey(c, o), lo, lo == c ? o : c});
    }
  }
  SortUnique(held);
  auto& found = FoundPairs();
  found.clear();
  TriggerQuery query(found);
  for (Collider2D* c : moved) {
    query.self = c;
    for (b2Fixture* f : c->fixtures_) {
      query.fixture = f;
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        query.child = i;
        world_->QueryAABB(&query, f->GetAABB(i));
      }
    }
  }
  SortUnique(found);
  std::sort(parted_.begin(), parted_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  // A merge of the three lists by key (a cut pair is held by nobody): new ones enter,
  // gone ones exit, exits before enters, each in pair order.
  constexpr uint64_t kEnd = ~uint64_t{0};
  size_t h = 0, f = 0, p = 0;
  auto& entered = EnteredPairs();
  entered.clear();
  while (h < held.size() || f < found.size() || p < parted_.size()) {
    // An exhausted list reads as the largest key and drops out of the minimum. No real pair has
    // that key, as it would need two colliders with the same highest id.
    const uint64_t kh = h < held.size() ? held[h].key : kEnd;
    const uint64_t kf = f < found.size() ? found[f].key : kEnd;
    const uint64_t kp = p < parted_.size() ? parted_[p].key : kEnd;
    // Takes the smallest key left in the lists. With held 1-2 and 1-5, found 1-5 and 2-5, and
    // parted 3-4: 1-2 exits, 1-5 stays without a report, 2-5 is linked and enters, 3-4 exits. The
    // contacts come out as exit 1-2, exit 3-4, enter 2-5.
    const uint64_t k = std::min({kh, kf, kp});
    if (kf == k) {
      if (kp == k) Link(found[f].a, found[f].b);  // back before the step, still touching
      if (kh != k && kp != k) {
        Link(found[f].a, found[f].b);
        entered.push_back(found[f]);
      }
    } else if (kh == k) {
      Unlink(held[h].a, held[h].b);
      contacts_.push_back({false, held[h].a, held[h].b});
    } else if (parted_[p].a && parted_[p].b) {
      // The pair was already unlinked by Remove, so just the exit is left to report; a side
      // destroyed since then reads as null and the exit is dropped.
      contacts_.push_back({false, parted_[p].a, parted_[p].b});
    }
    // Every list standing at this key moves on, so a key present in two lists is handled once.
    if (kh == k) ++h;
    if (kf == k) ++f;
    if (kp == k) ++p;
  }
  parted_.clear();
  for (const RawPair& e : entered) contacts_.push_back({true, e.a, e.b});
}

void PhysicsWorld::ReportTriggers() {
  // Handlers may enable, disable or destroy colliders: work on a copy.
  auto contacts = std::move(contacts_);
  // A moved-from vector has no guaranteed content; clearing it makes it empty for contacts added
  // later.
  contacts_.clear();
  for (auto& c : contacts) {
    if (c.a && c.b) Deliver(c.a.get(), c.b.get(), c.enter);
    // Tested again because the first handler may have destroyed either side.
    if (c.a && c.b) Deliver(c.b.get(), c.a.get(), c.enter);
  }
}

// ---------------------------------------------------------------- queries

namespace {

// Finds the collider created first among those containing the point, whatever order Box2D visits
// the fixtures in.
class PointQuery : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 p, int mask) : p_(p), mask_(mask) {}
  Collider2D* best = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = PhysicsWorld::ColliderOf(f);
    if (!PhysicsWorld::InMask(c, mask_) || !f->TestPoint(p_)) return true;
    if (!best || c->id() < best->id()) best = c;
    return true;
  }

 private:
  b2Vec2 p_;
  int mask_;
};

class NearestRay : public b2RayCastCallback {
 public:
  explicit NearestRay(int mask) : mask_(mask) {}
  Collider2D* best = nullptr;
  b2Vec2 point{0, 0}, normal{0, 0};
  // Box2D reports fractions from 0 to 1, so the first accepted hit beats this start value, and
  // best is set before the tie test reads it.
  float fraction = 2.0f;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
    Collider2D* c = PhysicsWorld::ColliderOf(f);
    if (!PhysicsWorld::InMask(c, mask_)) return -1.0f;  // ignore, go on
    if (fr < fraction || (fr == fraction && c->id() < best->id())) {
      best = c;
      point = p;
      normal = n;
      fraction = fr;
    }
    // Returning the fraction clips the ray there, so Box2D can leave out shapes farther away.
    return fr;
  }

 private:
  int mask_;
};

class CollectQuery : public b2QueryCallback {
 public:
  explicit CollectQuery(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

// One list serves both RayIntersection and OverlapCircle; its content lasts until the next of
// these queries clears it.
std::vector<b2Fixture*>& Candidates() {
  static std::vector<b2Fixture*> v;
  return v;
}

float CappedDistance(float distance) {
  if (!(distance >= 0)) return 0;  // negative or not a number
  return std::min(distance, kMaxRayLength);
}

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  Vec2 dir = direction.Normalized();
  if (dir.SqrLength() == 0) return hit;
  distance = CappedDistance(distance);

  // A ray that starts inside a collider hits it at once.
  PointQuery inside(B2(origin), layerMask);
  b2AABB box;
  // The small box merely gathers candidates around the origin; TestPoint decides.
  box.lowerBound = B2(origin) - b2Vec2(kMinExtent, kMinExtent);
  box.upperBound = B2(origin) + b2Vec2(kMinExtent, kMinExtent);
  world_->QueryAABB(&inside, box);
  if (inside.best) {
    hit.collider = inside.best;
    hit.point = origin;
    // Inside a shape there is no surface to take a normal from, so it points back along the ray.
    // Distance and fraction stay 0.
    hit.normal = -dir;
    return hit;
  }
  // Comes after the inside test, so a ray of length 0 still hits a collider around its origin.
  // Box2D's own ray cast requires a length above zero.
  if (distance <= 0) return hit;

  NearestRay ray(layerMask);
  b2Vec2 p1 = B2(origin), p2 = B2(origin + dir * distance);
  world_->RayCast(&ray, p1, p2);
  if (!ray.best) return hit;
  hit.collider = ray.best;
  hit.point = {ray.point.x, ray.point.y};
  hit.normal = {ray.normal.x, ray.normal.y};
  hit.fraction = ray.fraction;
  // The fraction refers to the capped length: with an infinite distance, a hit 5 units away has
  // fraction 0.00005 and distance 5.
  hit.distance = ray.fraction * distance;
  return hit;
}

RaycastHit2D PhysicsWorld::RayIntersection(const Ray& r, float distance, int layerMask) {
  RaycastHit2D hit;
  Vec3 d = r.direction.Normalized();
  if (d.Length() == 0) return hit;
  // A ray almost parallel to the colliders' planes would make the division by d.z below blow up,
  // so it is cast as a 2D ray and depth plays no part.
  if (std::fabs(d.z) < 1e-6f) return Raycast(r.origin.xy(), d.xy(), distance, layerMask);
  distance = CappedDistance(distance);

  // The box covers the ray's whole track in x and y. A ray straight along z has a single point as
  // its track, and the margin gives the box some area.
  Vec3 end = r.origin + d * distance;
  b2AABB box;
  box.lowerBound = {std::min(r.origin.x, end.x) - kMinExtent, std::min(r.origin.y, end.y) - kMinExtent};
  box.upperBound = {std::max(r.origin.x, end.x) + kMinExtent, std::max(r.origin.y, end.y) + kMinExtent};
  auto& candidates = Candidates();
  candidates.clear();
  CollectQuery collect(candidates);
  world_->QueryAABB(&collect, box);

  Collider2D* best = nullptr;
  float bestT = 0;
  Vec2 bestPoint;
  for (b2Fixture* f : candidates) {
    Collider2D* c = ColliderOf(f);
    if (!InMask(c, layerMask)) continue;
    // The direction has length 1, so t is a distance. From (0, 0, -10) along (0.6, 0, 0.8), a
    // collider at z -2 gives t = 8 / 0.8 = 10 and is tested at the point (6, 0). The depth is the
    // one last synced.
    float t = (c->syncedPosition_.z - r.origin.z) / d.z;
    if (t < 0 || t > distance) continue;
    Vec2 p = (r.origin + d * t).xy();
    if (!f->TestPoint(B2(p))) continue;
    if (!best || t < bestT || (t == bestT && c->id() < best->id())) {
      best = c;
      bestT = t;
      bestPoint = p;
    }
  }
  if (!best) return hit;
  hit.collider = best;
  hit.point = bestPoint;
  hit.normal = -d.xy();
  hit.distance = bestT;
  // A query of length 0 can still hit a collider in the plane of its origin; the test avoids 0 /
  // 0.
  hit.fraction = distance > 0 ? bestT / distance : 0;
  return hit;
}

int PhysicsWorld::OverlapCircle(Vec2 point, float radius, std::vector<Collider2D*>& out, int layerMask) {
  out.clear();
  // A negative radius or NaN becomes 0, which makes the query a test of the point itself.
  if (!(radius >= 0)) radius = 0;
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf(B2(point), b2Rot(0.0f));
  b2AABB box;
  box.lowerBound = B2(point) - b2Vec2(radius + kMinExtent, radius + kMinExtent);
  box.upperBound = B2(point) + b2Vec2(radius + kMinExtent, radius + kMinExtent);
  auto& candidates = Candidates();
  candidates.clear();
  CollectQuery collect(candidates);
  world_->QueryAABB(&collect, box);
  for (b2Fixture* f : candidates) {
    Collider2D* c = ColliderOf(f);
    if (!InMask(c, layerMask)) continue;
    const b2Transform& xb = f->GetBody()->GetTransform();
    for (int32 j = 0; j < f->GetShape()->GetChildCount(); ++j) {
      // The circle's own centre stays at zero and xf carries the point. One overlapping child
      // settles the fixture, hence the break.
      if (b2TestOverlap(&circle, 0, f->GetShape(), j, xf, xb)) {
        out.push_back(c);
        break;
      }
    }
  }
  // A collider with several fixtures may be listed several times. Sorting by id puts its entries
  // side by side, as unique needs, and gives the order of creation.
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->id() < b->id(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return static_cast<int>(out.size());
}

}  // namespace engine
