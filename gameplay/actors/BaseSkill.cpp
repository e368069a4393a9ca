/*
 * Times the attacks of the player's skin and delivers their damage. UpdateAction finds a boss in
 * range and counts down to PlayNormal, which has the player perform the skill; the hooked
 * animation handler then calls NormalAtk on "hit" or UltimateSkill on "skill". NormalAtk sends out
 * a projectile, and TakeDamageBoss runs when that completes its move. Awake supplies the player
 * and match, and without a player Hook attaches nothing.
 */
#include "gameplay/actors/BaseSkill.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"

using engine::Vec3;

void BaseSkill::Awake() {
  BaseUpdate::Awake();
  auto* gc = GameController::Instance();
  if (gc) {
    match = gc;
    player = gc->playerMovement;
  }
}

// Registers a template under its own name the first time it is asked for. A name with no template
// is logged and refused on each call, since nothing is stored for it.
bool BaseSkill::KnowFx(const std::string& name) {
  SpawnPool* fx = PoolOf(PoolName::FxPool);
  if (!fx || name.empty()) return false;
  if (fx->prefabs.ContainsKey(name)) return true;
  if (!engine::Templates::Exists(name)) {
    engine::Log::Error("skill: no object template '{}'", name);
    return false;
  }
  fx->prefabs.Add(name, name);
  return true;
}

engine::Transform* BaseSkill::SpawnFx(const std::string& name, Vec3 at) {
  // KnowFx is true only when the pool exists, so the pool needs no second check here.
  return KnowFx(name) ? PoolOf(PoolName::FxPool)->Spawn(name, at, 0) : nullptr;
}

void BaseSkill::OnEnable() {
  BaseUpdate::OnEnable();
  Hook();
}

void BaseSkill::OnDisable() {
  Unhook();
  BaseUpdate::OnDisable();
}

void BaseSkill::Hook() {
  // Dropping the old connection first keeps a repeated Hook from leaving two handlers, which would
  // fire each attack twice.
  Unhook();
  if (!player || !player->anim) return;
  hooked_ = player->anim;
  eventHandle_ = hooked_->AddEventHandler(
      [this](engine::TrackEntry* entry, const engine::EventData& e) { EventAction(entry, e); });
}

void BaseSkill::Unhook() {
  eventHandle_.Disconnect();
  hooked_ = nullptr;
}

void BaseSkill::EventAction(engine::TrackEntry*, const engine::EventData& e) {
  if (e.name == "hit") NormalAtk();
  else if (e.name == "skill") UltimateSkill();
}

void BaseSkill::UpdateAction() {
  if (!player || !player->isMove || !match) return;
  const Vec3 me = transform().position();
  for (const auto& ref : match->listBoss) {
    BossBase* b = ref.get();
    if (!BossBase::Live(b) || Vec3::Distance(b->transform().position(), me) > kRange) continue;
    bossTarget = b;
    // The countdown runs only while a boss is in range and stands still otherwise. Starting from
    // 0, the first such frame attacks at once; a cdTime of 2 then puts about two seconds between
    // attacks.
    timeDown -= engine::Time::deltaTime();
    if (timeDown < 0) {
      timeDown = static_cast<float>(cdTime);
      PlayNormal();
    }
    // One boss is enough: the first live one in list order becomes the target, not the nearest.
    return;
  }
}

void BaseSkill::PlayNormal() {
  if (!player) return;
  player->PlaySkill();
  FaceTarget();
}

void BaseSkill::PlayUlti() {
  // Holds the next normal attack back by two seconds of in-range time, whatever cdTime is.
  timeDown = 2;
  if (player) player->PlayUltiAnim();
}

bool BaseSkill::TargetValid() const { return BossBase::Live(bossTarget.get()); }

bool BaseSkill::FaceTarget() {
  if (!player) return true;
  engine::Transform& t = player->transform();
  Vec3 s = t.localScale();
  if (TargetValid()) {
    float dx = bossTarget->transform().position().x - t.position().x;
    // A boss straight above or below leaves the player facing as before.
    if (dx > 0) s.x = std::fabs(s.x);
    else if (dx < 0) s.x = -std::fabs(s.x);
    t.setLocalScale(s);
  }
  return MyTween::FacesRight(t);
}

float BaseSkill::Side() const { return player && !MyTween::FacesRight(player->transform()) ? -1.0f : 1.0f; }

Vec3 BaseSkill::PlayerPos() const { return player ? player->transform().position() : transform().position(); }

void BaseSkill::NormalAtk() {
  FaceTarget();
  if (!TargetValid()) return;
  Vec3 me = transform().position();
  Vec3 dir = (bossTarget->transform().position() - me).Normalized();
  engine::Transform* b = SpawnFx(nameBullet, me + dir);
  if (!b) return;
  // The projectile may outlast this skill, so its callback holds a handle and does nothing once
  // the skill is destroyed.
  engine::Ref<BaseSkill> self(this);
  MyTween::BulletMove(b, &bossTarget->transform(), 12, nameSoundAtk, [self] {
    if (self) self->TakeDamageBoss();
  });
}

void BaseSkill::UltimateSkill() {}

void BaseSkill::DamageTarget(int divisor) {
  // Checked again here because the boss may have died while the projectile was on its way.
  if (!TargetValid()) return;
  // The fraction is dropped: 1250 maximum health with a divisor of 20 is 62.5 and deals 62.
  bossTarget->TakeDamage(static_cast<int>(bossTarget->bossStat.maxHealth / static_cast<float>(divisor)));
}

void BaseSkill::TakeDamageBoss() {
  AudioManager::Play("s4done");
  DamageTarget(20);
}

// Picks the ultimate's landing point in order: the spot given by the player's room if that has a
// door, else a live target within range, else 2.5 units above this object.
Vec3 BaseSkill::UltiPoint() const {
  HomeCtr* home = player ? player->homeCtr.get() : nullptr;
  if (home && home->door) return home->GetPosSpawnSkill();
  Vec3 me = transform().position();
  if (TargetValid() && Vec3::Distance(bossTarget->transform().position(), me) <= kRange)
    return bossTarget->transform().position();
  return me + Vec3{0, 2.5f, 0};
}

void BaseSkill::Blast(Vec3 pos, bool push) {
  if (!match) return;
  // A kill takes the boss out of the match's list, so walk a copy.
  std::vector<engine::Ref<BossBase>> bosses = match->listBoss;
  for (const auto& ref : bosses) {
    BossBase* b = ref.get();
    // Only distances above the radius are skipped, so a boss exactly 3 units away is still hit.
    if (!BossBase::Live(b) || Vec3::Distance(b->transform().position(), pos) > kBlastRadius) continue;
    b->TakeDamage(static_cast<int>(b->bossStat.maxHealth / 10));
    // The damage may have killed the boss, so only a survivor is pushed.
    if (push && BossBase::Live(b)) b->Push(0.4f);
  }
}
