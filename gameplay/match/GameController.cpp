#include "gameplay/match/GameController.h"

#include <algorithm>

void GameController::Update() {
  if (gameState != GameEnum::GameState::InGame) return;
  stepping_ = true;
  // Objects enabled during the pass join at the end and are first stepped next frame.
  const size_t n = listUpdate.size();
  for (size_t i = 0; i < n; ++i) {
    if (BaseUpdate* u = listUpdate[i]) u->UpdateAction();
  }
  stepping_ = false;
  std::erase(listUpdate, nullptr);
}
