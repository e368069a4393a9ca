#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/singleton.h"
#include "sdk/ads/AbstractNetworkManager.h"
#include "sdk/ads/AdTypes.h"

class AdmobNetworkManager;
class IronSourceNetworkManager;
class MaxNetworkManager;
class RemoteConfigManager;
class BannerBackground;

// The one door through which screens, popups and the match ask for ads: it picks a
// network manager per format, starts them with bounded waits, preloads, applies the
// show rules and forwards. Its operations act on the instance.
class AdsManager : public engine::MonoSingleton<AdsManager> {
 public:
  // A full-screen show that gets no report from its network for this long (seconds of
  // real time with the app in the foreground; the platform pauses the app under the
  // ad) is closed out, so every request ends exactly once.
  static constexpr float kShowReportTimeOutSec = 60.0f;

  // Set in the editor; found on the same object (or in the scene) when left empty.
  engine::Ref<AdmobNetworkManager> _admobManager;
  engine::Ref<IronSourceNetworkManager> _ironSourceManager;
  engine::Ref<MaxNetworkManager> _maxManager;
  engine::Ref<RemoteConfigManager> _remoteConfigManager;
  engine::Ref<BannerBackground> _bannerBackgroundCover;

  engine::Ref<AbstractNetworkManager> _bannerNetwork;
  engine::Ref<AbstractNetworkManager> _intersNetwork;
  engine::Ref<AbstractNetworkManager> _rewardNetwork;
  engine::Ref<AbstractNetworkManager> _openAdNetwork;
  engine::Ref<AbstractNetworkManager> _nativeNetwork;

  bool _isShowingFullAd = false;
  float _timeAppPaused;
  bool _isReturnOpenAdShowing = false;
  bool _isPreloadAdsStarted = false;
  float _lastIntersDisplayedTime;
  float _lastRewardDisplayedTime;

  static inline std::optional<bool> IsInitialized;
  static inline bool IsCanShowBackOpenAd = false;
  static inline engine::Event<> OnInitialized;

  AdsManager();
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Initialize(std::function<void()> onInitialized = nullptr);

  static void PreloadAdsManually();
  static bool IsShowSplashAd(AdUnitType& adType, std::string& adName);
  static void UpdateAdRemoveStatus();

  static void LoadOpenAd(const std::string& adName = "");
  static void LoadBanner(const std::string& adName = "");
  static void LoadMRec(const std::string& adName = "");
  static void LoadInterstitial(const std::string& adName = "");
  static void LoadRewarded(const std::string& adName = "");

  static AbstractNetworkManager::OpenAdPtr GetOpenAdByName(const std::string& adName);
  static AbstractNetworkManager::BannerPtr GetBannerByName(const std::string& adName);
  static AbstractNetworkManager::BannerPtr GetMRecByName(const std::string& adName);
  static AbstractNetworkManager::InterPtr GetInterstitialByName(const std::string& adName);
  static AbstractNetworkManager::RewardPtr GetRewardedByName(const std::string& adName);

  static void ShowOpenAd(const std::string& placement, const std::string& adName, AdShowCallback onAdShowDone);
  static void ShowOpenAd(const std::string& placement, float timeWaitToLoading, const std::string& adName,
                         AdShowCallback onAdShowDone);

  static void ShowBanner(const std::string& placement, const std::string& adName = "");
  static void HideBanner(const std::string& adName = "");
  static void UpdateAdViewBanner(const AdViewOptions& options);
  static void UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options);
  static void ResetAdViewBanner(const std::string& adName = "");
  static void ShowMRec(const std::string& placement, const std::string& adName = "");
  static void HideMRec(const std::string& adName = "");
  static void UpdateAdViewMRec(const AdViewOptions& options);
  static void UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options);
  static void ResetAdViewMRec(const std::string& adName = "");

  static std::pair<float, float> GetBannerSizeInPx(AdUnitSize size);
  static float GetBannerHeightInPx(AdUnitSize size, AdUnitPosition position, bool ignoreSafeArea);

  static void ShowInterstitial(const std::string& placement, std::function<void()> onAdStartCallShow,
                               float delayAfterStartCallShow, AdShowCallback onAdShowDone);
  static void ShowInterstitial(const std::string& placement, float timeWaitToLoading,
                               std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                               AdShowCallback onAdShowDone);
  static void ShowInterstitial(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                               std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                               AdShowCallback onAdShowDone);
  static void ShowInterstitialImmediately(const std::string& placement, const std::string& adName,
                                          AdShowCallback onAdShowDone);
  static void IncreaseStepInterstitial(int numStep);

  static void ShowRewarded(const std::string& placement, AdRewardCallback onAdShowDone, bool isUseInterBackup = true);
  static void ShowRewarded(const std::string& placement, float timeWaitToLoading, AdRewardCallback onAdShowDone,
                           bool isUseInterBackup = true);
  static void ShowRewarded(const std::string& placement, const std::string& adName, AdRewardCallback onAdShowDone,
                           bool isUseInterBackup = true);
  static void ShowRewarded(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                           AdRewardCallback onAdShowDone, bool isUseInterBackup = true);

  AbstractNetworkManager* GetNetworkManager(AdNetwork network) const;
  // The return check, run when the app comes back from the background.
  void ShowReturnOpenAdIfReady();

 private:
  engine::Task CoInitialize();
  engine::Task CoPreloadAll();
  engine::Task CoPreloadSequence();
  engine::Task CoSplashPreload();
  engine::Task CoReturnOpenAd();
  engine::Task CoResetTimeShowFullAd();
  void StopResetTimeShowFullAd();
  void PreloadAllAds();
  void SubscribeCallbacks();
  void PreloadAgainWhenInitialized(AbstractNetworkManager* manager);
  bool AllManagersAnswered() const;

  bool initRunning_ = false;
  engine::TaskHandle resetShowFullAd_;
  bool callbacksSubscribed_ = false;
  // What this manager listens to (and its callers' start-up callbacks): they end with it.
  std::vector<engine::Connection> connections_;
  std::vector<engine::Ref<AbstractNetworkManager>> preloadWaiting_;
};
