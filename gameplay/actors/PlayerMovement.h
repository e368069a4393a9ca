#pragma once
#include "engine/core/math.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"

// The player's character: walks by the joystick direction, claims a room at a bed,
// and gets in and out of its bed.
class PlayerMovement : public BaseCharacter {
 public:
  // The joystick's direction, set by the input layer (or a test).
  engine::Vec2 joystick{};
  engine::Vec2 dir{};
  float m_SpeedMove = 5;
  engine::Ref<engine::GameObject> specialSkill;
  engine::Vec3 posOut{};
  float timeWaitSkill = 0;

  void FixedUpdate() override;
  void Initialize() override;
  void DoneToBed(int idHome) override;
  void Dead() override;
  void GetInOutWork();
  void Victory() {}
  void SetSkill(engine::GameObject* skill);
};
