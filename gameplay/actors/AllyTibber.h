#pragma once
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/object.h"
#include "foundation/framework/anim/AnimationHandle.h"

class BossBase;
class GameController;
namespace engine {
class NavMeshAgent;
}

// The ally a skin's ultimate summons: chases the nearest boss and strikes everything
// around it on its attack's "hit" event, then leaves after a few seconds.
class Tibber : public engine::Component {
 public:
  static constexpr float kStrikeRadius = 2;

  AnimationHandle* anim = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::Ref<BossBase> bossTarget;
  // The match whose bosses it fights: a handle, since the match may end before it.
  engine::Ref<GameController> match;
  float timeAlive = 10;
  float timeWaitSkill = 0;
  float distance = 0;
  float distanceTemp = 0;
  // How close it must be to strike (the agent's stopping distance when it has one).
  float stoppingDistance = 1.2f;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  virtual void Init();

 private:
  void OnEvent(engine::TrackEntry* entry, const engine::EventData& e);
  void FindBoss();
  float FirstDuration() const;
  AnimationHandle::EventHandle eventHandle_;
};
