/*
 * Maps each setting, flag and counter to one preferences key, with a getter that supplies the
 * default and a setter that writes the value through. Nothing is cached or range-checked here, so
 * callers see the latest stored value and must keep it in range themselves. Getter and setter
 * repeat the key as separate literals: both have to change together, and a renamed key makes
 * existing saves read as the default.
 */
#include "foundation/data/PlayerPrefsUtil.h"

#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

// The default of 1 leaves sound on until a choice has been stored; music below works the same way.
int PlayerPrefsUtil::SoundSetting() { return PlayerPrefs::GetInt("SoundSetting", 1); }
void PlayerPrefsUtil::SetSoundSetting(int value) { PlayerPrefs::SetInt("SoundSetting", value); }

int PlayerPrefsUtil::BgMusicSetting() { return PlayerPrefs::GetInt("BgMusicSetting", 1); }
void PlayerPrefsUtil::SetBgMusicSetting(int value) { PlayerPrefs::SetInt("BgMusicSetting", value); }

// Defaults to index 0, the first entry of the code table. The index is not checked against the
// table's size, and reordering that table would change what a stored choice means.
int PlayerPrefsUtil::LanguageChosen() { return PlayerPrefs::GetInt("language_chosen", 0); }
void PlayerPrefsUtil::SetLanguageChosen(int value) { PlayerPrefs::SetInt("language_chosen", value); }

// This flag and IsFirstGame count down from 1 to 0, opposite to the tutorial flags. The default
// has to be 1, or a new player would be taken for a returning one.
int PlayerPrefsUtil::IsFirstOpen() { return PlayerPrefs::GetInt("is_first_open", 1); }
void PlayerPrefsUtil::SetIsFirstOpen(int value) { PlayerPrefs::SetInt("is_first_open", value); }

int PlayerPrefsUtil::IsFirstGame() { return PlayerPrefs::GetInt("is_first_game", 1); }
void PlayerPrefsUtil::SetIsFirstGame(int value) { PlayerPrefs::SetInt("is_first_game", value); }

// Only stores the number; adding a win or resetting the streak means a get followed by a set in
// the caller.
int PlayerPrefsUtil::CountWinConsecutive() { return PlayerPrefs::GetInt("count_win_consecutive", 0); }
void PlayerPrefsUtil::SetCountWinConsecutive(int value) { PlayerPrefs::SetInt("count_win_consecutive", value); }

// Starts at 1 because days are numbered from 1. The setter does not stop at 8, so the caller has
// to.
int PlayerPrefsUtil::currentDayGift() { return PlayerPrefs::GetInt("current_day_gift", 1); }
void PlayerPrefsUtil::SetCurrentDayGift(int value) { PlayerPrefs::SetInt("current_day_gift", value); }

std::string PlayerPrefsUtil::Yesterday() { return PlayerPrefs::GetString("yesterday", ""); }
void PlayerPrefsUtil::SetYesterday(const std::string& value) { PlayerPrefs::SetString("yesterday", value); }

// The key lacks the "is" of the method name. With the default of 1, a player who has no stored
// value counts as having a new day.
int PlayerPrefsUtil::IsOverDay() { return PlayerPrefs::GetInt("over_day", 1); }
void PlayerPrefsUtil::SetIsOverDay(int value) { PlayerPrefs::SetInt("over_day", value); }

// Starts at 1, so the offer is still due when nothing has been stored.
int PlayerPrefsUtil::IsCheckDailyIfLose() { return PlayerPrefs::GetInt("is_check_daily_if_lose", 1); }
void PlayerPrefsUtil::SetIsCheckDailyIfLose(int value) { PlayerPrefs::SetInt("is_check_daily_if_lose", value); }

// With no stored value this reads 1, which turns the offer on.
int PlayerPrefsUtil::CfShowDailyIfFirst() { return PlayerPrefs::GetInt("cf_show_daily_if_first", 1); }
void PlayerPrefsUtil::SetCfShowDailyIfFirst(int value) { PlayerPrefs::SetInt("cf_show_daily_if_first", value); }

