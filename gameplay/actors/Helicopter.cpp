/*
 * Plays the airstrike around a boss position. Action starts two independent coroutines: Fly moves
 * this object to a point beside the boss, and Salvo launches the rockets on its own clock. The
 * rockets fly through MyTween::BulletMove, whose arrival callback leads to TakeDamage for the
 * blast, its sound and the camera shake.
 */
#include "gameplay/actors/Helicopter.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/match/GameController.h"

void Helicopter::Action(engine::Vec3 posBoss) {
  AudioManager::Play("Helicopter");
  StartCoroutine(Fly(posBoss));
  StartCoroutine(Salvo(posBoss));
}

engine::Task Helicopter::Fly(engine::Vec3 posBoss) {
  const engine::Vec3 end = posBoss + engine::Vec3{-10, 2, 0};
  // Moves from the next frame on: the frame of the call has its time spent already.
  for (;;) {
    co_await engine::NextFrame();
    engine::Vec3 d = end - transform().position();
    float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    if (sqr <= 0.01f) break;
    float dist = std::sqrt(sqr);
    float step = kSpeed * engine::Time::deltaTime();
    // A step that would pass the end lands on it exactly, so the distance test ends the loop one
    // frame later.
    transform().setPosition(step >= dist ? end : transform().position() + d * (step / dist));
  }
}

engine::Task Helicopter::Salvo(engine::Vec3 posBoss) {
  co_await engine::WaitSeconds(kSalvoDelay);
  for (int i = 0; i < kRockets; ++i) {
    // The waits put the launches at 2.0, 2.2 and so on up to 3.4 s after the call. A rocket that
    // can't be spawned is skipped without shifting the later ones.
    if (i > 0) co_await engine::WaitSeconds(kRocketGap);
    SpawnPool* fx = PoolOf(PoolName::FxPool);
    if (!fx) continue;
    engine::Transform* rocket = fx->Spawn("RocketFinish", posBoss + engine::Vec3{10, 10, 0}, 0);
    if (!rocket) continue;
    float a = engine::Random::Range(-kSpread, kSpread);
    float b = engine::Random::Range(-kSpread, kSpread);
    // The rocket may outlive the helicopter, so the callback holds a checked reference and looks
    // the component up on arrival.
    engine::Ref<engine::GameObject> self = gameObject();
    MyTween::BulletMove(rocket, posBoss + engine::Vec3{a, b, 0}, [self](engine::Vec3 p) {
      if (engine::GameObject* go = self.get())
        if (auto* h = go->GetComponent<Helicopter>()) h->TakeDamage(p);
    });
    AudioManager::Play("Gas_explosion");
  }
}

void Helicopter::TakeDamage(engine::Vec3 posTarget) {
  AudioManager::Play("Explosion");
  if (SpawnPool* fx = PoolOf(PoolName::FxPool)) fx->Spawn("Boom_skill2", posTarget, 0);
  if (auto* gc = GameController::Instance(); gc && gc->cameraCtr) gc->cameraCtr->CameraShake();
}
