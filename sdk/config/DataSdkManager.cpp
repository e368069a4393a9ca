/*
 * Answers the SDK's questions about settings, ad removal and user data through static calls that
 * look up the singleton. Awake prepares the state they share: the settings object, the user id and
 * the two cached flags. The ad checks then combine the cached purchase flag with a setting and,
 * except for reward ads, a remote switch. UserData goes straight to PlayerPrefs and needs no
 * instance.
 */
#include "sdk/config/DataSdkManager.h"

#include <cmath>
#include <exception>
#include <random>

#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/device.h"
#include "sdk/ads/SplashLoadingLite.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/Keys.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/Sha256.h"

using engine::PlayerPrefs;

// Never null-dependent for callers: before Awake, or without an instance, they read one shared
// default object. The reference points into the current settings, so don't keep it across a change
// of sdkSettings.
const SdkSettings& DataSdkManager::S() {
  static const SdkSettings kDefaults;
  auto* self = Instance();
  return self && self->sdkSettings ? *self->sdkSettings : kDefaults;
}

// Stops early on an object that is not the singleton, so a duplicate neither loads settings nor
// touches the stored user id.
void DataSdkManager::Awake() {
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  if (!sdkSettings) sdkSettings = std::make_shared<SdkSettings>(SdkSettings::Load("sdk/sdk_settings"));
  // Must be read before the id is written below; in the other order the key would already exist
  // and no run would count as the first.
  isFirstOpen = !PlayerPrefs::HasKey(Keys::Prefs::UserId);
  if (isFirstOpen) {
    PlayerPrefs::SetString(Keys::Prefs::UserId, GenerateSecureUserID());
    PlayerPrefs::Save();
  }
  isRemoveAd = PlayerPrefs::GetInt(Keys::Prefs::RemoveAdPack, 0) == 1;
}

// Hashes device id, time and a random number together and keeps the first 32 characters. If a step
// throws, the fixed text "user_id" is returned instead, so Awake has something to store either
// way.
std::string DataSdkManager::GenerateSecureUserID() {
  try {
    // 100-ns ticks since 0001-01-01 (UTC).
    constexpr long double kTicksAtUnixEpoch = 621355968000000000.0L;
    // One second is 10,000,000 ticks, so Unix second 1 gives 621355968010000000. Values this large
    // need more than a 64-bit double, which could only step by 128 ticks here.
    auto ticks = static_cast<long long>(kTicksAtUnixEpoch + static_cast<long double>(engine::Time::UnixSeconds()) * 1e7L);
    std::random_device rd;
    std::uniform_int_distribution<int> pick(0, 999998);
    std::string text = engine::Device::uniqueIdentifier() + std::to_string(ticks) + std::to_string(pick(rd));
    return Sha256::HexUpper(text).substr(0, 32);
  } catch (const std::exception& e) {
    TavrikLogger::LogError(std::string("DataSdkManager:GenerateSecureUserID: ") + e.what());
    return "user_id";
  }
}

bool DataSdkManager::IsFirstOpen() {
  auto* self = Instance();
  return self && self->isFirstOpen;
}

bool DataSdkManager::IsRemoveAd() {
  auto* self = Instance();
  return self && self->isRemoveAd;
}

// A purchase removes banners only if the setting agrees; a remote false removes them for
// everybody. The remote default is true, so an unset switch leaves banners on.
bool DataSdkManager::IsRemoveBanner() {
  return (IsRemoveAd() && S().IS_NOAD_REMOVE_BANNER) ||
         !RemoteConfigManager::GetBoolean(Keys::RemoteConfig::AdBannerActive, true);
}

bool DataSdkManager::IsRemoveOpenAd() {
  return (IsRemoveAd() && S().IS_NOAD_REMOVE_OPENAD) ||
         !RemoteConfigManager::GetBoolean(Keys::RemoteConfig::AdOpenadActive, true);
}

bool DataSdkManager::IsRemoveInters() {
  return (IsRemoveAd() && S().IS_NOAD_REMOVE_INTERS) ||
         !RemoteConfigManager::GetBoolean(Keys::RemoteConfig::AdIntersActive, true);
}

bool DataSdkManager::IsRemoveNative() {
  return (IsRemoveAd() && S().IS_NOAD_REMOVE_NATIVE) ||
         !RemoteConfigManager::GetBoolean(Keys::RemoteConfig::AdNativeActive, true);
}

