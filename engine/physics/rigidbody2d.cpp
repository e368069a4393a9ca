/*
 * Passes the component's settings on to its Box2D body while one exists, and holds them in fields
 * so that PhysicsWorld can apply them when it creates the body.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
  // The world keeps a raw pointer to each registered body.
  if (registered_) PhysicsWorld::Get().Remove(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().Add(this); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Get().Remove(this); }

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  PhysicsWorld::Get().SetType(this);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

void Rigidbody2D::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (body_) body_->SetFixedRotation(on);
}

}  // namespace engine
