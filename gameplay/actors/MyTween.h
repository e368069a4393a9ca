#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "foundation/framework/Singleton.h"

// The match's motions: bullets, rockets, timed moves, the pop-in of an object and the
// knock-up of a boss, all on the scaled frame time, so every motion pauses with the
// game. Delays and the motions with a set length are tweens bound to what they move;
// the flights, which chase their aim at a speed, run as tasks on this object.
// Projectiles are FxPool instances: the flight hands them back to the pool at its end.
class MyTween : public Singleton<MyTween> {
 public:
  using Callback = std::function<void()>;
  using PointCallback = std::function<void(engine::Vec3)>;
  using BoolCallback = std::function<void(bool)>;

  // Within this distance of its aim point a projectile has arrived.
  static constexpr float kArriveSqr = 0.0144f;
  // Bullets aim at a boss's body, this far above its feet; rockets a little lower.
  static constexpr float kBodyLift = 1.2f;
  static constexpr float kRocketLift = 0.5f;

  static void DelayCallBack(float timeDur, Callback onComplete);
  // Homing: steers from startDir for 0.1 s, then chases the target.
  static void BulletFollow(engine::Transform* tf, engine::Transform* bossTarget, int speed, engine::Vec3 startDir,
                           const std::string& nameSound, Callback cb);
  // Straight chase of a target; cb runs on arrival while the target is still there.
  static void BulletMove(engine::Transform* tf, engine::Transform* bossTarget, int speed, const std::string& nameSound,
                         Callback cb);
  // To a fixed point (its body height) at 12 units/s; cb gets the point itself.
  static void BulletMove(engine::Transform* tf, engine::Vec3 posTarget, PointCallback cb);
  static void Move(engine::Transform& tf, engine::Vec3 posTarget, float moveTime, Callback cb = {});
  static void LocalMove(engine::Transform& tf, engine::Vec3 posTarget, float moveTime, Callback cb = {});
  static void ShowObject(engine::Transform& tf);
  static void PushUp(engine::Transform& tf, float upTime, bool state, BoolCallback cb);
  static void GatlingGun(const std::string& nameBullet, engine::Transform* player, engine::Transform* bossTarget,
                         int speed, Callback cb);
  static void RocketMove(engine::Transform* tf, engine::Vec3 posTarget, int speed, engine::Vec3 startDir,
                         PointCallback cb);

  // Whether a character faces right (its own mirroring, not a z turn).
  static bool FacesRight(const engine::Transform& t) { return t.localScale().x >= 0; }

 private:
  static void Run(engine::Task task);
};