// Reward ads have no remote switch: only the purchase together with its setting removes them.
bool DataSdkManager::IsRemoveReward() { return IsRemoveAd() && S().IS_NOAD_REMOVE_REWARD; }

// Changes the cached flag as well as the stored one, so the checks above follow at once. Without
// an instance only the store changes, and the next Awake reads it.
void DataSdkManager::SetRemoveAd(bool isActive) {
  if (auto* self = Instance()) self->isRemoveAd = isActive;
  PlayerPrefs::SetInt(Keys::Prefs::RemoveAdPack, isActive ? 1 : 0);
  PlayerPrefs::Save();
}

// Does nothing without an instance or a configured path. There is no guard against repeats: a
// second call creates another overlay and points the reference at that one.
void DataSdkManager::PreloadPrefabResources() {
  auto* self = Instance();
  if (!self) return;
  const std::string& path = S().SPLASH_LOADING_LITE_PREFAB;
  if (path.empty()) return;
  if (!engine::Templates::Exists(path)) {
    TavrikLogger::LogWarning("DataSdkManager:PreloadPrefabResources: no template at '" + path + "'");
    return;
  }
  engine::GameObject* go = engine::Templates::Instantiate(path, self->gameObject());
  if (!go) return;
  self->_splashLoadingLite = go->GetComponentInChildren<SplashLoadingLite>(true);
}

// Null until PreloadPrefabResources has found the component, so callers must check.
SplashLoadingLite* DataSdkManager::IaaSettings::LiteSplashLoading() {
  auto* self = Instance();
  return self ? self->_splashLoadingLite.get() : nullptr;
}

// Reads the instance's own settings rather than S(), so without them the list is empty instead of
// the defaults' list.
std::vector<AdUnitConfig> DataSdkManager::Applovin::AdUnits() {
  auto* self = Instance();
  if (!self || !self->sdkSettings) return {};
  return self->sdkSettings->APPLOVIN_AD_UNIT;
}

std::vector<AdUnitConfig> DataSdkManager::Admob::AdUnits() {
  auto* self = Instance();
  if (!self || !self->sdkSettings) return {};
  return self->sdkSettings->ADMOB_AD_UNIT;
}

// ---- user data

int DataSdkManager::UserData::SessionCount() { return PlayerPrefs::GetInt(Keys::Prefs::UserPropSessionCount, 0); }
// The setters in this group do not call Save, unlike SetRemoveAd.
void DataSdkManager::UserData::SetSessionCount(int v) { PlayerPrefs::SetInt(Keys::Prefs::UserPropSessionCount, v); }
int DataSdkManager::UserData::AdInterstitial() { return PlayerPrefs::GetInt(Keys::Prefs::UserPropAdInterstitial, 0); }
void DataSdkManager::UserData::SetAdInterstitial(int v) { PlayerPrefs::SetInt(Keys::Prefs::UserPropAdInterstitial, v); }
int DataSdkManager::UserData::AdReward() { return PlayerPrefs::GetInt(Keys::Prefs::UserPropAdReward, 0); }
void DataSdkManager::UserData::SetAdReward(int v) { PlayerPrefs::SetInt(Keys::Prefs::UserPropAdReward, v); }
// A count stored on its own, not the sum of the interstitial and reward counts; whoever raises one
// of those must raise this too.
int DataSdkManager::UserData::AdTotal() { return PlayerPrefs::GetInt(Keys::Prefs::UserPropAdTotal, 0); }
void DataSdkManager::UserData::SetAdTotal(int v) { PlayerPrefs::SetInt(Keys::Prefs::UserPropAdTotal, v); }
int DataSdkManager::UserData::StepInterstitial() { return PlayerPrefs::GetInt(Keys::Prefs::StepInterstitial, 0); }
void DataSdkManager::UserData::SetStepInterstitial(int v) { PlayerPrefs::SetInt(Keys::Prefs::StepInterstitial, v); }
bool DataSdkManager::UserData::IsAgeConsentSubmited() {
  return PlayerPrefs::GetInt(Keys::Prefs::AgeConsentSubmited, 0) == 1;
}
void DataSdkManager::UserData::SetAgeConsentSubmited(bool v) {
  PlayerPrefs::SetInt(Keys::Prefs::AgeConsentSubmited, v ? 1 : 0);
}
