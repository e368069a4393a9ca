/*
 * Runs a boss from spawn to despawn: its health, levels, hits, stuns, burns and death. StartBoss
 * must begin each life, since it resets the shared state and connects the animation events. Those
 * events enter OnEvent, which hits an item, a door or a character and feeds hitCount, the source
 * of level-ups. Damage comes in through TakeDamage or a burn and, at zero health, leads to the Die
 * state, while deathStarted_ lets one death routine run per life. Delayed calls go through the
 * match controller and check life_ before they act.
 */
#include "gameplay/actors/BossBase.h"

#include <algorithm>

#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/effects/VisualEffects.h"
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
#include "meta/quests/QuestManager.h"

using GameMode = GameEnum::GameMode;
using GameState = GameEnum::GameState;
using boss_detail::GC;
using boss_detail::HasRoom;
using boss_detail::InGame;
using boss_detail::SpawnFx;

// ---------------------------------------------------------------- the guard that struck it

void BossBase::NoteStriker(BaseSoldier* guard) { soldier_ = guard; }

// A dying guard clears the link only if it was the last to strike; a newer striker stays noted.
void BossBase::ForgetStriker(const BaseSoldier* guard) {
  if (soldier == guard) soldier_ = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void BossBase::Awake() {
  body_ = GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (!animator) animator = GetComponent<AnimationHandle>();
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  // An agent that is already there keeps its own speed and stopping distance; the two fields apply
  // just to one created here.
  if (!agent) {
    agent = gameObject()->AddComponent<engine::NavMeshAgent>();
    agent->setSpeed(agentSpeed);
    agent->setStoppingDistance(agentStoppingDistance);
  }
  // The body's picture, found before the bar adds its own.
  if (!mesh) mesh = GetComponentInChildren<engine::SpriteRenderer>(true);
  // The bar has two levels: a holder that is shown or hidden as a whole, and the fill that
  // healthBar points to. The marks and the level text hang on the holder, so scaling the fill does
  // not squash them.
  if (!healthBar) {
    engine::GameObject* holder = engine::GameObject::Create("HealthBar", gameObject());
    holder->transform().setLocalPosition({0, 2.2f, 0});
    healthBar = &engine::GameObject::Create("Fill", holder)->transform();
    match_assets::DressHealthBar(*holder, *healthBar->gameObject());
  }
  if (!stunMark_) {
    auto mark = [&](const char* sprite, engine::Vec3 at) {
      engine::GameObject* g = engine::GameObject::Create(sprite, healthBar->parent()->gameObject());
      g->transform().setLocalPosition(at);
      g->transform().setLocalScale({0.6f, 0.6f, 1});
      auto* r = g->AddComponent<engine::SpriteRenderer>();
      r->sprite = sprite;
      r->sortingOrder = 22;
      r->setEnabled(false);
      return r;
    };
    stunMark_ = mark("mark_stun", {0, 0.45f, 0});
    burnMark_ = mark("mark_burn", {0.85f, 0.3f, 0});
  }
  if (!levelText) {
    engine::GameObject* label = engine::GameObject::Create("Level", healthBar->parent()->gameObject());
    label->transform().setLocalPosition({-0.8f, 0, 0});
    levelText = label->AddComponent<engine::TextMesh>();
  }
}

void BossBase::OnEnable() {
  BaseUpdate::OnEnable();
  engine::Ref<BossBase> self(this);
  // Connected while enabled and dropped in OnDisable, so a boss resting in the pool does not react
  // to the boosters.
  stunLink_ = BoosterEvents::stunBosses.Connect([self] {
    if (self) self->StunState();
  });
  burnLink_ = BoosterEvents::burnBosses.Connect([self] {
    if (self) self->Burned();
  });
}

void BossBase::OnDisable() {
  BaseUpdate::OnDisable();
  stunLink_.Disconnect();
  burnLink_.Disconnect();
  // StartBoss connects this again, so enabling the object is not enough for its hits to land.
  eventHandle_.Disconnect();
  target = nullptr;
}

void BossBase::ShowMarks() {
  // The burn mark goes out at death even if a burn has not yet counted itself out of burning_.
  const bool stunned = bossState == EBossState::Stunned, burning = burning_ > 0 && bossState != EBossState::Die;
  if (stunMark_ && stunMark_->enabled() != stunned) stunMark_->setEnabled(stunned);
  if (burnMark_ && burnMark_->enabled() != burning) burnMark_->setEnabled(burning);
}

// Both death routines hide the bar's holder, so this is also false once a boss has begun to
// dissolve.
bool BossBase::HasBar() const { return healthBar && healthBar->parent() && healthBar->parent()->gameObject()->activeSelf(); }

void BossBase::UpdateBar() {
  if (!healthBar) return;
  // Health of 150 out of 200 gives a fill of 0.75. A full health of zero gives an empty bar
  // instead of a division by zero.
  float f = bossStat.maxHealth > 0 ? std::clamp(currentHealth / bossStat.maxHealth, 0.0f, 1.0f) : 0.0f;
  engine::Vec3 s = healthBar->localScale();
  healthBar->setLocalScale({f, s.y, s.z});
}

void BossBase::Play(const std::string& clip, bool loop) {
  if (animator) animator->PlayAnimation(clip, 0.1f, 0, loop, false);
}

void BossBase::StartBoss() {
  // Outdates the delayed calls of the previous life before any state is reset.
  ++life_;
  deathStarted_ = false;
  soldier_ = nullptr;
  stunUntil_ = 0;
  burning_ = 0;
  stunDuration = 3;
  hitCount = 0;
  isChaseBed = false;
  isCheckPlayer = true;
  target = nullptr;
  randomTarget = -1;
  countTargetPlayer = 0;
  tileItemAtk = nullptr;
  auto* gc = GC();
  const int lv = gc ? gc->currLevel : 1;
  if (agent) {
    // The boss must be placed before this call: the agent is put wherever the transform stands
    // now.
    agent->Warp(transform().position());
    agent->setIsStopped(false);
  }
  numOldRand = !isBoss ? 1 : (lv <= 6 ? engine::Random::Range(0, 2) : 0);
  SetLevel(1);
  if (animator) {
    animator->Initialize();
    eventHandle_ = animator->AddEventHandler(
        [this](engine::TrackEntry* entry, const engine::EventData& e) { OnEvent(entry, e); });
  }
  const bool streak = gc && gc->gameMode == GameMode::Survivor && records::CountWinConsecutive() >= 2;
  // Two or more wins in a row in Survivor start the boss at 6, the last row of the AI table.
  // Otherwise match level 1 gives AI level 0, levels 2 to 6 give 1, and 7 upward gives 2.
  SetLevelAI(streak ? 6 : (lv <= 1 ? 0 : (lv <= 6 ? 1 : 2)));
  bossState = EBossState::ChaseTarget;
  Play(run, true);
  AudioManager::Play("enemy_appear");
  isAttackItem = false;
  nameChar.clear();
  currentCastSkillTime = static_cast<float>(castSkillTime);
  aiConfig = records::GetInt("cf_max_ai_boss", 2);
  if (healthBar && healthBar->parent()) healthBar->parent()->gameObject()->SetActive(true);
  // A body reused after a dissolve is still fully transparent, so its alpha has to be restored
  // here.
  deathValue = 1;
  ShowDeathValue();
  flashRed = false;
}

void BossBase::ShowDeathValue() {
  // The dissolve: the whole body fades with the value, 1 = whole.
  if (mesh) mesh->color.a = deathValue;
  if (auto* skeleton = body_.get()) skeleton->color.a = deathValue;
}

void BossBase::ShowFacing() {
  auto* skeleton = body_.get();
  if (!skeleton) return;
  engine::Transform& body = skeleton->transform();
  engine::Vec3 s = body.localScale();
  // Turns the body by the sign of its x scale alone, keeping its size. A positive scale is the
  // facing used when faceLeft is false.
  const float x = faceLeft ? -std::fabs(s.x) : std::fabs(s.x);
  if (x != s.x) body.setLocalScale({x, s.y, s.z});
}

// ---------------------------------------------------------------- levels

void BossBase::SetLevel(int level) {
  auto* gc = GC();
  if (gc && gc->bossLevelStatSO && !gc->bossLevelStatSO->listBossLevelStat.empty()) {
    const auto& rows = gc->bossLevelStatSO->listBossLevelStat;
    // Levels count from 1 and rows from 0, with the ends clamped: with ten rows, level 1 reads row
    // 0 and level 12 reads row 9.
    int i = std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1);
    bossStat = rows[static_cast<size_t>(i)];
  }
  // Setting a level refills the health, unlike LevelUp, which leaves the current health alone.
  currentHealth_ = bossStat.maxHealth;
  UpdateBar();
  requireHit = bossStat.upgradeRequiredHit;
  DisplayText();
}

