/*
 * Moves projectiles and objects by two means. Flights are coroutines started on the MyTween
 * instance that step once per frame, and fixed-length motions are engine tweens. A flight checks
 * after each wait that its projectile is alive, moves it, and on arrival runs its callback before
 * Finish spawns the effect and returns it to FxPool. Chased wraps a moving target, and once that
 * is lost the flight ends without its callback, though Finish still runs.
 */
#include "gameplay/actors/MyTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/match/GameController.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;

namespace {

float Dt() { return engine::Time::deltaTime(); }

float Heading(Vec3 d) { return std::atan2(d.y, d.x) * engine::kRad2Deg; }

// Turns a heading toward another by a share of the smaller angle between them.
float TurnToward(float from, float to, float t) {
  // Wraps the difference into -180 to 180: from 170 to -170 gives -340 + 540 = 200, minus 180 =
  // 20, so the turn crosses 180 instead of going back 340. It needs to - from to be at least -540,
  // as fmod keeps the sign of its input.
  float diff = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return from + diff * std::clamp(t, 0.0f, 1.0f);
}

// The inverse of Heading: a unit vector for an angle in degrees.
Vec3 Along(float degrees) {
  float r = degrees / engine::kRad2Deg;
  return {std::cos(r), std::sin(r), 0};
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float step) {
  Vec3 d = to - from;
  float len = d.Length();
  // A step as long as the rest of the way returns the target itself, so nothing overshoots and a
  // zero length is never divided by.
  if (len <= step || len < 1e-6f) return to;
  return from + d * (step / len);
}

// A projectile that was destroyed or parked by someone else ends its motion quietly.
bool Alive(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

bool Arrived(Vec3 p, Vec3 aim) {
  Vec3 d = aim - p;
  // Compares squares to spare the root: 0.0144 is a distance of 0.12.
  return d.x * d.x + d.y * d.y + d.z * d.z <= MyTween::kArriveSqr;
}

void PlayStart(const std::string& nameSound) {
  if (nameSound.empty()) return;
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState != GameEnum::GameState::InGame) return;
  AudioManager::Play(nameSound, 0.5f);
}

// The arrival effect, then the projectile back to its pool.
void Finish(GameObject* go) {
  if (!go) return;
  SpawnPool* fx = PoolOf(PoolName::FxPool);
  if (!fx) return;
  fx->Spawn("FX_BossBlood", go->transform().position(), 0);
  // The arrival callback has run by now and may have returned the projectile already, hence the
  // check before despawning.
  if (fx->IsSpawned(&go->transform())) fx->Despawn(&go->transform());
}

// A chased target is there while this spawn of it lives and is shown: one that was
// destroyed or went back to its pool is gone for the rest of the flight.
struct Chased {
  explicit Chased(Transform* t) : ref(t) {}
  bool There() {
    // Once lost, a target stays lost, even if the same object is shown again later in the flight.
    if (lost) return false;
    GameObject* go = ref.get();
    lost = !go || !go->activeInHierarchy();
    return !lost;
  }
  // Dereferences without a check, so call it only after There() returned true in the same frame.
  Vec3 Aim() const { return ref.get()->transform().position() + Vec3{0, MyTween::kBodyLift, 0}; }
  PooledRef ref;
  bool lost = false;
};

// The chase shared by the bullets: straight toward the aim at `speed`, pointing at it.
engine::Task Chase(Ref<GameObject> bullet, Chased target, int speed, MyTween::Callback cb) {
  for (;;) {
    if (!Alive(bullet)) co_return;
    // Leaves the loop instead of the task, so the projectile still gets its effect and goes back
    // to the pool.
    if (!target.There()) break;
    Transform& t = bullet->transform();
    Vec3 aim = target.Aim();
    // Tested before moving as well, for a bullet that starts within reach of its aim.
    if (Arrived(t.position(), aim)) break;
    Vec3 p = MoveTowards(t.position(), aim, static_cast<float>(speed) * Dt());
    t.setRotation(Heading(aim - p));
    t.setPosition(p);
    if (Arrived(p, aim)) break;
    co_await engine::NextFrame();
  }
  if (!Alive(bullet)) co_return;
  // The target is asked again, so the callback can't run for one that has gone.
  if (target.There() && cb) cb();
  Finish(bullet.get());
}

engine::Task Follow(Ref<GameObject> bullet, Chased target, int speed, Vec3 startDir, MyTween::Callback cb) {
  float heading = Heading(startDir);
  bullet->transform().setRotation(heading);
  // Seconds of steering from the start direction before the straight chase takes over.
  float steer = 0.1f;
  while (steer > 0) {
    if (!Alive(bullet)) co_return;
    if (!target.There()) break;
    float dt = Dt();
    steer -= dt;
    Transform& t = bullet->transform();
    // Turns by dt * 30 of the remaining angle: at dt 0.016 that is 0.48, so a gap of 90 degrees
    // closes by about 43 in one frame.
    heading = TurnToward(heading, Heading(target.Aim() - t.position()), dt * 30);
    t.setRotation(heading);
    t.setPosition(t.position() + Along(heading) * (static_cast<float>(speed) * dt));
    co_await engine::NextFrame();
  }
  // Also reached when the target is lost during steering. Chase then ends at once and does the
  // cleanup.
  co_await Chase(bullet, target, speed, std::move(cb));
}

engine::Task ToPoint(Ref<GameObject> bullet, Vec3 posTarget, MyTween::PointCallback cb) {
  const Vec3 aim = posTarget + Vec3{0, MyTween::kBodyLift, 0};
  for (;;) {
    if (!Alive(bullet)) co_return;
    Transform& t = bullet->transform();
    if (Arrived(t.position(), aim)) break;
    Vec3 p = MoveTowards(t.position(), aim, 12.0f * Dt());
    t.setRotation(Heading(aim - p));
    t.setPosition(p);
    if (Arrived(p, aim)) break;
    co_await engine::NextFrame();
  }
  // The callback gets the requested point, not the lifted aim the bullet flew to.
  if (cb) cb(posTarget);
  Finish(bullet.get());
}

engine::Task Rocket(Ref<GameObject> rocket, Vec3 posTarget, int speed, Vec3 startDir, MyTween::PointCallback cb) {
  const Vec3 aim = posTarget + Vec3{0, MyTween::kRocketLift, 0};
  float heading = Heading(startDir);
  rocket->transform().setRotation(heading);
  // First the seconds left in the curved phase, then the clock of the final approach, which
  // carries on from about zero.
  float t = 1.5f;
  const float s = static_cast<float>(speed);
  while (t > 0) {
    if (!Alive(rocket)) co_return;
    float dt = Dt();
    t -= dt;
    Transform& tr = rocket->transform();
    heading = TurnToward(heading, Heading(aim - tr.position()), dt * 3);
    tr.setRotation(heading);
    // The rocket flies along its own heading and slows as t runs out: a speed of 20 starts near 15
    // units a second and reaches the floor of 3 at t = 0.3.
    tr.setPosition(tr.position() + Along(heading) * (std::clamp(t * s * 0.5f, 3.0f, 24.0f) * dt));
    co_await engine::NextFrame();
  }
  for (;;) {
    if (!Alive(rocket)) co_return;
    Transform& tr = rocket->transform();
    if (Arrived(tr.position(), aim)) break;
    float dt = Dt();
    t += dt;
    // Now it goes straight for the aim and gathers pace: a speed of 20 stays at 3 units a second
    // until t = 0.15 and tops out at 24 from t = 1.2. The heading turns for looks only, so the
    // approach can't circle the aim.
    Vec3 p = MoveTowards(tr.position(), aim, std::clamp(t * s, 3.0f, 24.0f) * dt);
    tr.setPosition(p);
    heading = TurnToward(heading, Heading(aim - p), dt * 5);
    tr.setRotation(heading);
    if (Arrived(p, aim)) break;
    co_await engine::NextFrame();
  }
  if (cb) cb(posTarget);
  Finish(rocket.get());
}

// The name is taken by value because the task outlives the call, and a reference to the caller's
// string could dangle after the first wait.
engine::Task Burst(std::string nameBullet, Ref<GameObject> player, Chased target, int speed, MyTween::Callback cb) {
  for (int k = 0; k < 8; ++k) {
    if (k > 0) co_await engine::WaitSeconds(0.1f);
    if (!player) co_return;
    SpawnPool* fx = PoolOf(PoolName::FxPool);
    if (!fx) co_return;
    // Read for every shot, so a character that turns during the burst fires the rest to its new
    // side.
    float side = MyTween::FacesRight(player->transform()) ? 1.0f : -1.0f;
    Transform* b = fx->Spawn(nameBullet, player->transform().position() + Vec3{side * 1.1f, 0.45f, 0}, 0);
    if (!b) continue;
    // Every bullet is a task of its own with a copy of the target and the callback, so cb can run
    // up to eight times per burst. The shots leave 0.1 s apart, the last after 0.7 s.
    engine::Tasks::Start(Follow(b->gameObject(), target, speed, {side, 0.1f, 0}, cb), MyTween::Instance());
  }
}

}  // namespace

