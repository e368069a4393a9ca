/*
 * Keeps the player's small persistent values in PlayerPrefs under keys built here. The methods
 * hold no copy of their own, so each getter reads the preferences again and sees what the last
 * setter wrote. Values that are added up pass through 64-bit arithmetic and are cut to the int
 * range before they are stored. The list of locked skins also needs the PopupManager instance with
 * its skin table.
 */
#include "foundation/data/GameData.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <climits>
#include <cstdint>

#include "engine/prefs/player_prefs.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/framework/PopupManager.h"

using engine::PlayerPrefs;

namespace {

// Keys are built from the enumerator's name, so renaming an enumerator loses what was stored under
// the old one. The prefixes BoostItem_ and SkinState_ are repeated in the merge rule of
// GameRes.cpp and must change together with it.
std::string BoostKey(EBoostItem item) { return "BoostItem_" + EnumName(item); }
std::string SkinKey(ESkinType skin) { return "SkinState_" + EnumName(skin); }
std::string MissionKey(EMission mission) { return "Mission_" + EnumName(mission); }

int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

ESkinType ParseSkin(const std::string& text) { return ParseEnum<ESkinType>(text).value_or(ESkinType::Default); }

}  // namespace

int GameData::GetBoosterItemNumber(EBoostItem item) { return PlayerPrefs::GetInt(BoostKey(item), 0); }

void GameData::SetBoosteItemNumber(EBoostItem item, int value) { PlayerPrefs::SetInt(BoostKey(item), value); }

void GameData::AddBoostItemNumber(EBoostItem item, int value) {
  // Widened before adding, since int overflow is undefined: a stock of INT_MAX plus 1 stays at
  // INT_MAX.
  SetBoosteItemNumber(item, Clamp32(static_cast<int64_t>(GetBoosterItemNumber(item)) + value));
}

bool GameData::GetCurrentSkinUnlockState(ESkinType skin) {
  if (skin == ESkinType::Default) return true;
  return PlayerPrefs::GetInt(SkinKey(skin), 0) != 0;
}

void GameData::SetCurrentSkinUnlockState(ESkinType skin, bool unlockState) {
  if (skin == ESkinType::Default) return;
  PlayerPrefs::SetInt(SkinKey(skin), unlockState ? 1 : 0);
}

std::vector<Skin> GameData::GetLockSkinList() {
  std::vector<Skin> locked;
  PopupManager* popups = PopupManager::Instance();
  // Without a popup manager or its table the result is empty, the same as when every skin is
  // owned.
  if (!popups || !popups->skinDataSO) return locked;
  for (const Skin& skin : popups->skinDataSO->listSkin)
    if (!GetCurrentSkinUnlockState(skin._skinType)) locked.push_back(skin);
  return locked;
}

void GameData::SetCurrentSkinType(ESkinType skin) { PlayerPrefs::SetString("CurrentSkin", EnumName(skin)); }
ESkinType GameData::GetCurrentSkinType() { return ParseSkin(PlayerPrefs::GetString("CurrentSkin", "")); }

void GameData::SetChoseSkin(ESkinType skin) { PlayerPrefs::SetString("ChoseSkin", EnumName(skin)); }
ESkinType GameData::GetChoseSkin() { return ParseSkin(PlayerPrefs::GetString("ChoseSkin", "Default")); }

void GameData::SetUpgradeButtonState(int id) { PlayerPrefs::SetInt("UpgradedBtn_" + std::to_string(id), 1); }
bool GameData::GetUpgradeButtonState(int id) {
  return PlayerPrefs::GetInt("UpgradedBtn_" + std::to_string(id), 0) == 1;
}

int GameData::GetMissionRequirement(EMission mission) {
  switch (mission) {
    case EMission::WatchAds: return 5;
    case EMission::PlayTime: return 3;
    case EMission::UseGem: return 30;
  }
  // A value outside the three missions requires 0, so its stored progress can never rise above 0.
  return 0;
}

int GameData::GetMissionProgress(EMission mission) { return PlayerPrefs::GetInt(MissionKey(mission), 0); }

void GameData::AddMissionProgress(EMission mission, int value) {
  int64_t progress = static_cast<int64_t>(GetMissionProgress(mission)) + value;
  // The cap applies before the cut to int: WatchAds at 4 plus 3 is stored as 5. There is no floor
  // at 0 for a negative value.
  PlayerPrefs::SetInt(MissionKey(mission), Clamp32(std::min<int64_t>(progress, GetMissionRequirement(mission))));
}

void GameData::SetMissionProgress(EMission mission, int value) {
  PlayerPrefs::SetInt(MissionKey(mission), std::min(value, GetMissionRequirement(mission)));
}

int GameData::ShowRateCount() { return PlayerPrefs::GetInt("show_rate_count", 0); }
void GameData::SetShowRateCount(int value) { PlayerPrefs::SetInt("show_rate_count", value); }
int GameData::ShowRateLevel() { return PlayerPrefs::GetInt("show_rate_level", 0); }
void GameData::SetShowRateLevel(int value) { PlayerPrefs::SetInt("show_rate_level", value); }

float GameData::GetGenTimeLeft() { return PlayerPrefs::GetFloat("GenTimeLeft", 0.0f); }
void GameData::SetGenTimeLeft(float value) { PlayerPrefs::SetFloat("GenTimeLeft", value); }
int64_t GameData::GetLastOnlineTime() {
  constexpr const char* kKey = "LastOnlineTimen";
  // INT_MIN stands for "no int stored here", which leads on to the text form.
  if (const int v = PlayerPrefs::GetInt(kKey, INT_MIN); v != INT_MIN) return v;
  const std::string text = PlayerPrefs::GetString(kKey);
  int64_t v = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number: digits followed by anything else read as -1, like a missing
  // value.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : -1;
}

void GameData::SetLastOnlineTime(int64_t value) {
  // INT_MIN itself is left out of the int form because the getter uses it as its marker; it is
  // stored as text instead.
  if (value >= INT_MIN + 1 && value <= INT_MAX) PlayerPrefs::SetInt("LastOnlineTimen", static_cast<int>(value));
  else PlayerPrefs::SetString("LastOnlineTimen", std::to_string(value));
}