void BossBase::SetLevelAI(int level) {
  auto* gc = GC();
  const int lv = gc ? gc->currLevel : 1;
  // With the default of 3, match levels 1 and 2 use the easy values and later ones the hard
  // values.
  if (lv < records::GetInt("cf_lv_easy", 3)) valueAIBoss.SetValue(level);
  else valueAIBoss.SetValueHard(level);
  // A new AI level also restarts the attack time, even in the middle of an attack.
  attackDurationLeft = valueAIBoss.attackDuration;
  // The speed scales the animation clock, so the hit events inside the clips come sooner too: at
  // 2.0 they come twice as fast.
  if (animator) animator->SetTimeScale(valueAIBoss.speedAtk);
  currLevelAI = level;
  timeCtrlLevelAI = valueAIBoss.timeUpLevelAI;
}

// Counts down one frame per call and changes the level once the time is used up. On match level 1,
// or without a match, the AI level stays as it is.
void BossBase::CheckUpLevelAI() {
  if (timeCtrlLevelAI > 0) {
    timeCtrlLevelAI -= engine::Time::deltaTime();
    return;
  }
  auto* gc = GC();
  if (!gc || gc->currLevel == 1) return;
  const bool underAllowance = gc->CheckMaxLose() < 0;
  int cap;
  if (aiConfig == 2) cap = underAllowance ? 6 : 3;
  else if (aiConfig == 1) cap = underAllowance ? 4 : 3;
  else cap = underAllowance ? 6 : 5;
  // The clamp can also lower the level: a boss at 6 with a cap of 3 drops to 3. At the cap the
  // same level is set again, which restarts its timer and attack time.
  SetLevelAI(std::clamp(currLevelAI + 1, 1, cap));
}

