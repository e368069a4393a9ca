/*
 * Groups the SDK's static getters by the service they configure. The inline ones read through S()
 * on every call, so they follow the current settings object and need no instance. UserData works
 * on PlayerPrefs instead. The first-open and ad-removal flags live on the instance and are filled
 * by Awake, so they read false before it has run.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/config/SdkSettings.h"

class SplashLoadingLite;

// The SDK's one door to its settings and to its persisted user data ("tv_" keys).
class DataSdkManager : public engine::MonoSingleton<DataSdkManager> {
 public:
  static constexpr float MinRealtimeFromStart = -99999.0f;

  // Set in the editor; loaded from "sdk/sdk_settings" when empty at wake.
  std::shared_ptr<SdkSettings> sdkSettings;
  // Filled by PreloadPrefabResources and handed out by IaaSettings::LiteSplashLoading.
  engine::Ref<SplashLoadingLite> _splashLoadingLite;
  // In-memory copy of the stored "tv_remove_ad" value. Change it through SetRemoveAd, or the two
  // drift apart until the next start.
  bool isRemoveAd = false;
  // Stays true for the whole run in which Awake created the user id, and is false on later runs
  // that find the id stored.
  bool isFirstOpen = false;

  void Awake() override;

  static bool IsSdkAutoInit() { return S().SDK_AUTO_INIT; }
  static bool IsSdkAutoAtt() { return S().SDK_AUTO_ATT; }
  static bool IsSdkAutoUmp() { return S().SDK_AUTO_UMP; }
  static bool IsSdkAutoNotification() { return S().SDK_AUTO_NOTIFICATION; }
  static bool IsFirstOpen();
  static bool IsRemoveAd();
  static bool IsRemoveBanner();
  static bool IsRemoveOpenAd();
  static bool IsRemoveInters();
  static bool IsRemoveNative();
  static bool IsRemoveReward();
  static void SetRemoveAd(bool isActive);
  // Creates the loading overlay from its template (the splash calls it once).
  static void PreloadPrefabResources();

  // Counters and the age-consent mark, kept under the Keys::Prefs texts. A value not yet stored
  // reads as 0 or false.
  struct UserData {
    static int SessionCount();
    static void SetSessionCount(int value);
    static int AdInterstitial();
    static void SetAdInterstitial(int value);
    static int AdReward();
    static void SetAdReward(int value);
    static int AdTotal();
    static void SetAdTotal(int value);
    static int StepInterstitial();
    static void SetStepInterstitial(int value);
    static bool IsAgeConsentSubmited();
    static void SetAgeConsentSubmited(bool value);
  };

  // Ad settings. Banner, interstitial, reward, open and native ads have separate network entries,
  // so they can be served by different networks.
  struct IaaSettings {
    static AdNetwork BannerNetwork() { return S().BANNER_NETWORK; }
    static AdNetwork IntersNetwork() { return S().INTERS_NETWORK; }
    static AdNetwork RewardNetwork() { return S().REWARD_NETWORK; }
    static AdNetwork OpenAdNetwork() { return S().OPENAD_NETWORK; }
    static AdNetwork NativeNetwork() { return S().NATIVE_NETWORK; }
    static bool IsUseTrackingDefault() { return S().AD_TRACKING_DEFAULT; }
    static bool IsDebugLogEnabled() { return S().AD_DEBUG_LOG_ENABLE; }
    static bool IsAutoPreloadEnabled() { return S().AD_AUTO_PRELOAD_ENABLE; }
    // This and the other text getters return references into the settings object; copy the text if
    // it must outlive that object.
    static const std::string& SplashIntersName() { return S().SPLASH_INTERS_NAME; }
    static const std::string& SplashOpenAdName() { return S().SPLASH_OPENAD_NAME; }
    static const std::string& SplashMRecAdName() { return S().SPLASH_MREC_NAME; }
    static float SplashAdLoadTimeout() { return S().SPLASH_AD_LOAD_TIMEOUT; }
    static SplashLoadingLite* LiteSplashLoading();
    static bool IsBannerCoverEnable() { return S().BANNER_COVER_ENABLE; }
    static int BannerCoverCanvasOrder() { return S().BANNER_COVER_CANVAS_ORDER; }
    static SdkColor BannerCoverColor() { return S().BANNER_COVER_COLOR; }
    static AdShowStatus EditorIntersShowStatusDefault() { return S().INTERS_SHOW_EDITOR_STATUS; }
    static AdShowStatus EditorRewardShowStatusDefault() { return S().REWARD_SHOW_EDITOR_STATUS; }
  };

  struct Analytics {
    static bool IsDebugLogEnabled() { return S().ANALYTICS_DEBUG_LOG_ENABLE; }
    // Values under 10, zero and negatives included, count as unset and become 1800: 9 gives 1800,
    // while 10 stays 10.
    static int SessionTimeOut() { return S().SESSION_TIME_OUT < 10 ? 1800 : S().SESSION_TIME_OUT; }
  };

  struct Appsflyer {
    static bool IsDebug() { return S().APPSFLYER_DEBUG_LOG_ENABLE; }
    static const std::string& DevKey() { return S().APPSFLYER_DEV_KEY; }
    static const std::string& AppId() { return S().APPSFLYER_APP_ID; }
    static bool IsGetConversationData() { return S().APPSFLYER_GET_CONVERSATION_DATA; }
  };

  struct UmpSettings {
    static bool IsEnableDebugGeo() { return S().UMP_DEBUG_GEO_ENABLE; }
    // Returns a copy, so editing the list leaves the settings unchanged.
    static std::vector<std::string> TestDevices() { return S().UMP_TEST_DEVICES; }
  };

  struct Applovin {
    static std::vector<AdUnitConfig> AdUnits();
  };

  struct Admob {
    // AdMob reports an ad's value in millionths of the currency unit: 2,500,000 divided by this is
    // 2.5.
    static constexpr double AdValueDivide = 1000000.0;
    static std::vector<AdUnitConfig> AdUnits();
  };

  struct Facebook {
    static bool IsDebugLogEnabled() { return S().FB_DEBUG_LOG_ENABLE; }
  };

  // Makes a different id on each normal call and stores nothing; Awake does the storing.
  static std::string GenerateSecureUserID();

 private:
  // The settings of the instance; the defaults of a new asset without one.
  static const SdkSettings& S();
};
