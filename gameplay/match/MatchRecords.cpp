/*
 * Forwards the match's record reads and writes to the stores that own them. Nothing is cached
 * here, so each read asks the store again and each write goes straight through. Rules about valid
 * levels, ids or keys are therefore the stores' own.
 */
#include "gameplay/match/MatchRecords.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "sdk/config/DataSdkManager.h"

namespace records {

int GetLevel(Level_type type) { return GameRes::GetLevel(type); }
void IncreaseLevel(Level_type type) { GameRes::IncreaseLevel(type); }
void SetLevel(Level_type type, int level) { GameRes::SetLevel(type, level); }
// Tickets added through here all carry the same source label, so a grant for another reason needs
// its own call to AddRes.
void AddTicket(int value) { GameRes::AddRes(RES_type::TICKET, value, "free_ticket_spin"); }

int ChoseSkin() { return static_cast<int>(GameData::GetChoseSkin()); }
bool UpgradeButtonState(int id) { return GameData::GetUpgradeButtonState(id); }
void AddMissionProgress(EMission mission, int value) { GameData::AddMissionProgress(mission, value); }

int GetLoseCount(int level) { return PlayerPrefsUtil::GetLoseCount(level); }
void SetLoseCount(int level, int value) { PlayerPrefsUtil::SetLoseCount(level, value); }
int CountWinConsecutive() { return PlayerPrefsUtil::CountWinConsecutive(); }
void SetCountWinConsecutive(int value) { PlayerPrefsUtil::SetCountWinConsecutive(value); }

// The caller's fallback is handed on as given, so two callers of one key must agree on it.
int GetInt(const std::string& key, int fallback) { return engine::PlayerPrefs::GetInt(key, fallback); }
void SetInt(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }

bool IsFirstOpen() { return DataSdkManager::IsFirstOpen(); }

}  // namespace records
