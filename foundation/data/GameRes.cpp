#include "foundation/data/GameRes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

#include "engine/core/log.h"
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

class ProgressMerge final : public engine::PrefsMergeRule {
 public:
  engine::PrefsMerge RuleFor(const std::string& key) const override {
    for (const char* prefix : {"game_res_", "BoostItem_", "SkinState_", "tv_prop_", "tv_remove_ad"})
      if (key.rfind(prefix, 0) == 0) return engine::PrefsMerge::KeepLarger;
    return engine::PrefsMerge::KeepStored;
  }
};

// A stored balance as the player had it: an old or tampered save may hold it as a
// float or as text. Nothing when the key is missing or holds no number; a value of
// the wrong type is read and warned about once.
std::optional<int> StoredRes(const std::string& key) {
  constexpr int kNotInt = INT_MIN;
  if (int v = PlayerPrefs::GetInt(key, kNotInt); v != kNotInt) return v;
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  double f = PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  const bool isFloat = !std::isnan(f);
  if (!isFloat) {
    const std::string text = PlayerPrefs::GetString(key);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    f = std::strtod(begin, &end);
    while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == begin || !end || *end != '\0' || errno == ERANGE || !std::isfinite(f)) {
      f = std::numeric_limits<double>::quiet_NaN();
    }
  }
  static std::set<std::string> warned;
  const bool first = warned.insert(key).second;
  if (std::isnan(f)) {
    if (first) engine::Log::Warning("game res: {} holds no number; it reads as 0 and is left as it is", key);
    return std::nullopt;
  }
  const int v = f <= INT_MIN ? INT_MIN : f >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(f);
  if (first) engine::Log::Warning("game res: {} is stored as {}; read as {}", key, isFloat ? "a float" : "text", v);
  return v;
}

}  // namespace

void GameRes::InstallMergeRule() {
  static const ProgressMerge rule;
  PlayerPrefs::SetMergeRule(&rule);
}

std::string GameRes::ResKey(RES_type type) { return "game_res_" + Lower(EnumName(type)); }

std::string GameRes::LevelKey(Level_type lvType) {
  if (lvType == Level_type::Common) return "game_res_lv_cm";
  return "game_res_lv_" + Lower(EnumName(lvType));
}

int GameRes::getRes(RES_type type, int defaultva) {
  const std::string key = ResKey(type);
  if (std::optional<int> value = StoredRes(key)) return *value;
  // A value that is there but cannot be read is shown as 0 and kept as it is.
  if (defaultva == 0 || PlayerPrefs::HasKey(key)) return 0;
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
  // Never overwrite a balance that could not be read: it may be the player's.
  const bool ok = sum >= 0 && (StoredRes(ResKey(type)) || !PlayerPrefs::HasKey(ResKey(type)));
  const int next = ok ? static_cast<int>(std::min<int64_t>(sum, INT_MAX)) : cur;
  if (ok) PlayerPrefs::SetInt(ResKey(type), next);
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
