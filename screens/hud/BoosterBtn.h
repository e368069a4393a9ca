#pragma once
#include "engine/core/event.h"

// The static events of the in-match booster buttons that bosses listen to. The
// buttons themselves (stock, cool-down, refill) come with the HUD.
class BurnBtn {
 public:
  static inline engine::Event<> BurnBoss;
};

class StunBtn {
 public:
  static inline engine::Event<> StunBoss;
};
