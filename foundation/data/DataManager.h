#pragma once
#include <memory>

#include "engine/core/object.h"
#include "foundation/data/DataCharacterSO.h"
#include "foundation/data/DataItemSO.h"
#include "foundation/data/LevelDataSO.h"
#include "foundation/data/MenuDataSO.h"

// The ten designer tables of the game, read-only once loaded. Three carry the match's
// own state beside their rows (the player's build counts, the rivals' drawn skins and
// names, the boss list drawn), and the item rows change at run time in one named
// place only (DataItemSO::RaiseBuildLimit).
struct GameAssets {
  std::shared_ptr<const BossLevelStatSO> bossLevelStatSO;
  std::shared_ptr<DataItemSO> dataItem;
  std::shared_ptr<DataCharacterSO> dataCharacter;
  std::shared_ptr<const AvatarBossSO> avatarBoss;
  std::shared_ptr<LevelDataSO> levelData;
  std::shared_ptr<const DailyGiftSO> dailyGiftDataSO;
  std::shared_ptr<const SkinSO> skinDataSO;
  std::shared_ptr<const SpinRewardSO> spinRewardSO;
  std::shared_ptr<const UpgradeSO> upgradeSO;
  std::shared_ptr<const BoostItemSO> boostItemSO;
};

// Loads the designer tables from assets/data at start and keeps them for the run; a
// scene component holding references to all ten. The match controller and the popup
// manager take their own references from Assets().
class DataManager : public engine::Component, public GameAssets {
 public:
  // Map templates of the match scene (ids 0-10) and boss templates (ids 1-6).
  static constexpr int kMapCount = 11;
  static constexpr int kBossKinds = 6;

  // Takes the run's tables (loading them on first use).
  void Awake() override;

  // Decodes and checks every table under the resources root, as new objects. A broken
  // table throws engine::DataError naming its file and field.
  static GameAssets Load();
  // Loads once per run (throwing as Load does) and keeps the tables alive; later calls
  // return the same tables.
  static const GameAssets& LoadAll();
  static bool IsLoaded();
  static const GameAssets& Assets() { return LoadAll(); }
};
