/*
 * Chooses the language at start-up and converts between language indexes, short codes and device
 * regions. Awake settles languageCode first, from the region on a first open or from the saved
 * index otherwise, and then has MutilLanguage load its resources. The index is what gets saved, so
 * the code table's order is part of the stored data.
 */
#include "foundation/framework/MyFramework.h"

#include "engine/core/hex_color.h"

#include <array>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/data/Utilities.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/Keys.h"

namespace {

// Position is the saved language index; reordering would change what existing saves mean.
constexpr std::array<const char*, 13> kCodes = {"en", "es", "fr", "ru", "jp", "kr", "pt",
                                                 "tr", "cn", "th", "my", "id", "vn"};

// "vi_VN.UTF-8" -> "VN"; "" when the variable holds no region.
std::string RegionOfLocale(const char* value) {
  if (!value) return {};
  std::string v(value);
  size_t u = v.find('_');
  if (u == std::string::npos) return {};
  // In "vi_VN.UTF-8" the underscore is at 2 and the dot at 5, so two characters from 3 are taken:
  // "VN". A plain "C" has no underscore and gives "".
  size_t end = v.find_first_of(".@", u + 1);
  return v.substr(u + 1, end == std::string::npos ? std::string::npos : end - u - 1);
}

std::string EnvironmentRegion() {
  // Tried from the strongest override to the weakest; a variable without a region, such as
  // LC_ALL=C, falls through to the next.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string r = RegionOfLocale(std::getenv(var));
    if (!r.empty()) return r;
  }
  return {};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string MyFramework::GetCountryCodeFromId(int id) {
  if (id < 0 || id >= static_cast<int>(kCodes.size())) return "us";
  return kCodes[static_cast<size_t>(id)];
}

int MyFramework::GetIdFromCountryCode(const std::string& code) {
  for (size_t i = 0; i < kCodes.size(); ++i)
    if (code == kCodes[i]) return static_cast<int>(i);
  // Codes outside the table, "us" among them, map to index 0, English.
  return 0;
}

std::string MyFramework::GetCountryCode() {
  std::string region = regionSource ? regionSource() : EnvironmentRegion();
  // Rejects regions such as "419" from es_419, which has three characters and no letters.
  if (region.size() != 2 || !IsAsciiLetter(region[0]) || !IsAsciiLetter(region[1])) {
    if (!region.empty()) engine::Log::Warning("MyFramework: the device region '{}' is no country code; using us", region);
    return "us";
  }
  for (auto& c : region) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return region;
}

void MyFramework::SetLang(const std::string& code) { languageCode = code; }

engine::Color MyFramework::HexToColor(const std::string& hex) {
  std::string h;
  // Removes '#' wherever it stands, so "#FF8800" and "FF8800" read alike; bad input yields opaque
  // white.
  for (char c : hex)
    if (c != '#') h.push_back(c);
  std::optional<engine::Color> c = h.size() == 6 ? engine::ParseHexColor(h) : std::nullopt;
  if (!c) {
    engine::Log::Error("Invalid hex color format: {}. Expected 6 characters.", hex);
    return {1, 1, 1, 1};
  }
  return *c;
}

bool MyFramework::IsAppFirstOpen() {
  if (DataSdkManager::Instance()) return DataSdkManager::IsFirstOpen();
  // Without the SDK's manager: the run before it stores its user id is the first.
  return !engine::PlayerPrefs::HasKey(Keys::Prefs::UserId);
}

void MyFramework::Awake() {
  isNewDay = Utilities::CheckNewDay();
  if (IsAppFirstOpen()) {
    languageCode = GetCountryCode();
    PlayerPrefsUtil::SetLanguageChosen(GetIdFromCountryCode(languageCode));
  } else {
    languageCode = GetCountryCodeFromId(PlayerPrefsUtil::LanguageChosen());
  }
  MutilLanguage::Instance()->initRes();
}
