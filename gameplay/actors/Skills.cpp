/*
 * Carries out the normal attacks and ultimates of the six skills. A normal attack turns to the
 * target, checks it and starts a MyTween flight towards it, and the damage is dealt from the
 * flight's callback. A flying ultimate aims at the point UltiPoint() gave at launch and blasts at
 * the position its callback reports. Two ultimates have no flight: Skill4 brings in an ally and
 * Skill5 places an object at the door of the player's room.
 */
#include "gameplay/actors/Skills.h"

#include "engine/tween/tween.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/AllyTibber.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"

using engine::Vec3;

namespace {

// Does nothing when there is no match controller or camera, so callers need no check of their own.
void Shake() {
  auto* gc = GameController::Instance();
  if (gc && gc->cameraCtr) gc->cameraCtr->CameraShake();
}

void Effect(const char* name, Vec3 at) {
  if (SpawnPool* fx = PoolOf(PoolName::FxPool)) fx->Spawn(name, at, 0);
}


// A homing shot of the normal attack from the character's offset.
template <typename S>
void Homing(S* skill, const std::string& bullet, Vec3 from, Vec3 startDir, const std::string& sound) {
  // The target is checked before the spawn, so no bullet is left hanging without something to
  // follow.
  if (!skill->bossTarget) return;
  engine::Transform* b = BaseSkill::SpawnFx(bullet, from);
  if (!b) return;
  // The flight can outlast the skill, so the callback holds a Ref and tests it rather than
  // trusting a raw pointer.
  engine::Ref<S> self(skill);
  MyTween::BulletFollow(b, &skill->bossTarget->transform(), 25, startDir, sound, [self] {
    if (self) self->TakeDamageBoss();
  });
}

}  // namespace

// ---------------------------------------------------------------- Skill1

void Skill1::PlayNormal() {
  // The base attack runs first; this override just adds the sound.
  BaseSkill::PlayNormal();
  AudioManager::Play("Shotgun");
}

void Skill1::NormalAtk() {
  FaceTarget();
  if (!TargetValid()) return;
  // Side() is read after FaceTarget() has turned the character, and it mirrors both the muzzle
  // offset and the start direction. With a side of -1, the shot leaves from x -0.7 heading {-1,
  // 0.5}.
  float s = Side();
  Homing(this, nameBullet, PlayerPos() + Vec3{s * 0.7f, 0.7f, 0}, {s, 0.5f, 0}, nameSoundAtk);
}

void Skill1::UltimateSkill() {
  // The point is fixed here, so the shot does not follow a boss that walks on. If the spawn fails,
  // there is no flight and therefore no blast.
  Vec3 point = UltiPoint();
  engine::Transform* p = SpawnFx(specialSkill, PlayerPos() + Vec3{Side() * 0.6f, 0.8f, 0});
  if (!p) return;
  engine::Ref<Skill1> self(this);
  MyTween::BulletMove(p, point, [self](Vec3 pos) {
    if (self) self->TakeDamage(pos);
  });
}

void Skill1::TakeDamage(Vec3 pos) {
  Shake();
  AudioManager::Play("Explosion");
  Effect("Boom_skill2", pos);
  Blast(pos, true);
}

// ---------------------------------------------------------------- Skill2

void Skill2::NormalAtk() {
  FaceTarget();
  if (!TargetValid()) return;
  float s = Side();
  Homing(this, nameBullet, PlayerPos() + Vec3{s * 0.75f, 1.6f, 0}, {s, -0.3f, 0}, nameSoundAtk);
}

void Skill2::UltimateSkill() {
  Vec3 point = UltiPoint();
  engine::Transform* p = SpawnFx(specialSkill, transform().position());
  if (!p) return;
  engine::Ref<Skill2> self(this);
  MyTween::BulletMove(p, point, [self](Vec3 pos) {
    if (self) self->TakeDamage(pos);
  });
}

