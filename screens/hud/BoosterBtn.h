#pragma once
#include "engine/core/event.h"
#include "gameplay/actors/BoosterEvents.h"

// The static events of the in-match booster buttons that bosses listen to. The
// buttons themselves (stock, cool-down, refill) come with the HUD.
class BurnBtn {
 public:
  static inline engine::Event<>& BurnBoss = BoosterEvents::burnBosses;
};

class StunBtn {
 public:
  static inline engine::Event<>& StunBoss = BoosterEvents::stunBosses;
};
