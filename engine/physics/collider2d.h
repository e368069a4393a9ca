#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class PhysicsWorld;
class ShapeSink;

// Implemented by components that want trigger contacts of the colliders on their own
// game object (disabled components hear them too). Both sides of a contact hear it,
// with the other side's collider. Contacts are found after each fixed step, between a
// trigger and any other collider, whatever their bodies; switching a collider off ends
// its contacts at the next step, and a contact whose other side has been destroyed is
// not reported. Only pairs with a side that moved or was rebuilt since the last step
// are tested again.
class TriggerListener2D {
 public:
  virtual ~TriggerListener2D() = default;
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

// A 2D shape on a game object, placed by the object's transform (position, z rotation,
// scale). Without a Rigidbody2D on the same object it is static: it still follows its
// transform when that moves. A trigger reports contacts and blocks nothing.
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 offset);
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  // Creation order; queries and contacts are reported in it.
  uint32_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Adds the shapes in the frame of the object's transform, scaled by `scale`.
  virtual void BuildShapes(ShapeSink& sink, Vec2 scale) const = 0;
  // Re-creates the shapes after a change of their parameters.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  uint32_t id_;
  bool isTrigger_ = false;
  Vec2 offset_{};
  bool registered_ = false;
  b2Body* ownBody_ = nullptr;  // static body when no rigid body holds the shapes
  b2Body* body_ = nullptr;     // the body the fixtures are on
  Rigidbody2D* rigidbody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  Vec3 syncedPosition_{};
  float syncedRotation_ = 0;
  Vec3 syncedScale_{1, 1, 1};
  // The body's pose when its trigger contacts were last looked at; a collider whose
  // body has not moved since keeps its contacts without a test.
  float examinedPose_[4] = {};
  bool examined_ = false;
  bool queued_ = false;     // in the list of colliders to look at after the step
  uint64_t movedStep_ = 0;  // the last step in which it moved
  uint32_t syncedVersion_ = 0;  // of its transform when the pose above was read
  int slot_ = -1;               // place in the simulation's list of colliders
  // The colliders it is reported as touching; both sides list each other.
  std::vector<Collider2D*> touching_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);

 protected:
  void BuildShapes(ShapeSink& sink, Vec2 scale) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  void BuildShapes(ShapeSink& sink, Vec2 scale) const override;

 private:
  float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// A box with round ends: `size` is the full width and height; a capsule no longer than
// it is wide is a circle.
class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);
  CapsuleDirection2D direction() const { return direction_; }
  void setDirection(CapsuleDirection2D d);

 protected:
  void BuildShapes(ShapeSink& sink, Vec2 scale) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
