/*
 * Drives one guard through the states Intro, Run, Idle, Attack and Die. Initialized begins a life
 * by linking to the door and the animation events and choosing a post, and a one-second timer then
 * starts the run. Update carries the guard from walking to guarding, with tweens whose end
 * callbacks set m_IsAtk, the flag that lets CheckAtk scan for a boss. A charge leads to Attack,
 * where animation events deal the damage and register the guard with the boss, so that the boss's
 * door hits come back through BossAtk. Delayed calls compare life_ before acting.
 */
#include "gameplay/actors/BaseSoldier.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/Items.h"
#include "gameplay/match/GameController.h"

using engine::Vec3;
using State = GameEnum::SoldierState;

namespace {

float DistXY(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Active(const BossBase* b) { return b && b->gameObject()->activeInHierarchy(); }

void Later(float seconds, std::function<void()> fn) {
  if (auto* gc = GameController::Instance()) gc->DelayCallBack(seconds, std::move(fn));
}

}  // namespace

void BaseSoldier::Awake() {
  if (!anim) anim = gameObject()->GetComponent<AnimationHandle>();
  if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
}

void BaseSoldier::Initialized(ArmyBase* base, int id) {
  // Raised before anything else, so timers and tweens still pending from an earlier life fail
  // their comparison. Unlink then drops the old door and animation links, which would otherwise
  // fire alongside the new ones.
  ++life_;
  Unlink();
  armyBase = base;
  door_ = base ? base->door : nullptr;
  if (door_) {
    engine::Ref<BaseSoldier> self(this);
    breakLink_ = door_->Break.Connect([self] {
      if (self) self->Die();
    });
  }
  if (anim) {
    anim->Initialize();
    eventHandle_ = anim->AddEventHandler(
        [this](engine::TrackEntry* entry, const engine::EventData& e) { OnEvent(entry, e); });
  }
  m_Id = id;
  // The current position is the post when there is no door. With a door, the id picks a child of
  // the posts: with three posts, ids 0 to 2 get their own and id 3 falls back to the door's
  // position.
  posMove = transform().position();
  if (door_) {
    // The door carries the guard posts under its "Posts" child.
    engine::Transform* posts = door_->transform().Find("Posts");
    if (!posts && door_->transform().childCount() > 1) posts = door_->transform().GetChild(1);
    if (posts && id >= 0 && id < posts->childCount()) posMove = posts->GetChild(id)->position();
    else posMove = door_->transform().position();
  }
  if (agent) agent->setEnabled(true);
  m_IsAtk = false;
  bossTarget = nullptr;
  countHit = kLives;
  if (healthBar) healthBar->setLocalScale({1, healthBar->localScale().y, healthBar->localScale().z});
  auto* gc = GameController::Instance();
  match = gc;
  timeRandomFlip = 0;
  SetState(State::Intro);
  engine::Ref<BaseSoldier> self(this);
  const int life = life_;
  // The state test also covers a guard killed during its intro, which must not get up and run.
  Later(1, [self, life] {
    if (!self || self->life_ != life || self->soldierState != State::Intro) return;
    AudioManager::Play("HeySound");
    self->SetState(State::Run);
    if (self->agent && self->agent->isActiveAndEnabled()) self->agent->SetDestination(self->posMove);
  });
}

void BaseSoldier::SetState(State state) {
  soldierState = state;
  if (!anim) return;
  switch (state) {
    case State::Intro: anim->PlayAnimation("Intro", 0.1f, 0, false, false); break;
    case State::Idle: anim->PlayAnimation("Idle", 0.1f, 0, true, false); break;
    case State::Run: anim->PlayAnimation("Run", 0.1f, 0, true, false); break;
    case State::Attack: anim->PlayAnimation("Attack", 0.1f, 0, true, false); break;
    case State::Die:
      AudioManager::Play("Hurt");
      anim->PlayAnimation("Die", 0.1f, 0, false, true);
      break;
  }
}

// Just the sign of dx matters: the x scale becomes 0.2 or -0.2, while y and z are kept. A dx of
// zero keeps the last facing, so a guard that stops does not turn.
void BaseSoldier::Face(float dx) {
  if (!anim || dx == 0) return;
  engine::Transform& t = anim->skeletonAnimation ? anim->skeletonAnimation->transform() : anim->transform();
  Vec3 s = t.localScale();
  s.x = dx > 0 ? 0.2f : -0.2f;
  t.setLocalScale(s);
}

// Kills the running tween first, so a stroll and a charge cannot pull at the same transform. The
// callbacks passed in capture a bare this; the checks on self, life and death made before done()
// are what allow that.
void BaseSoldier::MoveTween(Vec3 to, float seconds, std::function<void()> done) {
  tween.Kill();
  tween = engine::Tweens::Move(transform(), to, seconds);
  tween.SetEase(engine::Ease::Linear).SetTarget(gameObject());
  engine::Ref<BaseSoldier> self(this);
  const int life = life_;
  tween.OnComplete([self, life, done = std::move(done)] {
    if (self && self->life_ == life && self->soldierState != State::Die) done();
  });
}

void BaseSoldier::Update() {
  const float dt = engine::Time::deltaTime();
  switch (soldierState) {
    case State::Run: {
      if (!agent || !agent->isActiveAndEnabled()) {
        // No agent to walk with: go straight to the post.
        soldierState = State::Idle;
        MoveTween(posMove, 0.5f, [this] {
          m_IsAtk = true;
          SetState(State::Idle);
        });
        break;
      }
      Face(agent->velocity().x);
      // The remaining distance means little while a path is still being computed, hence the
      // pathPending test. The guard must also have no path left or stand still.
      const bool arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance() &&
                           (!agent->hasPath() || agent->velocity().Length() == 0.0f);
      if (!arrived) break;
      // With the agent off, the tween alone moves the guard over the last stretch to the exact
      // post.
      agent->setEnabled(false);
      // Assigned directly, not through SetState, so the Run clip plays on during the tween. Idle
      // does nothing yet, because m_IsAtk stays false until the tween ends.
      soldierState = State::Idle;
      MoveTween(posMove, 0.5f, [this] {
        m_IsAtk = true;
        SetState(State::Idle);
      });
      break;
    }
    case State::Idle:
      if (m_IsAtk) CheckAtk(dt);
      break;
    case State::Attack:
      if (!Active(bossTarget.get())) {
        SetState(State::Idle);
        break;
      }
      Face(bossTarget->transform().position().x - transform().position().x);
      // Measured from the post, not from the guard, so a boss that walks off cannot draw the guard
      // after it. Back in Idle, m_IsAtk is still true and the scan resumes at once.
      if (DistXY(bossTarget->transform().position(), posMove) > kGuardRadius) SetState(State::Idle);
      break;
    case State::Intro:
    case State::Die: break;
  }
}

// Called each frame while the guard is idle and ready. It may start a short stroll and still look
// for a boss in the same call; a charge then replaces the stroll's tween.
void BaseSoldier::CheckAtk(float dt) {
  timeRandomFlip -= dt;
  if (timeRandomFlip < 0) {
    timeRandomFlip = engine::Random::Range(2.0f, 5.0f);
    if (anim) anim->PlayAnimation("Run", 0.1f, 0, true, false);
    m_PosMoveRand = posMove + Vec3{engine::Random::Range(-0.3f, 0.3f), engine::Random::Range(-0.3f, 0.3f), 0};
    Face(m_PosMoveRand.x - transform().position().x);
    // Half a second per unit of distance, which gives a constant two units per second: a stroll of
    // 0.3 takes 0.15 seconds.
    MoveTween(m_PosMoveRand, Vec3::Distance(m_PosMoveRand, transform().position()) * 0.5f,
              [this] { SetState(State::Idle); });
  }
  if (!match) return;
  BossBase* found = nullptr;
  for (const auto& ref : match->listBoss) {
    BossBase* b = ref.get();
    // Takes the first boss in list order that is within the radius, not the nearest one.
    if (Active(b) && DistXY(b->transform().position(), posMove) <= kGuardRadius) {
      found = b;
      break;
    }
  }
  if (!found) return;
  bossTarget = found;
  // The state stays Idle during the charge, so clearing this flag is what stops the next frame
  // from scanning again and restarting the tween.
  m_IsAtk = false;
  // One hundredth of the boss's full health, rounded down: 250 gives 2, and anything below 100
  // gives 0.
  damage = static_cast<int>(found->bossStat.maxHealth / 100);
  AudioManager::Play(engine::Random::Range(0, 2) == 0 ? "ArmySoldier" : "HeySound");
  if (anim) anim->PlayAnimation("Run", 0.1f, 0, true, false);
  Vec3 bp = found->transform().position();
  Face(bp.x - transform().position().x);
  // The charge ends halfway between boss and post, so at most 1.5 from the post on the ground
  // plane for a boss at the full radius of 3.
  MoveTween((bp + posMove) * 0.5f, 0.4f, [this] {
    m_IsAtk = true;
    SetState(State::Attack);
  });
}

void BaseSoldier::OnEvent(engine::TrackEntry*, const engine::EventData& e) {
  if (e.name != "Hit" || soldierState == State::Die || !Active(bossTarget.get())) return;
  AudioManager::Play("Sword_Flesh");
  BossBase* target = bossTarget.get();
  target->TakeDamage(damage);
  // Makes this guard the one that pays for the boss's door hits, until another guard strikes or
  // Die withdraws it.
  target->NoteStriker(this);
  if (SpawnPool* fx = PoolOf(PoolName::FxPool))
    fx->Spawn("FX_BossBlood", target->transform().position() + Vec3{0, 3, 0}, 0);
}

void BaseSoldier::BossAtk() {
  if (soldierState == State::Die) return;
  countHit -= 1;
  if (healthBar) {
    Vec3 s = healthBar->localScale();
    // The bar shows lives left as a share of kLives: two thirds after the first hit, one third
    // after the second, and the third hit kills.
    s.x = std::clamp(static_cast<float>(countHit) / kLives, 0.0f, 1.0f);
    healthBar->setLocalScale(s);
  }
  if (countHit == 0) Die();
}

// Shared by Initialized and Die. Afterwards neither the door's break nor a "Hit" event reaches the
// guard until it is set up again.
void BaseSoldier::Unlink() {
  breakLink_.Disconnect();
  door_.reset();
  eventHandle_.Disconnect();
}

void BaseSoldier::Die() {
  // One death per life: the door's break and the boss hits may both come.
  if (soldierState == State::Die) return;
  Unlink();
  if (armyBase) armyBase->ArmyDie(m_Id);
  // Without this the boss would go on charging its door hits to a dead guard.
  if (bossTarget) bossTarget->ForgetStriker(this);
  tween.Kill();
  SetState(State::Die);
  engine::Ref<BaseSoldier> self(this);
  const int life = life_;
  Later(1, [self, life] {
    if (!self || self->life_ != life) return;
    SpawnPool* items = PoolOf(PoolName::ItemsPool);
    // The second's delay leaves time for the death clip. The life test above spares a guard
    // already reused, and IsSpawned one already returned to the pool.
    if (items && items->IsSpawned(&self->transform())) items->Despawn(&self->transform());
  });
}
