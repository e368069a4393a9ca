#pragma once
#include "foundation/framework/Singleton.h"

class DailyGiftSO;
class SkinSO;
class SpinRewardSO;
class UpgradeSO;
class BoostItemSO;

// Opens and closes popups by type and holds the menus' shared data assets.
// (The popup stack itself is built with the UI toolkit.)
class PopupManager : public MonoSingleton<PopupManager> {
 public:
  DailyGiftSO* dailyGiftDataSO = nullptr;
  SkinSO* skinDataSO = nullptr;
  SpinRewardSO* spinRewardSO = nullptr;
  UpgradeSO* upgradeSO = nullptr;
  BoostItemSO* boostItemSO = nullptr;
};
