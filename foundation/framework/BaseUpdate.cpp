#include "foundation/framework/BaseUpdate.h"

#include <algorithm>

#include "gameplay/match/GameController.h"

void BaseUpdate::OnEnable() {
  if (auto* gc = GameController::Instance()) gc->listUpdate.push_back(this);
}

void BaseUpdate::OnDisable() {
  // During a scene teardown the controller may already be gone: nothing to leave.
  auto* gc = GameController::Instance();
  if (!gc) return;
  auto& list = gc->listUpdate;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // The match loop may be walking the list: leave a hole that it compacts afterwards.
  if (gc->IsStepping()) {
    *it = nullptr;
  } else {
    list.erase(it);
  }
}
