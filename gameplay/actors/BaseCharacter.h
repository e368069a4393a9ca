#pragma once
#include "engine/core/math.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BaseUpdate.h"

class AnimationHandle;
class HomeCtr;
namespace engine {
class Collider2D;
}

// A person on the map who claims a room by reaching its free bed.
class BaseCharacter : public BaseUpdate {
 public:
  int id = 0;
  GameEnum::CharacterState characterState = GameEnum::CharacterState::Alive;
  engine::Ref<HomeCtr> homeCtr;  // the room it claimed; goes with the map
  AnimationHandle* anim = nullptr;
  bool isMove = true;
  engine::GameObject* shadow = nullptr;
  engine::Vec3 startPos{};
  // The collider the beds' triggers notice: the player's capsule, a bot's box.
  engine::Collider2D* body = nullptr;
  // Walking speed of the straight-line walk, units per second.
  float walkSpeed = 3;

  void Awake() override;
  bool CheckDoor() const;

  virtual void Initialize();
  virtual void SetSkin() {}
  virtual void SetTarget(HomeCtr* /*homeCtr*/) {}
  virtual void SetAIBot(bool /*isDoneToBed*/) {}
  virtual void LoadCurrSkin(int skinId);
  virtual void DoneToBed(int idHome);
  virtual void Dead();
  // In bed the body lies on it, drawn over it; up again when it gets out.
  void ShowLying(bool lying);

  // Until navigation arrives, walking is a straight line toward a point.
  void WalkTo(engine::Vec3 point);
  void StopWalk() { walking_ = false; }
  bool IsWalking() const { return walking_; }
  // Advances the walk by dt; true on the step that arrives.
  bool StepWalk(float dt);

 protected:
  bool walking_ = false;
  engine::Vec3 walkTarget_{};
};
