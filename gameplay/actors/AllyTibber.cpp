/*
 * Runs a summoned ally from Init until it goes back to its pool. Init subscribes to the animation
 * events, sets the lifetime and picks a boss; Update then chases that boss and starts the attack
 * animation, whose "hit" event deals the damage in OnEvent. FindBoss sets the target both of them
 * use, and runs again after each hit or once the target is no longer live. Awake has to come
 * before Init, which uses the animation handle found there.
 */
#include "gameplay/actors/AllyTibber.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/match/GameController.h"

using engine::Vec3;

namespace {

float DistXY(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void Tibber::Awake() {
  if (!anim) anim = gameObject()->GetComponent<AnimationHandle>();
  if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  if (agent) stoppingDistance = agent->stoppingDistance();
}

void Tibber::Init() {
  if (anim) {
    anim->Initialize();
    eventHandle_ = anim->AddEventHandler(
        [this](engine::TrackEntry* entry, const engine::EventData& e) { OnEvent(entry, e); });
  }
  auto* gc = GameController::Instance();
  match = gc;
  timeAlive = 10;
  timeWaitSkill = FirstDuration();
  FindBoss();
}

void Tibber::OnDisable() {
  // The handler holds a plain pointer to this object, so it must not stay connected past the
  // disable. Only Init connects it again, so a reused ally needs a new Init to deal damage.
  eventHandle_.Disconnect();
  bossTarget = nullptr;
}

// Length of the first clip in the skeleton data, whatever its name, or 0 when there is none. Init
// and each attack use it as the wait before the next animation may start.
float Tibber::FirstDuration() const {
  if (!anim || !anim->skeletonAnimation || !anim->skeletonAnimation->skeletonDataAsset) return 0;
  const auto& clips = anim->skeletonAnimation->skeletonDataAsset->animations;
  return clips.empty() ? 0 : clips.front().duration;
}

void Tibber::FindBoss() {
  bossTarget = nullptr;
  if (!match) return;
  const Vec3 me = transform().position();
  distance = 0;
  for (const auto& ref : match->listBoss) {
    BossBase* b = ref.get();
    if (!BossBase::Live(b)) continue;
    distanceTemp = DistXY(b->transform().position(), me);
    // Strictly nearer only, so the earlier boss wins a tie.
    if (!bossTarget || distanceTemp < distance) {
      bossTarget = b;
      distance = distanceTemp;
    }
  }
}

void Tibber::Update() {
  const float dt = engine::Time::deltaTime();
  if (timeWaitSkill > 0) timeWaitSkill -= dt;
  if (bossTarget && !BossBase::Live(bossTarget.get())) FindBoss();
  if (bossTarget) {
    Vec3 target = bossTarget->transform().position();
    if (anim && anim->skeletonAnimation) {
      // The body mirrors like the characters': a negative x scale faces left.
      engine::Transform& body = anim->skeletonAnimation->transform();
      Vec3 s = body.localScale();
      // Taking the absolute value first sets the side whatever the current sign and keeps the
      // size. A boss at the same x counts as left.
      s.x = target.x > transform().position().x ? std::fabs(s.x) : -std::fabs(s.x);
      body.setLocalScale(s);
    }
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(target);
    bool near = DistXY(target, transform().position()) <= stoppingDistance;
    if (timeWaitSkill <= 0 && anim) {
      if (near) {
        anim->PlayAnimation("attack", 0.1f, 0, true, false);
        timeWaitSkill = FirstDuration();
      } else {
        anim->PlayAnimation("run", 0.1f, 0, true, false);
      }
    }
  } else if (timeWaitSkill <= 0 && anim) {
    anim->PlayAnimation("showup", 0.1f, 0, true, false);
  }
  timeAlive -= dt;
  if (timeAlive < 0) {
    SpawnPool* fx = PoolOf(PoolName::FxPool);
    // Only an instance the pool lists as spawned goes back to it; one placed another way is just
    // switched off.
    if (fx && fx->IsSpawned(&transform())) fx->Despawn(&transform());
    else gameObject()->SetActive(false);
  }
}

void Tibber::OnEvent(engine::TrackEntry*, const engine::EventData& e) {
  if (e.name != "hit") return;
  AudioManager::Play("ArrowAtk");
  if (BossBase::Live(bossTarget.get()) && match) {
    // The centre is copied before any damage, so the strike circle stays put even if the target
    // dies during the loop.
    const Vec3 at = bossTarget->transform().position();
    std::vector<engine::Ref<BossBase>> bosses = match->listBoss;  // a kill changes the match's list
    for (const auto& ref : bosses) {
      BossBase* b = ref.get();
      if (!BossBase::Live(b) || Vec3::Distance(b->transform().position(), at) > kStrikeRadius) continue;
      // Read before the damage, since the boss may be gone by the time the blood effect spawns.
      Vec3 top = b->transform().position() + Vec3{0, 3, 0};
      // A tenth of maximum health with the fraction dropped: 255 gives 25.
      b->TakeDamage(static_cast<int>(b->bossStat.maxHealth / 10));
      if (SpawnPool* fx = PoolOf(PoolName::FxPool)) fx->Spawn("FX_BossBlood", top, 0);
    }
  }
  FindBoss();
}