void BossBase::CheckLevelUp() {
  // A requirement of zero turns levelling off. Surplus hits carry over: 12 hits against a
  // requirement of 10 leave 2. One call gives at most one level.
  if (requireHit > 0 && hitCount >= static_cast<float>(requireHit)) {
    hitCount -= static_cast<float>(requireHit);
    LevelUp();
  }
}

void BossBase::LevelUp() {
  auto* gc = GC();
  if (!gc || !gc->bossLevelStatSO) return;
  const auto& rows = gc->bossLevelStatSO->listBossLevelStat;
  if (bossStat.currentLevel >= static_cast<int>(rows.size()) || bossStat.currentLevel < 0) return;
  // The current level counts from 1, so used as an index it points at the next row: level 1 reads
  // row 1, the second one. The check above stops at the last row.
  bossStat = rows[static_cast<size_t>(bossStat.currentLevel)];
  requireHit = bossStat.upgradeRequiredHit;
  DisplayText();
  if (isBoss) {
    std::string text = MutilLanguage::getStringWithKey("BossNoti");
    const std::string key = "level_value";
    // Replaces the first placeholder with the new level; a text without one is shown unchanged.
    if (auto p = text.find(key); p != std::string::npos) text.replace(p, key.size(), std::to_string(bossStat.currentLevel));
    MatchHud::Get().SetBossNoti(text);
    AudioManager::Play("enemy_level_up");
  }
  gc->NoteBossLevel(bossStat.currentLevel);
}

void BossBase::DisplayText() {
  if (levelText) levelText->text = "Lv" + std::to_string(bossStat.currentLevel);
}

// ---------------------------------------------------------------- moving

void BossBase::StopMove(bool isStop) {
  if (agent) agent->setIsStopped(isStop);
}

