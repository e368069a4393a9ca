#pragma once
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/anim/AnimationHandle.h"

class ArmyBase;
class BossBase;
class GameController;
class Door;
namespace engine {
class NavMeshAgent;
}

// A guard of a room's army base: runs to its post by the door, charges bosses that come
// near the post and strikes them on its attack's "Hit" event. Boss hits on the door it
// fought cost it lives; it dies with the door.
class BaseSoldier : public engine::Component {
 public:
  static constexpr float kGuardRadius = 3;
  static constexpr int kLives = 3;

  GameEnum::SoldierState soldierState = GameEnum::SoldierState::Intro;
  AnimationHandle* anim = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::Transform* healthBar = nullptr;
  engine::Ref<BossBase> bossTarget;
  // The match whose bosses it fights: a handle, since the match may end before it.
  engine::Ref<GameController> match;
  int damage = 0;
  engine::Vec3 posMove{};
  engine::Vec3 m_PosMoveRand{};
  bool m_IsAtk = false;
  float timeRandomFlip = 0;
  engine::Tween tween;
  int countHit = kLives;
  engine::Ref<ArmyBase> armyBase;
  int m_Id = 0;

  void Awake() override;
  void Update() override;
  virtual void Initialized(ArmyBase* armyBase, int id);
  void BossAtk();
  void Die();
  void SetState(GameEnum::SoldierState state);

 private:
  void OnEvent(engine::TrackEntry* entry, const engine::EventData& e);
  void CheckAtk(float dt);
  void Face(float dx);
  void MoveTween(engine::Vec3 to, float seconds, std::function<void()> done);
  void Unlink();
  AnimationHandle::EventHandle eventHandle_;
  engine::Ref<Door> door_;
  engine::Connection breakLink_;
  // Bumped at every set-up, so that a delayed call of an earlier life does nothing.
  int life_ = 0;
};
