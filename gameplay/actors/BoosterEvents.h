#pragma once
#include "engine/core/event.h"

// What the in-match booster buttons tell the bosses and the guns. The buttons sit in the HUD above
// the match and raise these; they show them under their own names.
struct BoosterEvents {
  static inline engine::Event<> burnBosses;
  static inline engine::Event<> stunBosses;
  // The x2 weapon-speed booster; every gun listens.
  static inline engine::Event<> x2GunSpeed;
};
