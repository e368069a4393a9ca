/*
 * Turns box, circle and capsule settings into shapes for the physics world. Enabling a collider
 * adds it to the world and disabling removes it. A setter that really changes a value calls
 * ShapeChanged, which has a registered collider rebuilt, while an equal value returns early and
 * costs nothing.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine {

namespace {
uint32_t gNextColliderId = 0;
}

Collider2D::Collider2D() : id_(++gNextColliderId) {}

Collider2D::~Collider2D() {
  if (registered_) PhysicsWorld::Get().Remove(this);
}

void Collider2D::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider2D::OnDisable() { PhysicsWorld::Get().Remove(this); }

void Collider2D::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (registered_) PhysicsWorld::Get().Rebuild(this);
}

namespace {
Vec2 Scaled(Vec2 v, Vec2 scale) { return {v.x * scale.x, v.y * scale.y}; }
}  // namespace

void BoxCollider2D::setSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink, Vec2 scale) const {
  // The offset keeps the sign of the scale, so a mirrored object mirrors its box, while the
  // extents stay positive. Scale (-2, 1), offset (1, 0) and size (1, 1) give centre (-2, 0) and
  // half extents (1, 0.5).
  sink.AddBox(Scaled(offset(), scale), {size_.x * std::fabs(scale.x) * 0.5f, size_.y * std::fabs(scale.y) * 0.5f});
}

void CircleCollider2D::setRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink, Vec2 scale) const {
  // A circle cannot stretch, so the larger axis wins: radius 0.5 at scale (2, 3) becomes 1.5.
  sink.AddCircle(Scaled(offset(), scale), radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void CapsuleCollider2D::setSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

void CapsuleCollider2D::setDirection(CapsuleDirection2D d) {
  if (direction_ == d) return;
  direction_ = d;
  ShapeChanged();
}

void CapsuleCollider2D::BuildShapes(ShapeSink& sink, Vec2 scale) const {
  Vec2 center = Scaled(offset(), scale);
  float w = size_.x * std::fabs(scale.x), h = size_.y * std::fabs(scale.y);
  bool vertical = direction_ == CapsuleDirection2D::Vertical;
  float across = vertical ? w : h, along = vertical ? h : w;
  float r = across * 0.5f;
  if (along <= across) {
    sink.AddCircle(center, r);
    return;
  }
  // For a vertical 0.5 by 1 capsule at scale 1, r and half are both 0.25. The box reaches 0.25
  // from the centre and the end circles add 0.25 more, which makes the full height of 1.
  float half = (along - across) * 0.5f;  // from the centre to each end circle
  Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  sink.AddBox(center, vertical ? Vec2{r, half} : Vec2{half, r});
  sink.AddCircle(center + axis * half, r);
  sink.AddCircle(center - axis * half, r);
}

}  // namespace engine
