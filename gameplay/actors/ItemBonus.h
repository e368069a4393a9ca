#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "foundation/framework/BaseUpdate.h"

// The flying bonus box: wanders around the camera for at most 15 s; a tap on it
// opens the bonus chest.
class ItemBonus : public BaseUpdate {
 public:
  static constexpr float kLifeSeconds = 15;
  static constexpr float kSpeed = 1;
  static constexpr float kHalfWidth = 5.2f;
  static constexpr float kHalfHeight = 7.2f;
  static constexpr float kArrive = 0.5f;
  static constexpr float kRayLength = 500;

  engine::GameObject* handTut = nullptr;
  engine::Vec3 posTarget{};
  engine::Transform* target = nullptr;
  bool checkShow = false;
  float timeDespawn = kLifeSeconds;

  void Awake() override;
  void OnEnable() override;
  void UpdateAction() override;

 private:
  void Leave();
  bool HitUnder(engine::Vec3 screenPoint) const;
};
