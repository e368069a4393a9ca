#pragma once
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "foundation/framework/Singleton.h"

// The coin burst of a mission claim: coins scatter from the reward's label, fly to the
// top bar's gems, and the gem counter's effect plays as they arrive. Child 0 of its
// object is the coin template, child 1 the template of a burst's group.
class MoneyFx : public Singleton<MoneyFx> {
 public:
  static constexpr int kCoins = 7;
  static constexpr float kGroupLife = 4;
  static constexpr float kArrival = 1;

  // Where the coins fly (the top bar's gems); asked of the menu while unset, and the
  // coins stay put while the menu has none.
  engine::Transform* endPos = nullptr;
  float moveTime = 0.35f;
  // Of the scatter, in the units of this object's rectangle.
  float maxDistance = 0.35f;
  float moveUpDelayTime = 1;
  engine::Ease easeMove = engine::Ease::InOutCubic;

  // A burst at a world position; returns its group (destroyed after a while).
  engine::GameObject* PlayFx3(engine::Vec3 position);
};
