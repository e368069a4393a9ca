#pragma once
#include <string>

// Settings, first-run and tutorial flags, daily-gift bookkeeping, win and lose counters
// and saved lists, each read from the preferences with a fixed default on every get
// and written on every set. A property `X` is the pair `X()` / `SetX(value)` (the
// setter's name upper-cases the first letter: `currentDayGift()` / `SetCurrentDayGift`).
class PlayerPrefsUtil {
 public:
  // "SoundSetting": 1 = sound effects on.
  static int SoundSetting();
  static void SetSoundSetting(int value);
  // "BgMusicSetting": 1 = music on.
  static int BgMusicSetting();
  static void SetBgMusicSetting(int value);
  // "language_chosen": index into the language code table.
  static int LanguageChosen();
  static void SetLanguageChosen(int value);
  // "is_first_open": 1 until the main menu has shown once.
  static int IsFirstOpen();
  static void SetIsFirstOpen(int value);
  // "is_first_game": 1 until the first match has loaded.
  static int IsFirstGame();
  static void SetIsFirstGame(int value);
  // "count_win_consecutive": Survivor wins in a row.
  static int CountWinConsecutive();
  static void SetCountWinConsecutive(int value);
  // "lose_count_{level}": losses at that level since its last win.
  static int GetLoseCount(int level);
  static void SetLoseCount(int level, int value);
  // "current_day_gift": next daily-gift day 1..7; 8 = all claimed.
  static int currentDayGift();
  static void SetCurrentDayGift(int value);
  // "yesterday": date text of the last daily-gift claim.
  static std::string Yesterday();
  static void SetYesterday(const std::string& value);
  // "over_day": 1 while a new day has come since the last claim.
  static int IsOverDay();
  static void SetIsOverDay(int value);
  // "is_check_daily_if_lose": 1 until the lose screen's daily offer ran.
  static int IsCheckDailyIfLose();
  static void SetIsCheckDailyIfLose(int value);
  // "cf_show_daily_if_first": offer the daily gift on the very first open (a setting).
  static int CfShowDailyIfFirst();
  static void SetCfShowDailyIfFirst(int value);
  // Tutorial flags: 1 once the step is done.
  static int CheckDoneTut();
  static void SetCheckDoneTut(int value);
  static int CheckTutMain();
  static void SetCheckTutMain(int value);
  static int CheckTutBuildSolar();
  static void SetCheckTutBuildSolar(int value);
  static int CheckTutBuildRepair();
  static void SetCheckTutBuildRepair(int value);
  static int CheckTutBuildBTS();
  static void SetCheckTutBuildBTS(int value);
  static int CheckTutRepair();
  static void SetCheckTutRepair(int value);
  static int CheckTutShield();
  static void SetCheckTutShield(int value);
  static int CheckFirstRepair();
  static void SetCheckFirstRepair(int value);
  static int FreeSkin();
  static void SetFreeSkin(int value);
  // "MissionData": the saved mission list as JSON.
  static std::string MissionData();
  static void SetMissionData(const std::string& value);
  static int SkilltreeLose();
  static void SetSkilltreeLose(int value);
  // "count_skill_tree": skill-tree nodes bought.
  static int CountSkillTree();
  static void SetCountSkillTree(int value);
};
