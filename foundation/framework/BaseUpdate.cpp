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
  // The match loop walks the list by index and reads its count before every call, so
  // erasing here is safe while it runs: the next object moves up and waits a frame.
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}