void MyTween::Run(engine::Task task) {
  MyTween* host = Instance();
  engine::Tasks::Start(std::move(task), host);
}

void MyTween::DelayCallBack(float timeDur, Callback onComplete) {
  engine::Tweens::DelayedCall(timeDur, std::move(onComplete)).SetTarget(Instance());
}

void MyTween::BulletFollow(Transform* tf, Transform* bossTarget, int speed, Vec3 startDir, const std::string& nameSound,
                           Callback cb) {
  if (!tf) return;
  // Comes after the null check, so there is no launch sound without a projectile.
  PlayStart(nameSound);
  Run(Follow(tf->gameObject(), Chased(bossTarget), speed, startDir, std::move(cb)));
}

void MyTween::BulletMove(Transform* tf, Transform* bossTarget, int speed, const std::string& nameSound, Callback cb) {
  if (!tf) return;
  PlayStart(nameSound);
  Run(Chase(tf->gameObject(), Chased(bossTarget), speed, std::move(cb)));
}

void MyTween::BulletMove(Transform* tf, Vec3 posTarget, PointCallback cb) {
  if (!tf) return;
  Run(ToPoint(tf->gameObject(), posTarget, std::move(cb)));
}

void MyTween::Move(Transform& tf, Vec3 posTarget, float moveTime, Callback cb) {
  engine::Tweens::Move(tf, posTarget, moveTime).SetEase(engine::Ease::Linear).OnComplete(std::move(cb));
}

