#pragma once
// The simulation behind Physics2D and the collider components; engine-internal.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/connection.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

// Receives a collider's shapes in the frame of its object's transform.
class ShapeSink {
 public:
  void AddBox(Vec2 center, Vec2 halfSize);
  void AddCircle(Vec2 center, float radius);

 private:
  friend class PhysicsWorld;
  ShapeSink(b2Body* body, b2FixtureDef def, std::vector<b2Fixture*>& out)
      : body_(body), def_(def), out_(out) {}
  b2Body* body_;
  b2FixtureDef def_;
  std::vector<b2Fixture*>& out_;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Install();
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Rebuild(Collider2D* c);
  void Add(Rigidbody2D* rb);
  void Remove(Rigidbody2D* rb);
  void SetType(Rigidbody2D* rb);

  void SyncTransforms();
  void Step(float dt);

  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);
  RaycastHit2D RayIntersection(const Ray& ray, float distance, int layerMask);
  int OverlapCircle(Vec2 point, float radius, std::vector<Collider2D*>& out, int layerMask);

  static Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
  }
  static bool InMask(const Collider2D* c, int layerMask);

 private:
  PhysicsWorld();
  void Attach(Collider2D* c);  // creates the fixtures on the right body
  void Detach(Collider2D* c);  // destroys fixtures and its own body
  b2Body* CreateBody(b2BodyType type, Vec3 position, float rotation, bool fixedRotation);
  bool AnyBodyAwake() const;
  void FindTriggerPairs();
  void ReportTriggers();

  static void Link(Collider2D* a, Collider2D* b);
  static void Unlink(Collider2D* a, Collider2D* b);

  struct Pair {
    uint64_t key;
    Ref<Collider2D> a, b;
  };

  std::unique_ptr<b2World> world_;
  // In the order they were enabled; a removed one leaves a hole until half are holes.
  std::vector<Collider2D*> colliders_;
  size_t colliderHoles_ = 0;
  std::vector<Rigidbody2D*> bodies_;
  // Touching pairs cut by a removal since the last step: they end at the next step
  // unless the collider is back by then and still touches.
  std::vector<Pair> parted_;
  struct Contact {
    bool enter;
    Ref<Collider2D> a, b;
  };
  std::vector<Contact> contacts_;
  // What can have moved since the last step: colliders placed or rebuilt, and every
  // collider on a rigid body (the solver moves those).
  void Touch(Collider2D* c);
  std::vector<Collider2D*> touched_;
  std::vector<Collider2D*> onBodies_;
  uint64_t step_ = 0;
  Connection hook_;
};

}  // namespace engine
