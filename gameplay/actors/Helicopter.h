#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

// The end-of-level airstrike: crosses the screen over the first boss and fires a
// salvo of rockets around it. Pure show: the bosses are removed by the match.
class Helicopter : public engine::Component {
 public:
  static constexpr float kSpeed = 5;
  static constexpr float kSalvoDelay = 2;
  static constexpr float kRocketGap = 0.2f;
  static constexpr int kRockets = 8;
  static constexpr float kSpread = 3;

  void Action(engine::Vec3 posBoss);
  // One rocket's explosion; it hurts nothing.
  void TakeDamage(engine::Vec3 posTarget);

 private:
  engine::Task Fly(engine::Vec3 posBoss);
  engine::Task Salvo(engine::Vec3 posBoss);
};
