#pragma once
#include <functional>
#include <string>

#include "foundation/data/GameEnum.h"

// The player's lasting currencies and level counters, read from and written to the
// preferences on every call. Main thread only.
class GameRes {
 public:
  using AddResCallback = std::function<void(int current, int next)>;

  // A missing key reads as 0; a non-zero default is stored and returned instead. A
  // balance stored as a float or as text is read (with one warning); one holding no
  // number reads as 0 and is never overwritten (AddRes then returns false).
  static int getRes(RES_type type, int defaultva = 0);
  // Whether adding `value` (negative to spend) keeps the balance at 0 or above.
  static bool isAddRes(RES_type type, int value);
  // Adds `value` to the balance. A spend beyond the balance is refused: the balance
  // stays as it was and the result is false. A sum past the 32-bit range is stored as
  // the largest balance. With a delay the callback gets the balance before and after.
  static bool AddRes(RES_type type, int value, const std::string& desUpdate = "", bool isLog = false,
                     float delayTime = 0, const AddResCallback& cbAddRes = nullptr);

  static int GetLevel(Level_type lvType);
  static void SetLevel(Level_type lvType, int lv);
  // Raises the common counter, then (unless Common) the type's own counter.
  static void IncreaseLevel(Level_type lvType);
  static int LevelCommon();
  // Forgets the cached common counter, for a store that was cleared or reopened.
  static void ClearCache() { lvCommon = -1; }

  // How progress made while the store was held elsewhere meets the stored one:
  // balances, levels, booster stocks, unlocked skins, the ad-free purchase and the
  // session and ad counters keep the larger value; every other key keeps the stored one.
  static void InstallMergeRule();

  static std::string ResKey(RES_type type);
  static std::string LevelKey(Level_type lvType);

  static constexpr int kMissing = -100000234;

 private:
  static inline int lvCommon = -1;
};
