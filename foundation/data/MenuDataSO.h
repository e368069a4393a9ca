#pragma once
// The menus' tables: boosters, the daily gift, skins, the spin wheel, the skill tree.
#include <string>
#include <vector>

#include "foundation/data/GameEnum.h"

struct BoostItem {
  EBoostItem boostItem = EBoostItem::BurnBosses;
  int price = 0;            // gems
  std::string description;  // localization key
  std::string iconBooster;
  std::string bgBooster;
};

class BoostItemSO {
 public:
  std::vector<BoostItem> listBoostItem;  // one row per EBoostItem, in enum order
};

struct DailyGiftData {
  RES_type resType = RES_type::GEM;  // SKIN marks a skin gift
  int rewardValue = 0;
  ESkinType skinType = ESkinType::Default;
};

struct DailyGift {
  std::vector<DailyGiftData> dailyGiftData;
};

class DailyGiftSO {
 public:
  std::vector<DailyGift> dailyGift;  // day 1 first
};

struct Skin {
  ESkinType _skinType = ESkinType::Default;
  std::string _sprite;
  std::string _name;
  std::string _description;  // localization key
  int _price = 0;             // gems
};

class SkinSO {
 public:
  std::vector<Skin> listSkin;  // one row per ESkinType, in enum order

  // The name of the first row of that type; "" when no row has it.
  std::string GetSkinName(ESkinType skinType) const;
};

struct Reward {
  ESpinReward spinReward = ESpinReward::Energy;
  int rewardNumber = 0;
  std::string sprite;
};

class SpinRewardSO {
 public:
  std::vector<Reward> listReward;  // wheel order
};

struct UpgradeTree {
  EUpgradeType upgradeType = EUpgradeType::doorHealthRate;
  int ID = 0;  // 1-based node id
  float upgradeStat = 0;
  std::string description;  // localization key
  int price = 0;            // gems
  int requireLevel = 0;     // Survivor level that opens the node
};

class UpgradeSO {
 public:
  std::vector<UpgradeTree> listUpgrade;  // row i is node i + 1
};