void MyTween::LocalMove(Transform& tf, Vec3 posTarget, float moveTime, Callback cb) {
  engine::Tweens::LocalMove(tf, posTarget, moveTime).SetEase(engine::Ease::Linear).OnComplete(std::move(cb));
}

void MyTween::ShowObject(Transform& tf) {
  // This is the size the object ends at, so call it while the object has its full scale. A call
  // during a running pop-in would take the shrunken size for the final one.
  const Vec3 scale = tf.localScale();
  Transform* t = &tf;
  tf.setLocalScale({0, 0, 0});
  // Grows to its size in a fifth of a second, then shivers a little before it settles.
  engine::Tweens::Scale(tf, scale, 0.2f).SetEase(engine::Ease::Linear).OnComplete([t, scale] {
    // The tweened number is ignored and merely times the shiver. Offsets are taken from the stored
    // scale, so they don't build up.
    auto shiver = [t, scale](float) {
      t->setLocalScale(
          {scale.x + engine::Random::Range(-0.12f, 0.12f), scale.y + engine::Random::Range(-0.12f, 0.12f), scale.z});
    };
    engine::Tweens::To([] { return 0.0f; }, shiver, 1.0f, 0.18f)
        .SetTarget(t->gameObject())
        .OnComplete([t, scale] { t->setLocalScale(scale); });
  });
}

void MyTween::PushUp(Transform& tf, float upTime, bool state, BoolCallback cb) {
  // Both halves work from this stored position, so the landing height is exact: a start at y = 5
  // rises to 7 and comes back to 5. Other moves of the object are overwritten meanwhile.
  const Vec3 start = tf.position();
  Transform* t = &tf;
  // Two units up, slowing to the top, then down in a fifth of a second, speeding up;
  // the tweens run on a fraction (0 to 1), so the heights are the curve's own.
  engine::Tweens::To([] { return 0.0f; }, [t, start](float f) { t->setPosition({start.x, start.y + 2 * f, start.z}); },
                     1.0f, upTime)
      .SetEase(engine::Ease::OutQuad)
      .SetTarget(tf.gameObject())
      .OnComplete([t, start, state, cb = std::move(cb)] {
        engine::Tweens::To([] { return 0.0f; },
                           [t, start](float f) { t->setPosition({start.x, start.y + 2 - 2 * f, start.z}); }, 1.0f, 0.2f)
            .SetEase(engine::Ease::InQuad)
            .SetTarget(t->gameObject())
            .OnComplete([state, cb] {
              // Runs after the landing, and state is passed through untouched.
              if (cb) cb(state);
            });
      });
}

void MyTween::GatlingGun(const std::string& nameBullet, Transform* player, Transform* bossTarget, int speed, Callback cb) {
  if (!player) return;
  Run(Burst(nameBullet, player->gameObject(), Chased(bossTarget), speed, std::move(cb)));
}

void MyTween::RocketMove(Transform* tf, Vec3 posTarget, int speed, Vec3 startDir, PointCallback cb) {
  if (!tf) return;
  Run(Rocket(tf->gameObject(), posTarget, speed, startDir, std::move(cb)));
}
