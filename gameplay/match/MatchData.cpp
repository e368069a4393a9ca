#include "gameplay/match/MatchData.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "foundation/data/DataManager.h"

namespace match_data {
namespace {

// Just enough for a match to run: one level per item kind, one level row, one boss row.
std::shared_ptr<DataItemSO> ItemsFallback() {
  auto data = std::make_shared<DataItemSO>();
  const int n = EnumCount<GameEnum::TileState>();
  for (int i = 0; i < n; ++i) {
    ItemStat s;
    s.tileState = static_cast<GameEnum::TileState>(i);
    s.icons = {EnumName(s.tileState)};
    s.value = {0, 0};
    data->itemsStat.push_back(std::move(s));
  }
  return data;
}

}  // namespace

Tables Load() {
  try {
    const GameAssets& a = DataManager::LoadAll();
    return {a.bossLevelStatSO, a.dataItem, a.dataCharacter, a.avatarBoss, a.levelData};
  } catch (const engine::DataError& e) {
    engine::Log::Error("match data: the designer tables could not be loaded ({}); a minimal set serves",
                       e.what());
  }
  Tables t;
  t.dataItem = ItemsFallback();
  t.levelData = std::make_shared<LevelDataSO>();
  t.levelData->listLevel.push_back(LevelInfo{195, {1}, 3, 0});
  t.bossLevelStatSO = std::make_shared<BossLevelStatSO>();
  t.bossLevelStatSO->listBossLevelStat.push_back(BossStat{1, 1000, 60, 1, 10});
  t.dataCharacter = std::make_shared<DataCharacterSO>();
  t.avatarBoss = std::make_shared<AvatarBossSO>();
  return t;
}

const LevelInfo* LevelRow(const LevelDataSO* data, int level) {
  if (!data || data->listLevel.empty()) return nullptr;
  const int n = static_cast<int>(data->listLevel.size());
  return &data->listLevel[static_cast<size_t>(((level - 1) % n + n) % n)];
}

}  // namespace match_data
