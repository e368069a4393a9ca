#pragma once
#include <memory>

#include "foundation/data/DataCharacterSO.h"
#include "foundation/data/DataItemSO.h"
#include "foundation/data/LevelDataSO.h"

// The designer tables the match reads, and a way to a level's row.
namespace match_data {

struct Tables {
  std::shared_ptr<const BossLevelStatSO> bossLevelStatSO;
  std::shared_ptr<DataItemSO> dataItem;
  std::shared_ptr<DataCharacterSO> dataCharacter;
  std::shared_ptr<const AvatarBossSO> avatarBoss;
  std::shared_ptr<LevelDataSO> levelData;
};

// The run's tables from the data layer. A broken table throws engine::DataError, as it
// does at boot: no stand-in tables serve in its place.
Tables Load();

// The row of a level number: rows wrap past the last one, and no level number (0 or
// negative included) gives a negative index. Null without rows.
const LevelInfo* LevelRow(const LevelDataSO* data, int level);

}  // namespace match_data