void BossBase::Push(float upTime) {
  // Read before the stop below, or the landing would always put back a stopped agent.
  const bool wasStopped = agent && agent->isStopped();
  StopMove(true);
  engine::Ref<BossBase> self(this);
  MyTween::PushUp(transform(), upTime, wasStopped, [self](bool state) {
    if (self) self->StopMove(state);
  });
}

void BossBase::MoveTo(engine::Vec3 point) {
  if (!agent) return;
  // This ends a stop, so callers must not get here while the boss is stunned, or it would walk
  // during the stun.
  agent->setIsStopped(false);
  agent->SetDestination(point);
}

void BossBase::Move(engine::Transform* to) {
  if (to) MoveTo(to->position());
  // With no attack time left, a boss that recovers from a stun goes back to walking instead of
  // attacking on the spot.
  attackDurationLeft = 0;
}

// ---------------------------------------------------------------- hits

void BossBase::OnEvent(engine::TrackEntry* /*entry*/, const engine::EventData& e) {
  if (e.name != eventHit || bossState == EBossState::Die) return;
  auto* gc = GC();
  // This hit belongs to an item on a tile. The flag stays up for another 0.3 seconds, so further
  // hits in that time come here too and find no tile to clear.
  if (isAttackItem) {
    if (InGame()) AudioManager::Play(nameAudioAtk);
    if (tileItemAtk && tileItemAtk->GetHoldItem() && HasRoom(target.get()))
      target->homeCtr->RemoveItem(tileItemAtk.get(), HomeCtr::RemoveReason::Destroyed);
    tileItemAtk = nullptr;
    if (gc) {
      engine::Ref<BossBase> self(this);
      const int life = life_;
      gc->DelayCallBack(0.3f, [self, life] {
        // A stunned boss must not be set walking here, as that would cut its stun short.
        if (!self || self->life_ != life || self->bossState == EBossState::Stunned || self->IsDead()) return;
        self->StopMove(false);
        self->Play(self->run, true);
        self->isAttackItem = false;
      });
    }
    return;
  }
  // A character another boss killed is no target: no hit lands on it (nor counts toward
  // a level); the boss picks a living one.
  if (target && target->characterState == GameEnum::CharacterState::Dead) {
    isChaseBed = false;
    if (bossState != EBossState::Stunned) HandleState(EBossState::ChaseTarget);
    return;
  }
  // Counted before the target is looked at, so a swing with no target still counts. A level gained
  // here already applies to the door damage below.
  hitCount += 1;
  CheckLevelUp();
  if (!target) return;
  // Set once the door is down: from then on a hit lands on the character itself.
  if (isChaseBed) {
    StrikeCharacter();
    return;
  }
  bool doorDown = !target->CheckDoor();
  if (!doorDown) {
    // A boss without isBoss does a tenth of the damage, cut to a whole number: 55 becomes 5.
    float dmg = isBoss ? bossStat.attackDamage : bossStat.attackDamage / 10;
    // An outcome of 0 ends the hit with the door standing, and 2 sends the boss to chase again.
    // Any other value is treated as a fallen door.
    int outcome = target->homeCtr->BossAtk(this, static_cast<int>(dmg));
    // The guard is looked up after the door was hit: a door that breaks kills its guards, and a
    // dead guard has already removed itself from this link. The guard pays whatever the outcome.
    if (soldier) soldier->BossAtk();
    if (outcome == 0) return;
    if (outcome == 2) {
      if (InGame()) AudioManager::Play(nameAudioAtk);
      attackDurationLeft = valueAIBoss.attackDuration;
      HandleState(EBossState::ChaseTarget);
      if (gc) {
        // The hint is about the door of MyHome, whichever door was hit, and is left out for a
        // finished door or one above level 5.
        BaseItem* door = gc->MyHome() && gc->MyHome()->door ? static_cast<BaseItem*>(gc->MyHome()->door.get()) : nullptr;
        if (door && !door->isMaxLevel && door->level <= 5) {
          gc->SetHintWait(15);
          gc->ShowTut(1);
          MatchHud::Get().ShowUpgradeHintHand();
        }
      }
      return;
    }
    doorDown = true;
  }
  if (InGame()) AudioManager::Play(nameAudioAtk);
  isChaseBed = true;
  if (target->CheckDoor()) target->homeCtr->BreakDoor();
  if (InGame()) AudioManager::Play("enemy_appear");
  // The stunned boss keeps isChaseBed, and the recovery in Stunned walks it on to the character.
  if (bossState == EBossState::Stunned) return;
  bossState = EBossState::ChaseTarget;
  Play(run, true);
  Move(&target->transform());
}

