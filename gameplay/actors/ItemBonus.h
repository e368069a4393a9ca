#pragma once
#include "engine/core/math.h"
#include "foundation/framework/BaseUpdate.h"

// The flying bonus box: on screen for at most 15 s.
class ItemBonus : public BaseUpdate {
 public:
  float timeDespawn = 15;
  void OnEnable() override;
  void UpdateAction() override;
};

// The end-of-level airstrike's helicopter.
class Helicopter : public engine::Component {
 public:
  engine::Vec3 target{};
  int actions = 0;
  void Action(engine::Vec3 posBoss) {
    target = posBoss;
    ++actions;
  }
};
