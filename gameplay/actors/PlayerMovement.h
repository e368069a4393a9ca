#pragma once
#include "engine/core/math.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"

namespace engine {
class Joystick;
class Rigidbody2D;
}  // namespace engine

// The player's character: walks by the on-screen joystick (its body's velocity is set
// each fixed step, walls stop it), claims a room at a free bed, and gets in and out
// of its bed.
class PlayerMovement : public BaseCharacter {
 public:
  engine::Joystick* joystick = nullptr;
  engine::Vec2 dir{};
  float m_SpeedMove = 5;
  engine::Rigidbody2D* rb2d = nullptr;
  engine::Ref<engine::GameObject> specialSkill;
  engine::Vec3 posOut{};
  float timeWaitSkill = 0;

  void Awake() override;
  void FixedUpdate() override;
  void Initialize() override;
  void LoadCurrSkin(int skinId) override { BaseCharacter::LoadCurrSkin(skinId); }
  void DoneToBed(int idHome) override;
  void Dead() override;
  void GetInOutWork();
  void Victory() {}
  void SetSkill(engine::GameObject* skill);
  void PlaySkill();
  void PlayUltiAnim();

 private:
  void SetVelocity(engine::Vec2 v);
  void ShowJoystick(bool on);
  void ShowIndicator(bool on);
};
