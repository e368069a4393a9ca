#pragma once
#include <string>

#include "foundation/data/GameEnum.h"

// The player's records that the match reads and writes, through the foundation's
// stores (GameRes, GameData, PlayerPrefsUtil) and the SDK's first-open flag.
namespace records {

int GetLevel(Level_type type);   // GameRes
void IncreaseLevel(Level_type type);
void SetLevel(Level_type type, int level);
void AddTicket(int value);       // GameRes

int ChoseSkin();                       // GameData::GetChoseSkin
bool UpgradeButtonState(int id);
void AddMissionProgress(EMission mission, int value);

int GetLoseCount(int level);
void SetLoseCount(int level, int value);
int CountWinConsecutive();
void SetCountWinConsecutive(int value);

// Plain int keys ("check_done_tut", "the_first_lose", "is_first_game", ...).
int GetInt(const std::string& key, int fallback = 0);
void SetInt(const std::string& key, int value);

bool IsFirstOpen();

}  // namespace records
