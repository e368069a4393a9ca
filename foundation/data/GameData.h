#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/data/GameEnum.h"

struct Skin;

// Booster stocks, skins, skill-tree nodes, ticket missions, the rating prompt's
// counters and the energy timer, over the preferences. Main thread only.
// Properties are getter/setter pairs: `ShowRateCount()` / `SetShowRateCount(int)`.
class GameData {
 public:
  static constexpr int ShowRateMax = 2;

  static int GetBoosterItemNumber(EBoostItem item);
  static void SetBoosteItemNumber(EBoostItem item, int value);
  // Stock + value, held within the 32-bit range.
  static void AddBoostItemNumber(EBoostItem item, int value);

  // Default is always owned and never stored.
  static bool GetCurrentSkinUnlockState(ESkinType skin);
  static void SetCurrentSkinUnlockState(ESkinType skin, bool unlockState);
  // The rows of PopupManager's skin table not yet owned, in table order.
  static std::vector<Skin> GetLockSkinList();

  // Stored by name; a missing or unknown name reads as Default.
  static void SetCurrentSkinType(ESkinType skin);
  static ESkinType GetCurrentSkinType();
  static void SetChoseSkin(ESkinType skin);
  static ESkinType GetChoseSkin();

  static void SetUpgradeButtonState(int id);
  static bool GetUpgradeButtonState(int id);

  static int GetMissionRequirement(EMission mission);
  static int GetMissionProgress(EMission mission);
  // Both cap the progress at the mission's requirement.
  static void AddMissionProgress(EMission mission, int value);
  static void SetMissionProgress(EMission mission, int value);

  static int ShowRateCount();
  static void SetShowRateCount(int value);
  static int ShowRateLevel();
  static void SetShowRateLevel(int value);

  static float GetGenTimeLeft();
  static void SetGenTimeLeft(float value);
  // Unix seconds of the last save of the energy timer; -1 = never saved. Stored as an
  // int while it fits (every save before 2038 reads as it always did), as text beyond,
  // so any year from 0001 to 9999 keeps.
  static int64_t GetLastOnlineTime();
  static void SetLastOnlineTime(int64_t value);
};
