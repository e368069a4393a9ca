#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "foundation/data/GameEnum.h"

// One Survivor level ("night"); rows are looked up by level number - 1.
struct LevelInfo {
  int timeRequire = 0;     // match length, seconds
  std::vector<int> idBoss;  // boss ids in order of appearance
  int numMaxLose = 0;      // losses after which the level turns easier
  int mapID = 0;
};

// The level table, read-only once loaded.
class LevelDataSO {
 public:
  std::vector<LevelInfo> listLevel;
};

// What a run writes beside the level table: the last boss list drawn.
class LevelDataState {
 public:
  std::vector<int> list;

  // The boss list of the non-Survivor modes: one to four ids from 1 to 6; a fourth
  // entry repeats one of the first three. Kept in `list` and returned.
  std::vector<int> RandIDBoss();
};

// One boss level; a boss of level L uses row L - 1.
struct BossStat {
  int currentLevel = 1;
  float maxHealth = 0;
  float attackDamage = 0;
  float attackSpeed = 0;
  int upgradeRequiredHit = 0;  // landed hits before the next level
};

class BossLevelStatSO {
 public:
  std::vector<BossStat> listBossLevelStat;
};

// Boss avatars of the level book, by boss id - 1.
class AvatarBossSO {
 public:
  std::vector<std::string> ImageBoss;
  std::vector<std::string> ImageBossLock;

  // "" for an id outside the table.
  std::string GetImageBoss(int id) const;
  std::string GetImageBossLock(int id) const;
};

struct Boss {
  EBossType _bossType = EBossType::boss1;
  EBossSkill _bossSkill = EBossSkill::StunAllWeapon;
};

class BossTypeSO : public engine::Component {};