// Unlike the landings of skills 1, 3 and 6, this one does not shake the camera and passes false to
// Blast.
void Skill2::TakeDamage(Vec3 pos) {
  AudioManager::Play("Gas_explosion");
  Effect("Explotion_s2", pos);
  Blast(pos, false);
}

// ---------------------------------------------------------------- Skill3

void Skill3::NormalAtk() {
  FaceTarget();
  // This attack hands MyTween the effect's name instead of a spawned bullet, so the name is
  // checked here with KnowFx; the player is needed too, because its transform is the start of the
  // fire.
  if (!TargetValid() || !player || !KnowFx(nameBullet)) return;
  AudioManager::Play(nameSoundAtk.c_str(), 0.5f);
  engine::Ref<Skill3> self(this);
  MyTween::GatlingGun(nameBullet, &player->transform(), &bossTarget->transform(), 25, [self] {
    if (self) self->TakeDamageBoss();
  });
}

// Replaces the base hit, so the gun's callback ends here with this skill's own sound and amount.
void Skill3::TakeDamageBoss() {
  AudioManager::Play("s4done");
  DamageTarget(160);
}

void Skill3::UltimateSkill() {
  Vec3 point = UltiPoint();
  float s = Side();
  engine::Transform* p = SpawnFx(specialSkill, PlayerPos() + Vec3{s * 0.8f, 0.35f, 0});
  if (!p) return;
  AudioManager::Play("Gas_explosion");
  engine::Ref<Skill3> self(this);
  // The rocket sets off level, to the side the character faces, before making for the point.
  MyTween::RocketMove(p, point, 24, {s, 0, 0}, [self](Vec3 pos) {
    if (self) self->TakeDamage(pos);
  });
}

void Skill3::TakeDamage(Vec3 pos) {
  Shake();
  AudioManager::Play("Explosion");
  Effect("Boom_skill2", pos);
  Blast(pos, true);
}

// ---------------------------------------------------------------- Skill4

void Skill4::NormalAtk() {
  FaceTarget();
  if (!TargetValid()) return;
  float s = Side();
  Homing(this, nameBullet, PlayerPos() + Vec3{s * 1.7f, 1.33f, 0}, {s, 0.1f, 0}, nameSoundAtk);
}

void Skill4::TakeDamageBoss() {
  AudioManager::Play("s4done");
  DamageTarget(40);
}

void Skill4::UltimateSkill() {
  AudioManager::Play("godfather_s_skill");
  // The ally appears at the target point itself. Init() must be called on it here, as spawning
  // alone does not do so; an object without a Tibber component is just placed.
  engine::Transform* ally = SpawnFx(specialSkill, UltiPoint());
  if (!ally) return;
  if (auto* t = ally->gameObject()->GetComponent<Tibber>()) t->Init();
}

// ---------------------------------------------------------------- Skill5

void Skill5::UltimateSkill() {
  // Needs a room with a door: a player who has not claimed one gets neither the object nor the
  // sound.
  HomeCtr* home = player ? player->homeCtr.get() : nullptr;
  if (!home || !home->door) return;
  SpawnFx(specialSkill, home->door->transform().position());
  AudioManager::Play("nurse_s_skill");
}

// ---------------------------------------------------------------- Skill6

void Skill6::UltimateSkill() {
  Vec3 point = UltiPoint();
  engine::Transform* p = SpawnFx(specialSkill, transform().position());
  if (!p) return;
  // The small scale is set before the tween starts, so the projectile grows evenly from 0.3 to
  // full size in 0.3 s while it is already flying.
  p->setLocalScale({0.3f, 0.3f, 0.3f});
  engine::Tweens::Scale(*p, 1.0f, 0.3f).SetEase(engine::Ease::Linear);
  engine::Ref<Skill6> self(this);
  MyTween::BulletMove(p, point, [self](Vec3 pos) {
    if (self) self->TakeDamage(pos);
  });
}

void Skill6::TakeDamage(Vec3 pos) {
  Shake();
  AudioManager::Play("Explosion");
  Effect("Boom_skill6", pos);
  Blast(pos, true);
}
