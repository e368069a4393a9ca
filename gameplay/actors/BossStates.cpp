// The boss's state machine: what it does each step in each state.
#include "gameplay/actors/BossBase.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"
#include "gameplay/actors/BaseSoldier.h"
#include "gameplay/actors/BossDetail.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchAssets.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/actors/BoosterEvents.h"
#include "gameplay/match/MatchHud.h"
#include "meta/missions/MissionController.h"

using GameMode = GameEnum::GameMode;
using GameState = GameEnum::GameState;
using boss_detail::GC;
using boss_detail::HasRoom;
using boss_detail::InGame;
using boss_detail::SpawnFx;

// ---------------------------------------------------------------- states

void BossBase::HandleState(EBossState state) {
  // Death is final: nothing leaves it but the trip back to the pool.
  if (bossState == EBossState::Die && state != EBossState::Die) return;
  // Stored before the entry work because that work can change the state again. ChaseTarget with no
  // characters left calls HandleState(Idle) from inside this switch, and since nothing below
  // writes bossState, the inner state stands.
  bossState = state;
  if (InGame() && isBoss) AudioManager::Play("enemy_appear");
  switch (state) {
    case EBossState::Idle: Play(idle, false); break;
    case EBossState::Stunned:
      Play(stunned, true);
      Stunned();
      break;
    case EBossState::Attacking:
      if (animator) animator->ResetAnimator();
      Play(attack, true);
      break;
    case EBossState::ChaseTarget:
      // The run animation starts before ChaseTarget, so if that call falls back to Idle, the idle
      // animation is the last one played.
      Play(run, true);
      ChaseTarget();
      break;
    case EBossState::BackToHeal:
      Play(runForHeal, true);
      BackToHeal();
      break;
    case EBossState::Healing:
      Play(idle, true);
      Heal();
      break;
    case EBossState::Die: Die(); break;
  }
}

// CheckOnTile comes first because the player branch below reads the isOnTile it has just set.
// While isCheckPlayer is on, the boss follows the last entry of listChar directly. Otherwise it
// runs on the arrival test and, when attacking, on the attack timer.
void BossBase::UpdateAction() {
  const float dt = engine::Time::deltaTime();
  ShowMarks();
  CheckOnTile();
  if (bossState == EBossState::Attacking) CheckCastSkill(dt);
  auto* gc = GC();
  bool skip = false;
  if (isCheckPlayer && bossState != EBossState::Stunned && bossState != EBossState::Die && gc) {
    BaseCharacter* player = gc->listChar.empty() ? nullptr : gc->listChar.back().get();
    target = player;
    // Holds for the whole step even if isCheckPlayer is cleared below, so a state entered in this
    // branch gets its attack timer from the next step on.
    skip = true;
    if (!player) {
      isCheckPlayer = false;
      HandleState(EBossState::ChaseTarget);
    } else if (!player->homeCtr) {
      // A player without a room is followed only along a complete path. With a partial or invalid
      // path the boss gives up the direct chase and chooses a target afresh.
      if (agent && agent->pathStatus() == engine::NavMeshPathStatus::PathComplete) {
        Move(&player->transform());
        CheckFinishMoving();
        isChaseBed = true;
      } else {
        isChaseBed = false;
        isCheckPlayer = false;
        HandleState(EBossState::ChaseTarget);
      }
    } else {
      isCheckPlayer = false;
      // Once the player has a room, a boss already standing on a tile keeps its present state and
      // orders; elsewhere it chooses again.
      if (!isOnTile) {
        isChaseBed = false;
        HandleState(EBossState::ChaseTarget);
      }
    }
  }
  if (!skip) {
    CheckFinishMoving();
    if (bossState == EBossState::Attacking) CheckAttackTime(dt);
  }
  CheckUpLevelAI();
}

