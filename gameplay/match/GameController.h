#pragma once
#include <vector>

#include "foundation/data/GameEnum.h"
#include "foundation/framework/BaseUpdate.h"
#include "foundation/framework/Singleton.h"

// The match controller. This is the part the foundation needs: the game state and the
// per-frame update list that every BaseUpdate joins while enabled.
class GameController : public Singleton<GameController> {
 public:
  GameEnum::GameState gameState = GameEnum::GameState::Menu;
  GameEnum::GameMode gameMode = GameEnum::GameMode::Survivor;
  // Enabled match objects in the order they were enabled.
  std::vector<BaseUpdate*> listUpdate;
  // The boss ids of the current match, in order of appearance.
  std::vector<int> listIDBoss;

  void Update() override;
  bool IsStepping() const { return stepping_; }

 private:
  bool stepping_ = false;
};
