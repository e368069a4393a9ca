#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/task.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BaseUpdate.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/match/MatchData.h"

class BaseCharacter;
class BaseSoldier;
class Tile;
namespace engine {
class NavMeshAgent;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine

enum class EBossState : int32_t { Idle = 0, Stunned = 1, Attacking = 2, ChaseTarget = 3, BackToHeal = 4, Healing = 5, Die = 6 };

// AI parameters of one AI level, from the easy or the hard table.
class ValueAIBoss {
 public:
  float attackDuration = 15;
  float speedAtk = 1;
  float percentBackHeal = 0.3f;
  int numTargetPlayer = 2;
  float timeUpLevelAI = 60;

  static constexpr int kLevels = 7;
  void SetValue(int level);
  void SetValueHard(int level);
};

// The enemy of a match: walks to a character's door, breaks it, kills the character,
// retreats to heal when badly hurt and levels up from the hits it lands.
namespace engine {
class SkeletonAnimation;
}

class BossBase : public BaseUpdate {
 public:
  static inline engine::Event<int> SetTarget;
  static inline engine::Event<int> CancelTarget;
  static inline engine::Event<int> SetImgDead;
  static inline engine::Event<int> CheckDead;

  const int& id = id_;
  bool isBoss = true;
  int stunDuration = 3;
  const int& castSkillTime = castSkillTime_;
  const std::vector<EBossSkill>& bossSkills = bossSkills_;
  BossStat bossStat;
  std::string nameAudioAtk = "enemy_attack";
  std::string nameFxStun = "FX_Stun";
  std::string idle = "idle", attack = "attack", die = "die", run = "run", runForHeal = "runForHeal",
              stunned = "stunned";
  std::string eventHit = "hit";
  engine::SpriteRenderer* mesh = nullptr;
  engine::Transform* healthBar = nullptr;
  engine::TextMesh* levelText = nullptr;
  engine::Ref<BaseCharacter> target;
  AnimationHandle* animator = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  float agentSpeed = 3.5f;
  float agentStoppingDistance = 1.0f;
  std::string nameChar;
  const float& currentHealth = currentHealth_;
  float attackDurationLeft = 0;
  float hitCount = 0;
  float currentCastSkillTime = 0;
  bool isCheckPlayer = false;
  int randomTarget = -1;
  bool isChaseBed = false;
  bool isAttackItem = false;
  engine::Ref<Tile> tileItemAtk;
  EBossState bossState = EBossState::Idle;
  bool isOnTile = false;
  int numOldRand = 0;
  ValueAIBoss valueAIBoss;
  int countTargetPlayer = 0;
  float timeCtrlLevelAI = 0;
  int currLevelAI = 0;
  int requireHit = 0;
  int aiConfig = 2;
  // Material parameters: "_Death" (dissolve, 1 = whole) and whether "_Color" is red.
  float deathValue = 1;
  // What the body shows of the dissolve and of the facing.
  void ShowDeathValue();
  void ShowFacing();
  bool flashRed = false;
  bool faceLeft = false;
  // The guard that last struck this boss; each door hit costs it a life.
  const engine::Ref<BaseSoldier>& soldier = soldier_;

  // Code outside the boss's own files changes it only through these; the `const T&`
  // fields are views of private storage, so a stray write does not compile.
  // Which boss this is and what it casts, set once where its template is made.
  void SetKind(int bossId, int castSeconds, std::vector<EBossSkill> skills) {
    id_ = bossId;
    castSkillTime_ = castSeconds;
    bossSkills_ = std::move(skills);
  }
  void SetHealth(float health) { currentHealth_ = health; }
  // The guard `guard` struck this boss; it forgets a guard that dies.
  void NoteStriker(BaseSoldier* guard);
  void ForgetStriker(const BaseSoldier* guard);

  void Awake() override;
  void UpdateAction() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void Stunned();
  virtual void Burned();
  virtual void Die();
  virtual void ChaseTarget();
  virtual void TakeDamage(int damage);
  virtual void BackToHeal();
  virtual void Heal();

  void StartBoss();
  void SetLevel(int level);
  void SetLevelAI(int level);
  void StunState();
  void DieState();
  void StopBoss();
  void StopMove(bool isStop);
  // Knock-up for upTime seconds; the agent's stopped flag comes back on landing.
  void Push(float upTime);
  void Move(engine::Transform* to);
  void HandleState(EBossState state);
  void CheckUpLevelAI();
  void CheckLevelUp();
  void LevelUp();
  void DisplayText();
  bool IsDead() const { return bossState == EBossState::Die; }
  // A boss that can still be aimed at: there, active and not dying.
  static bool Live(const BossBase* b) { return b && b->gameObject()->activeInHierarchy() && !b->IsDead(); }
  // Seconds of game time until the running stun ends (0 when not stunned).
  float StunTimeLeft() const;

 private:
  int id_ = 1;
  int castSkillTime_ = 10;
  std::vector<EBossSkill> bossSkills_;
  float currentHealth_ = 0;
  engine::Ref<BaseSoldier> soldier_;
  void OnEvent(engine::TrackEntry* entry, const engine::EventData& e);
  void CheckOnTile();
  void CheckCastSkill(float dt);
  void CheckFinishMoving();
  void CheckAttackTime(float dt);
  void StrikeCharacter();
  void MoveTo(engine::Vec3 point);
  void UpdateBar();
  void Play(const std::string& clip, bool loop);
  bool HasBar() const;
  // The stun and burn marks over the bar follow the boss's state.
  void ShowMarks();
  engine::Task FlashRoutine();
  engine::Task BurnRoutine();
  engine::Task DieRoutine();
  engine::Task DieStateRoutine();
  engine::Task BuffSpeedRoutine();
  engine::Task Dissolve(float rate);

  AnimationHandle::EventHandle eventHandle_;
  engine::Connection stunLink_, burnLink_;
  engine::Ref<engine::SkeletonAnimation> body_;
  std::shared_ptr<engine::TaskState> flash_;
  // Bumped at every spawn, so that delayed calls of an earlier life do nothing.
  int life_ = 0;
  float stunUntil_ = 0;
  bool deathStarted_ = false;
  engine::Ref<engine::SpriteRenderer> stunMark_, burnMark_;
  int burning_ = 0;  // running burns
};