// Turns the boss to its direction of travel, then looks for a tile underfoot. If its target has a
// room and that room offers an item near the boss, it stops and attacks that item.
void BossBase::CheckOnTile() {
  if (agent) {
    // A horizontal speed of exactly zero changes nothing, so a boss that stops keeps the side it
    // last faced.
    float vx = agent->velocity().x;
    if (vx > 0) faceLeft = false;
    else if (vx < 0) faceLeft = true;
    ShowFacing();
  }
  if (healthBar && healthBar->parent()) healthBar->parent()->setRotation(0);
  isOnTile = false;
  // An item attack is already under way. Without this return the boss would be stopped and its
  // attack animation restarted on every step. Heal clears the flag.
  if (isAttackItem) return;
  static const int kTileLayer = engine::LayerMask::NameToLayer("Tile");
  // A missing layer gives a negative number, which must not reach the bit shift below.
  if (kTileLayer < 0) return;
  static std::vector<engine::Collider2D*> hits;
  engine::Physics2D::OverlapCircle(transform().position().xy(), 0.5f, hits, 1 << kTileLayer);
  if (hits.empty()) return;
  isOnTile = true;
  auto* gc = GC();
  if (!gc || randomTarget < 0 || randomTarget >= static_cast<int>(gc->listChar.size()) || !HasRoom(target.get())) return;
  Tile* t = target->homeCtr->GetItemNearBoss(transform().position());
  if (!t) return;
  tileItemAtk = t;
  StopMove(true);
  isAttackItem = true;
  if (animator) animator->ResetAnimator();
  Play(attack, false);
}

// Called only while attacking, so the cooldown stands still in the other states.
void BossBase::CheckCastSkill(float dt) {
  currentCastSkillTime -= dt;
  if (currentCastSkillTime > 0 || bossSkills.empty()) return;
  // The cooldown restarts before the skill is chosen, so a draw that does nothing, such as a room
  // skill without a room, still costs the full wait.
  currentCastSkillTime = static_cast<float>(castSkillTime);
  AudioManager::Play("enemy_voice_skill");
  EBossSkill skill = bossSkills[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bossSkills.size())))];
  HomeCtr* room = HasRoom(target.get()) ? target->homeCtr.get() : nullptr;
  switch (skill) {
    case EBossSkill::StunAllWeapon:
      if (room) room->StunAllGun(nameFxStun);
      break;
    case EBossSkill::DestroyRandomItem:
      // Draws 0, 1 or 2 and skips on 0, so the item is destroyed two times in three.
      if (room && engine::Random::Range(0, 3) != 0) room->DestroyRandomItem();
      break;
    case EBossSkill::BuffAttackSpeed: StartCoroutine(BuffSpeedRoutine()); break;
    case EBossSkill::StunRandomItem:
    case EBossSkill::BuffAttackDamage: break;
  }
}

// Raises the animation speed by 0.8 for six seconds: a speedAtk of 1 plays at 1.8. The animator is
// tested again after the wait, and the normal speed is read afresh from valueAIBoss instead of
// being remembered from the start.
engine::Task BossBase::BuffSpeedRoutine() {
  if (animator) animator->SetTimeScale(valueAIBoss.speedAtk + 0.8f);
  co_await engine::WaitSeconds(6);
  if (animator) animator->SetTimeScale(valueAIBoss.speedAtk);
}

// Turns arrival into the next state: a retreat ends in Healing, a chase in Attacking. A boss
// without a target first tries to get one, and stops here if none is left.
void BossBase::CheckFinishMoving() {
  if (bossState != EBossState::ChaseTarget && bossState != EBossState::BackToHeal) return;
  if (!target) {
    HandleState(EBossState::ChaseTarget);
    if (!target) return;
  }
  if (!agent) return;
  // Arrived means the path is worked out, the rest of the way is within the stopping distance, and
  // the agent has no path left or stands still. Distance alone would end the move while the boss
  // is still sliding.
  const bool arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance() &&
                       (!agent->hasPath() || agent->velocity().Length() == 0.0f);
  if (!arrived) return;
  if (bossState == EBossState::BackToHeal) {
    HandleState(EBossState::Healing);
    return;
  }
  soldier_ = nullptr;
  attackDurationLeft = valueAIBoss.attackDuration;
  // From level 3 on, a target whose room holds no item is attacked for 50 instead of the preset
  // duration.
  if (HasRoom(target.get()) && target->homeCtr->CheckNoItem() && records::GetLevel(Level_type::Normal) >= 3)
    attackDurationLeft = 50;
  HandleState(EBossState::Attacking);
  if (target && SetTarget.HasSubscribers()) SetTarget.Raise(target->id);
}

