/*
 * Small helpers for the boss code that turn a missing controller, effect pool or room into false
 * or null, so callers need to test only one result.
 */
#pragma once
// What the boss's units share: the controller, the match state, effects.
#include <string>

#include "engine/core/math.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"
#include "gameplay/match/GameController.h"

namespace boss_detail {

inline GameController* GC() { return GameController::Instance(); }

// False as well when there is no controller yet.
inline bool InGame() {
  auto* gc = GC();
  return gc && gc->gameState == GameEnum::GameState::InGame;
}

inline engine::Transform* SpawnFx(const std::string& name, engine::Vec3 at) {
  auto* fx = PoolOf(PoolName::FxPool);
  return fx ? fx->Spawn(name, at, 0) : nullptr;
}

inline bool HasRoom(const BaseCharacter* c) { return c && c->homeCtr; }

}  // namespace boss_detail
