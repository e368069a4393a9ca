/*
 * Copies the shared pointers of five designer tables out of the loaded assets, and turns a level
 * number into a row of the level table.
 */
#include "gameplay/match/MatchData.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "foundation/data/DataManager.h"

namespace match_data {

Tables Load() {
  const GameAssets& a = DataManager::LoadAll();
  return {a.bossLevelStatSO, a.dataItem, a.dataCharacter, a.avatarBoss, a.levelData};
}

const LevelInfo* LevelRow(const LevelDataSO* data, int level) {
  if (!data || data->listLevel.empty()) return nullptr;
  const int n = static_cast<int>(data->listLevel.size());
  // With 10 rows, level 1 gives row 0, level 11 gives row 0 again, and level 0 gives (-1 + 10) %
  // 10 = 9.
  return &data->listLevel[static_cast<size_t>(((level - 1) % n + n) % n)];
}

}  // namespace match_data