// Ends an attack when its time runs out. The target's traps go off at that moment, and the boss
// then looks for a new target.
void BossBase::CheckAttackTime(float dt) {
  attackDurationLeft -= dt;
  if (attackDurationLeft > 0) return;
  attackDurationLeft = valueAIBoss.attackDuration;
  isChaseBed = false;
  if (HasRoom(target.get()) && !target->homeCtr->listTrap.empty()) {
    target->homeCtr->ActionTrap(this);
    if (auto* gc = GC()) {
      // The boss can die and return from the pool within the 0.2 s. The reference would still be
      // valid then, so the life number is compared as well, and a new life is not stunned by an
      // old trap.
      engine::Ref<BossBase> self(this);
      const int life = life_;
      gc->DelayCallBack(0.2f, [self, life] {
        if (self && self->life_ == life) self->StunState();
      });
    }
  }
  HandleState(EBossState::ChaseTarget);
}

// Chooses whom to go for and starts the move. The last entry of listChar, which UpdateAction
// treats as the player, comes up at a fixed rhythm; the picks between are random among the others.
void BossBase::ChaseTarget() {
  auto* gc = GC();
  if (!gc || gc->listChar.empty()) {
    HandleState(EBossState::Idle);
    return;
  }
  // Must come before the new choice, as listeners are told the id of the target being dropped.
  if (target) {
    if (CancelTarget.HasSubscribers()) CancelTarget.Raise(target->id);
    if (records::GetInt("check_tut_repair") == 0 || records::GetInt("check_tut_shield") == 0)
      gc->DelayCallBack(3, [] { MatchHud::Get().TutBooster(0); });
  }
  const int n = static_cast<int>(gc->listChar.size());
  // countTargetPlayer counts the picks of one round. With five characters and numTargetPlayer 3, a
  // round starts by setting 3, lowers it to 2 and takes the last entry; the next two calls draw at
  // random and bring it to 0, and the call after that starts a new round.
  if (numOldRand != 0) {
    if (countTargetPlayer <= 0) {
      countTargetPlayer = std::min(n, valueAIBoss.numTargetPlayer);
      numOldRand = 0;
    }
    countTargetPlayer -= 1;
  }
  int index;
  if (numOldRand != 0) {
    // The upper bound is exclusive, so five characters give 0 to 3 and leave out the last. The max
    // keeps the range valid when only one is left.
    index = engine::Random::Range(0, std::max(1, n - 1));
  } else {
    index = n - 1;
    numOldRand = 1;
  }
  randomTarget = index;
  target = gc->listChar[static_cast<size_t>(index)];
  if (target && target->homeCtr && target->homeCtr->homeBorder) {
    int b = target->homeCtr->GetIDCharBorder();
    if (b >= 0 && b < n) target = gc->listChar[static_cast<size_t>(b)];
  }
  if (!target) return;
  // A standing door is approached first, at its marker if there is one, else at its tile. Without
  // a door the boss walks to the character itself, except for the last entry, which is handed to
  // the per-step chase in UpdateAction.
  if (target->CheckDoor()) Move(target->homeCtr->posDoorTf ? target->homeCtr->posDoorTf : &target->homeCtr->tileDoor->transform());
  else if (index != n - 1) Move(&target->transform());
  else isCheckPlayer = true;
}

void BossBase::BackToHeal() {
  if (target && CancelTarget.HasSubscribers()) CancelTarget.Raise(target->id);
  isChaseBed = false;
  auto* gc = GC();
  if (!gc || gc->pointHealBoss.empty()) {
    // Maps are checked for heal points when loaded; without one the boss fights on.
    bossState = EBossState::ChaseTarget;
    ChaseTarget();
    return;
  }
  randomTarget = engine::Random::Range(0, static_cast<int>(gc->pointHealBoss.size()));
  Move(&gc->pointHealBoss[static_cast<size_t>(randomTarget)]->transform());
}

void BossBase::Heal() {
  while (currentHealth < bossStat.maxHealth) currentHealth_ += bossStat.maxHealth / 5;
  // Whatever the steps above added up to, health ends exactly at the maximum.
  currentHealth_ = bossStat.maxHealth;
  UpdateBar();
  if (bossState == EBossState::Stunned || bossState == EBossState::Die) return;
  isAttackItem = false;
  if (target && target->CheckDoor()) {
    HandleState(EBossState::ChaseTarget);
    return;
  }
  // With no door in the way the boss returns to the target it had. The chase entry is repeated by
  // hand because HandleState would call ChaseTarget and pick someone else.
  bossState = EBossState::ChaseTarget;
  if (InGame()) AudioManager::Play("enemy_appear");
  Play(run, true);
  if (target) Move(&target->transform());
}