void BossBase::StrikeCharacter() {
  auto* gc = GC();
  BaseCharacter* victim = target.get();
  if (InGame()) AudioManager::Play(nameAudioAtk);
  // Together with the 1 from OnEvent, a kill is worth 6 hits towards the next level.
  hitCount += 5;
  if (SetImgDead.HasSubscribers()) SetImgDead.Raise(victim->id);
  SpawnFx("FX_BossBlood", victim->transform().position());
  const bool isPlayer = gc && gc->playerMovement && victim == static_cast<BaseCharacter*>(gc->playerMovement);
  if (isPlayer) {
    isCheckPlayer = false;
    gc->CheckEnd(false, 4);
    std::erase(gc->listChar, victim);
    // In Survivor the boss goes on hunting the remaining characters after the player's death.
    if (gc->gameMode == GameMode::Survivor && bossState != EBossState::Stunned) HandleState(EBossState::ChaseTarget);
  } else if (gc) {
    victim->Dead();
    if (gc->gameMode == GameMode::PKMode) {
      if (gc->cameraCtr) {
        // Following is switched off before the camera is sent to the victim, so the final view
        // stays there and not on the player.
        gc->cameraCtr->isFollowpPayer = false;
        gc->cameraCtr->SetTarget(victim->transform().position());
      }
      gc->CheckEnd(true, 4);
    } else {
      std::erase(gc->listChar, victim);
      bossState = EBossState::ChaseTarget;
      Play(run, true);
      // Looks at the last character left in the list. If it has no room while the game runs, no
      // new target is chosen here and isCheckPlayer is raised instead.
      BaseCharacter* player = gc->listChar.empty() ? nullptr : gc->listChar.back().get();
      if (HasRoom(player) || !InGame()) {
        if (bossState != EBossState::Stunned) HandleState(EBossState::ChaseTarget);
      } else {
        isCheckPlayer = true;
      }
    }
  }
  isChaseBed = false;
  CheckLevelUp();
}

void BossBase::TakeDamage(int damage) {
  if (bossState == EBossState::Die) return;
  auto* gc = GC();
  // One hit above 5 percent of full health halves the hits needed for the next level: 60 damage
  // against 1000 turns a requirement of 20 into 10. The equality test then fails until the
  // requirement is set anew, so the halving does not repeat.
  if (requireHit == bossStat.upgradeRequiredHit && bossStat.maxHealth > 0 &&
      static_cast<float>(damage) / bossStat.maxHealth > 0.05f && gc && gc->CheckMaxLose() < 0) {
    requireHit = bossStat.upgradeRequiredHit / 2;
    gc->MarkHardBoss();
  }
  currentHealth_ -= static_cast<float>(damage);
  if (currentHealth <= 0) {
    currentHealth_ = 0;
    MissionController::Count(MissionType::KillBoss);
    QuestManager::OnBossKilled();
    UpdateBar();
    HandleState(EBossState::Die);
    return;
  }
  // The old flash is stopped first, or its end would wipe the red of the new one too early.
  if (flash_) StopCoroutine(flash_);
  flash_ = StartCoroutine(FlashRoutine());
  UpdateBar();
  // Stunned, retreating and healing bosses are left as they are. With a full health of 1000 and a
  // share of 0.3, the retreat starts at 300 or less.
  if (isBoss &&
      (bossState == EBossState::Idle || bossState == EBossState::Attacking || bossState == EBossState::ChaseTarget) &&
      currentHealth <= bossStat.maxHealth * valueAIBoss.percentBackHeal)
    HandleState(EBossState::BackToHeal);
}

