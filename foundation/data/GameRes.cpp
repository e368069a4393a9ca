/*
 * Keeps currency balances and level counters in the player preferences, under keys built from
 * lowercased enum names. Balances are read afresh on each call, and AddRes checks and writes one
 * in the same step. The common level is also cached in lvCommon, so a change to the store that
 * bypasses SetLevel and IncreaseLevel stays unseen until ClearCache.
 */
#include "foundation/data/GameRes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int SaturatedAdd(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// A stored level as the player reached it: an old or tampered save may hold it as a
// float or below 1; the levels start at 1.
int StoredLevel(const std::string& key) {
  constexpr int kNotInt = INT_MIN;
  int lv = PlayerPrefs::GetInt(key, kNotInt);
  if (lv == kNotInt) {
    const double f = PlayerPrefs::GetFloat(key, 1.0f);
    // The negated test also sends NaN to 1. The upper bound is tested before the cast because
    // converting a float beyond the int range is undefined; 3.7 becomes 3.
    lv = !(f >= 1) ? 1 : f >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(f);
  }
  return std::max(lv, 1);
}

}  // namespace

std::string GameRes::ResKey(RES_type type) { return "game_res_" + Lower(EnumName(type)); }

std::string GameRes::LevelKey(Level_type lvType) {
  if (lvType == Level_type::Common) return "game_res_lv_cm";
  return "game_res_lv_" + Lower(EnumName(lvType));
}

int GameRes::getRes(RES_type type, int defaultva) {
  const std::string key = ResKey(type);
  int value = PlayerPrefs::GetInt(key, kMissing);
  if (value != kMissing) return value;
  // A zero default is returned without a write, so a plain balance query leaves a missing key
  // missing.
  if (defaultva == 0) return 0;
  PlayerPrefs::SetInt(key, defaultva);
  return defaultva;
}

bool GameRes::isAddRes(RES_type type, int value) {
  // Widened first, since negating INT_MIN overflows an int. With 30 held, -50 asks 30 >= 50 and
  // gives false.
  return static_cast<int64_t>(getRes(type, 0)) >= -static_cast<int64_t>(value);
}

bool GameRes::AddRes(RES_type type, int value, const std::string& /*desUpdate*/, bool /*isLog*/, float delayTime,
                     const AddResCallback& cbAddRes) {
  const int cur = getRes(type, 0);
  const int64_t sum = static_cast<int64_t>(cur) + value;
  const bool ok = sum >= 0;
  const int next = ok ? static_cast<int>(std::min<int64_t>(sum, INT_MAX)) : cur;
  if (ok) PlayerPrefs::SetInt(ResKey(type), next);
  // Runs before AddRes returns, however long the delay; a refused spend passes the same balance
  // twice.
  if (delayTime > 0 && cbAddRes) cbAddRes(cur, next);
  return ok;
}

int GameRes::LevelCommon() {
  // Negative means not read yet; StoredLevel gives at least 1, so one read fills the cache.
  if (lvCommon < 0) lvCommon = StoredLevel(LevelKey(Level_type::Common));
  return lvCommon;
}

int GameRes::GetLevel(Level_type lvType) {
  if (lvType == Level_type::Common) return LevelCommon();
  return StoredLevel(LevelKey(lvType));
}

void GameRes::SetLevel(Level_type lvType, int lv) {
  if (lvType == Level_type::Common) lvCommon = lv;
  PlayerPrefs::SetInt(LevelKey(lvType), lv);
}

void GameRes::IncreaseLevel(Level_type lvType) {
  // The common counter rises whatever the type: common 4 and own 2 become 5 and 3.
  lvCommon = SaturatedAdd(LevelCommon(), 1);
  PlayerPrefs::SetInt(LevelKey(Level_type::Common), lvCommon);
  if (lvType == Level_type::Common) return;
  const std::string key = LevelKey(lvType);
  PlayerPrefs::SetInt(key, SaturatedAdd(StoredLevel(key), 1));
}
