#pragma once
#include "engine/core/object.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A simulated body for the colliders on the same game object. There is no gravity
// (the game is seen from above). A dynamic body is stopped by non-trigger colliders;
// each fixed step it writes its position back to the transform, and it takes the
// transform's pose when something else moved the object.
class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void setBodyType(RigidbodyType2D type);
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  // On by default: characters keep the rotation their code gives them.
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  Vec2 velocity_{};
  bool freezeRotation_ = true;
  bool registered_ = false;
  b2Body* body_ = nullptr;
  Vec3 syncedPosition_{};
  float syncedRotation_ = 0;
  uint32_t syncedVersion_ = 0;
};

}  // namespace engine