engine::Task BossBase::FlashRoutine() {
  flashRed = true;
  auto* skeleton = GetComponentInChildren<engine::SkeletonAnimation>();
  if (mesh) mesh->color = {1, 0, 0, deathValue};
  if (skeleton) skeleton->color = {1, 0.35f, 0.35f, deathValue};
  co_await engine::WaitSeconds(0.15f);
  flashRed = false;
  // The alpha is read again after the wait, so a dissolve that began meanwhile is not undone by
  // the return to white.
  if (mesh) mesh->color = {1, 1, 1, deathValue};
  if (skeleton) skeleton->color = {1, 1, 1, deathValue};
}

// ---------------------------------------------------------------- stun and burn

float BossBase::StunTimeLeft() const {
  // The state can outlast the end time by a frame or so until the delayed call runs; the lower
  // bound keeps that from showing as negative.
  return bossState == EBossState::Stunned ? std::max(0.0f, stunUntil_ - engine::Time::time()) : 0.0f;
}

void BossBase::StunState() {
  // A dying boss is past stunning: a stun now would let a later hit kill it again.
  if (!isActiveAndEnabled() || !HasBar() || bossState == EBossState::Die) return;
  HandleState(EBossState::Stunned);
}

void BossBase::Stunned() {
  StopMove(true);
  if (healthBar && healthBar->parent()) {
    if (engine::Transform* fx = SpawnFx("FX_Freeze", healthBar->parent()->position() - engine::Vec3{0, 1, 0}))
      fx->setLocalScale({1.2f, 1.2f, 1.2f});
  }
  // Overlapping stuns end at the latest end, not at the first recovery.
  stunUntil_ = std::max(stunUntil_, engine::Time::time() + static_cast<float>(stunDuration));
  auto* gc = GC();
  if (!gc) return;
  engine::Ref<BossBase> self(this);
  const int life = life_;
  gc->DelayCallBack(static_cast<float>(stunDuration), [self, life] {
    if (!self || self->life_ != life || !self->isActiveAndEnabled() || !self->HasBar()) return;
    if (self->bossState != EBossState::Stunned) return;
    // Each stun schedules its own recovery and the early ones give up here. Stuns of 3 seconds at
    // times 10 and 12 end at 15, so the call at 13 does nothing. The small margin absorbs rounding
    // when the timer fires right at the end.
    if (engine::Time::time() + 1e-3f < self->stunUntil_) return;
    self->StopMove(false);
    // Attack time left means the boss was stopped mid-attack and resumes it; otherwise it walks to
    // the door if that still stands, or else to the character.
    if (self->attackDurationLeft > 0) {
      self->HandleState(EBossState::Attacking);
      return;
    }
    self->isAttackItem = false;
    self->bossState = EBossState::ChaseTarget;
    self->Play(self->run, true);
    BaseCharacter* t = self->target.get();
    if (!t) return;
    if (t->CheckDoor() && t->homeCtr->posDoorTf) self->MoveTo(t->homeCtr->posDoorTf->position());
    else self->MoveTo(t->transform().position());
  });
}

void BossBase::Burned() {
  if (!isActiveAndEnabled() || bossState == EBossState::Die) return;
  // Each call starts a burn of its own, so overlapping burns add up their damage.
  StartCoroutine(BurnRoutine());
}

engine::Task BossBase::BurnRoutine() {
  engine::Transform* flame = SpawnFx("fx_Flame", transform().position());
  engine::Ref<engine::GameObject> flameRef(flame ? flame->gameObject() : nullptr);
  engine::Ref<FxFlame> follow;
  if (flameRef) {
    FxFlame* f = flameRef->GetComponent<FxFlame>();
    // A flame from the pool may already carry the follower from earlier use, so it is added just
    // when absent.
    follow = f ? f : flameRef->AddComponent<FxFlame>();
    follow->bossFollow = gameObject();
  }
  float left = 5;
  ++burning_;
  const int life = life_;
  while (left > 0) {
    co_await engine::NextFrame();
    if (bossState == EBossState::Die) break;
    const float dt = engine::Time::deltaTime();
    left -= dt;
    // Over its 5 seconds a burn takes a fifth of full health: with 1000 that is 40 a second, 200
    // in all. It bypasses TakeDamage, so there is no red flash and no retreat check.
    currentHealth_ -= dt * bossStat.maxHealth / 25;
    if (currentHealth <= 0) {
      currentHealth_ = 0;
      UpdateBar();
      HandleState(EBossState::Die);
      break;
    }
    UpdateBar();
  }
  // StartBoss has already zeroed the count for a new life, so a burn from an earlier one must not
  // lower it.
  if (life == life_ && burning_ > 0) --burning_;
  // Cleared before the flame goes back to the pool, so its next use does not trail this boss.
  if (follow) follow->bossFollow.reset();
  if (flameRef)
    if (auto* fx = PoolOf(PoolName::FxPool)) fx->Despawn(&flameRef->transform());
}

