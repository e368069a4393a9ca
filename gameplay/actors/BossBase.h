#pragma once
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "foundation/framework/BaseUpdate.h"
#include "gameplay/match/MatchData.h"

class BaseCharacter;

enum class EBossState : int32_t { Idle = 0, Stunned = 1, Attacking = 2, ChaseTarget = 3, BackToHeal = 4, Healing = 5, Die = 6 };

// A boss as far as the match controller drives it: spawned, levelled, removed at
// time-up, frozen at a PK end. Its hunting and fighting come with the boss work.
class BossBase : public BaseUpdate {
 public:
  static inline engine::Event<int> CheckDead;

  int id = 1;
  bool isBoss = true;
  BossStat bossStat;
  float currentHealth = 0;
  int currLevelAI = 0;
  EBossState bossState = EBossState::Idle;
  BaseCharacter* target = nullptr;

  void StartBoss();
  void SetLevel(int level);
  void SetLevelAI(int level) { currLevelAI = level; }
  void DieState();
  void StopBoss() { bossState = EBossState::Die; }
  bool IsDead() const { return bossState == EBossState::Die; }

 private:
  engine::Task DieSequence();
};