// From here through CheckFirstRepair the default is 0, so a step without a stored value counts as
// not done. Each flag has its own key, and setting one does not touch the others.
int PlayerPrefsUtil::CheckDoneTut() { return PlayerPrefs::GetInt("check_done_tut", 0); }
void PlayerPrefsUtil::SetCheckDoneTut(int value) { PlayerPrefs::SetInt("check_done_tut", value); }

int PlayerPrefsUtil::CheckTutMain() { return PlayerPrefs::GetInt("check_tut_main", 0); }
void PlayerPrefsUtil::SetCheckTutMain(int value) { PlayerPrefs::SetInt("check_tut_main", value); }

int PlayerPrefsUtil::CheckTutBuildSolar() { return PlayerPrefs::GetInt("check_tut_build_solar", 0); }
void PlayerPrefsUtil::SetCheckTutBuildSolar(int value) { PlayerPrefs::SetInt("check_tut_build_solar", value); }

int PlayerPrefsUtil::CheckTutBuildRepair() { return PlayerPrefs::GetInt("check_tut_build_repair", 0); }
void PlayerPrefsUtil::SetCheckTutBuildRepair(int value) { PlayerPrefs::SetInt("check_tut_build_repair", value); }

int PlayerPrefsUtil::CheckTutBuildBTS() { return PlayerPrefs::GetInt("check_tut_build_bts", 0); }
void PlayerPrefsUtil::SetCheckTutBuildBTS(int value) { PlayerPrefs::SetInt("check_tut_build_bts", value); }

int PlayerPrefsUtil::CheckTutRepair() { return PlayerPrefs::GetInt("check_tut_repair", 0); }
void PlayerPrefsUtil::SetCheckTutRepair(int value) { PlayerPrefs::SetInt("check_tut_repair", value); }

int PlayerPrefsUtil::CheckTutShield() { return PlayerPrefs::GetInt("check_tut_shield", 0); }
void PlayerPrefsUtil::SetCheckTutShield(int value) { PlayerPrefs::SetInt("check_tut_shield", value); }

int PlayerPrefsUtil::CheckFirstRepair() { return PlayerPrefs::GetInt("check_first_repair", 0); }
void PlayerPrefsUtil::SetCheckFirstRepair(int value) { PlayerPrefs::SetInt("check_first_repair", value); }

// The stored key is "check_free_skin", not the method's name.
int PlayerPrefsUtil::FreeSkin() { return PlayerPrefs::GetInt("check_free_skin", 0); }
void PlayerPrefsUtil::SetFreeSkin(int value) { PlayerPrefs::SetInt("check_free_skin", value); }

// The text is stored and returned as given; it is not parsed or validated here.
std::string PlayerPrefsUtil::MissionData() { return PlayerPrefs::GetString("MissionData", ""); }
void PlayerPrefsUtil::SetMissionData(const std::string& value) { PlayerPrefs::SetString("MissionData", value); }

int PlayerPrefsUtil::SkilltreeLose() { return PlayerPrefs::GetInt("SkilltreeLose", 0); }
void PlayerPrefsUtil::SetSkilltreeLose(int value) { PlayerPrefs::SetInt("SkilltreeLose", value); }

// Kept apart from the nodes themselves, so code that buys a node has to update this count too.
int PlayerPrefsUtil::CountSkillTree() { return PlayerPrefs::GetInt("count_skill_tree", 0); }
void PlayerPrefsUtil::SetCountSkillTree(int value) { PlayerPrefs::SetInt("count_skill_tree", value); }

// Each level has its own key: level 12 uses "lose_count_12". A level without losses stored reads
// 0, and any int is accepted as a level.
int PlayerPrefsUtil::GetLoseCount(int level) {
  return PlayerPrefs::GetInt("lose_count_" + std::to_string(level), 0);
}
// Must build the key exactly as GetLoseCount does. Writing 0 resets that level alone and leaves
// the other levels' counts in place.
void PlayerPrefsUtil::SetLoseCount(int level, int value) {
  PlayerPrefs::SetInt("lose_count_" + std::to_string(level), value);
}