// ---------------------------------------------------------------- death

void BossBase::Die() {
  // Counted once, whatever reaches it (a hit, a burn, a trap's follow-up).
  if (deathStarted_) return;
  deathStarted_ = true;
  StartCoroutine(DieRoutine());
}

// Tells listeners first, then settles the match, and only then plays the death. If this boss
// decides the match, the win is reported and the clip waits a second.
engine::Task BossBase::DieRoutine() {
  if (CheckDead.HasSubscribers()) CheckDead.Raise(id);
  if (target && CancelTarget.HasSubscribers()) CancelTarget.Raise(target->id);
  StopMove(true);
  auto* gc = GC();
  if (gc && InGame()) {
    if (gc->CheckEndBoss(this)) {
      gc->CheckEnd(true, 4);
      co_await engine::WaitSeconds(1);
    }
  }
  if (animator) animator->PlayAnimation(die, 0.1f, 0, false, true);
  AudioManager::Play(isBoss ? "enemy_appear" : "monster_die");
  SpawnFx("Death_Fx", transform().position());
  if (healthBar && healthBar->parent()) healthBar->parent()->gameObject()->SetActive(false);
  co_await Dissolve(1);
  if (auto* enemies = PoolOf(PoolName::EnemiesPool)) enemies->Despawn(&transform());
  // The controller is fetched anew because the match may have ended during the waits above.
  if (auto* g = GC()) g->GenBossAfter();
}

// The rate is the share lost per second: 1 takes one second and 0.5 takes two. The last step can
// overshoot below zero, so the value is set to exactly 0 at the end.
engine::Task BossBase::Dissolve(float rate) {
  deathValue = 1;
  while (deathValue > 0) {
    co_await engine::NextFrame();
    deathValue -= engine::Time::deltaTime() * rate;
    ShowDeathValue();
  }
  deathValue = 0;
  ShowDeathValue();
}

// A second way to die, without the match-end check or the call for the next boss. It shares
// deathStarted_ with Die, so whichever comes first shuts out the other.
void BossBase::DieState() {
  if (!isActiveAndEnabled() || deathStarted_) return;
  deathStarted_ = true;
  bossState = EBossState::Die;
  StartCoroutine(DieStateRoutine());
}

engine::Task BossBase::DieStateRoutine() {
  if (CheckDead.HasSubscribers()) CheckDead.Raise(id);
  StopMove(true);
  if (animator) animator->PlayAnimation(idle, 0.1f, 0, false, false);
  // The boss stands in its idle pose for three seconds before the death clip, and then fades at
  // half the usual speed.
  co_await engine::WaitSeconds(3);
  if (animator) {
    animator->ResetAnimator();
    animator->PlayAnimation(die, 0.1f, 0, false, true);
  }
  AudioManager::Play(isBoss ? "enemy_appear" : "monster_die");
  SpawnFx("Death_Fx", transform().position());
  if (healthBar && healthBar->parent()) healthBar->parent()->gameObject()->SetActive(false);
  co_await Dissolve(0.5f);
  if (auto* enemies = PoolOf(PoolName::EnemiesPool)) enemies->Despawn(&transform());
}

void BossBase::StopBoss() {
  // Uses the Die state as an off switch: hits, damage, stuns and new burns are ignored from here
  // on. No death event is raised and nothing is despawned, so the boss stays standing in its idle
  // pose.
  bossState = EBossState::Die;
  if (animator) animator->PlayAnimation(idle, 0.1f, 0, false, false);
  StopMove(true);
}
