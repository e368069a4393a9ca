#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/AdUnits.h"

// Base of every mediation-network adapter: owns the network's units, runs their load
// state machine (guards, time-out, retry with back-off, expiry), shows them, and turns
// the adapter's reports into unit changes and AdsManagerCallbacks events. Report
// handlers may be called on any thread; they log there and do the rest on the main
// thread through MainThreadExecutor. Everything else runs on the main thread.
class AbstractNetworkManager : public engine::Component {
 public:
  using OpenAdPtr = std::shared_ptr<AbstractOpenAd>;
  using BannerPtr = std::shared_ptr<AbstractBanner>;
  using InterPtr = std::shared_ptr<AbstractInterstitial>;
  using RewardPtr = std::shared_ptr<AbstractRewarded>;

  std::vector<OpenAdPtr> _openAdList;
  std::vector<BannerPtr> _bannerAdList;
  std::vector<BannerPtr> _mrecAdList;
  std::vector<InterPtr> _interAdList;
  std::vector<RewardPtr> _rewardAdList;
  std::vector<BannerPtr> _dismissBannerList;
  // Callbacks waiting for the end of initialisation; each runs once.
  engine::Event<> OnInitialized;
  // The callers' callbacks given to Initialize, kept for as long as this manager.
  std::vector<engine::Connection> initCallers_;

  // No value until initialisation has finished; then true (ready) or false.
  std::optional<bool> IsInitialized() const;

  virtual std::string NetworkName() const = 0;
  virtual bool IsActive() const = 0;
  virtual void InitializeAdUnit();
  virtual void Initialize(std::function<void()> onInitialized);
  virtual void OpenDebuggerMenu() = 0;
  virtual void LoadNetworkOpenAd(AbstractOpenAd& ad) = 0;
  virtual void ShowNetworkOpenAd(AbstractOpenAd& ad) = 0;
  virtual float GetAdaptiveBannerHeight(int width) = 0;
  virtual void LoadNetworkBanner(AbstractBanner& ad) = 0;
  virtual void ShowNetworkBanner(AbstractBanner& ad) = 0;
  virtual void HideNetworkBanner(AbstractBanner& ad) = 0;
  virtual void LoadNetworkInterstitial(AbstractInterstitial& ad) = 0;
  virtual void ShowNetworkInterstitial(AbstractInterstitial& ad) = 0;
  virtual void LoadNetworkRewarded(AbstractRewarded& ad) = 0;
  virtual void ShowNetworkRewarded(AbstractRewarded& ad) = 0;

  void Awake() override;
  // Lets go of the units' pending retries (a retry task holds its unit).
  void OnDestroy() override;

  void OnInitializeCompleted();
  void OnInitializeCompleted(bool isSuccess);

  // ---- look-ups: by name (empty = the first unit), by the network's unit id
  OpenAdPtr GetOpenAdByName(const std::string& adName) const;
  BannerPtr GetBannerByName(const std::string& adName) const;
  BannerPtr GetMRecByName(const std::string& adName) const;
  InterPtr GetInterstitialByName(const std::string& adName) const;
  RewardPtr GetRewardedByName(const std::string& adName) const;
  OpenAdPtr GetOpenAdById(const std::string& adUnitId) const;
  BannerPtr GetBannerById(const std::string& adUnitId) const;
  BannerPtr GetMRecById(const std::string& adUnitId) const;
  InterPtr GetInterstitialById(const std::string& adUnitId) const;
  RewardPtr GetRewardedById(const std::string& adUnitId) const;

  bool IsOpenAdReadyToShow(const std::string& adName) const;
  bool IsOpenAdReadyToShow(const AbstractOpenAd& ad) const { return ad.IsReadyToShow(); }
  bool IsInterstitialReadyToShow(const std::string& adName) const;
  bool IsInterstitialReadyToShow(const AbstractInterstitial& ad) const { return ad.IsReadyToShow(); }

  // ---- loads, retry and preloads
  void LoadOpenAd(const std::string& adName);
  void LoadOpenAd(const OpenAdPtr& ad);
  void LoadInterstitial(const std::string& adName);
  void LoadInterstitial(const InterPtr& ad);
  void LoadRewarded(const std::string& adName);
  void LoadRewarded(const RewardPtr& ad);

  static float GetReloadTimeInterval(int retryAttempt, int maxRetryAttempts);
  engine::Task CoTryReloadOpenAd(float retryTime, OpenAdPtr ad);
  engine::Task CoTryReloadInterstitial(float retryTime, InterPtr ad);
  engine::Task CoTryReloadRewarded(float retryTime, RewardPtr ad);
  engine::Task CoTryReloadBanner(float retryTime, BannerPtr ad);

  engine::Task PreloadBannerMRecs();
  engine::Task PreloadInterstitial();
  engine::Task PreloadRewarded();
  engine::Task PreloadOpenAd();

  // ---- reports from the adapter (any thread); timeAdNetworkLoad in milliseconds
  void OnOpenAdLoaded(OpenAdPtr ad, int64_t timeAdNetworkLoad);
  void OnOpenAdLoadFailed(OpenAdPtr ad, int64_t timeAdNetworkLoad, std::string errMessage);
  void OnOpenAdPaid(OpenAdPtr ad, AdPaid adPaid);
  void OnOpenAdImpressionRecorded(OpenAdPtr ad);
  void OnOpenAdOpened(OpenAdPtr ad);
  void OnOpenAdClicked(OpenAdPtr ad);
  void OnOpenAdClosed(OpenAdPtr ad);
  void OnOpenAdShowFailed(OpenAdPtr ad, std::string errMessage);

  void OnInterstitialLoaded(InterPtr ad, int64_t timeAdNetworkLoad);
  void OnInterstitialLoadFailed(InterPtr ad, int64_t timeAdNetworkLoad, std::string errMessage);
  void OnInterstitialPaid(InterPtr ad, AdPaid adPaid);
  void OnInterstitialImpressionRecorded(InterPtr ad);
  void OnInterstitialOpened(InterPtr ad);
  void OnInterstitialClicked(InterPtr ad);
  void OnInterstitialClosed(InterPtr ad);
  void OnInterstitialShowFailed(InterPtr ad, std::string errMessage);

  void OnRewardedLoaded(RewardPtr ad, int64_t timeAdNetworkLoad);
  void OnRewardedLoadFailed(RewardPtr ad, int64_t timeAdNetworkLoad, std::string errMessage);
  void OnRewardedPaid(RewardPtr ad, AdPaid adPaid);
  void OnRewardedImpressionRecorded(RewardPtr ad);
  void OnRewardedOpened(RewardPtr ad);
  // As above, with the network's id of the ad displayed, which its reward carries too.
  void OnRewardedOpened(RewardPtr ad, std::string impressionId);
  // The network granted the reward of the ad it displayed as impressionId.
  void OnRewardedRewardReceived(RewardPtr ad, std::string impressionId);
  void OnRewardedClicked(RewardPtr ad);
  void OnRewardedClosed(RewardPtr ad);
  void OnRewardedShowFailed(RewardPtr ad, std::string errMessage);

  void OnBannerLoaded(BannerPtr ad, int64_t timeAdNetworkLoad);
  void OnBannerLoadFailed(BannerPtr ad, int64_t timeAdNetworkLoad, std::string errMessage);
  void OnBannerPaid(BannerPtr ad, AdPaid adPaid);
  void OnBannerImpressionRecorded(BannerPtr ad);
  void OnBannerClicked(BannerPtr ad);
  void OnBannerOpened(BannerPtr ad);
  void OnBannerClosed(BannerPtr ad);

  // ---- full-screen shows (any thread; the request runs on the main thread later)
  void ShowOpenAd(std::string placement, std::string adName, float timeWaitToLoading, AdShowCallback onAdShowDone);
  void ShowInterstitial(std::string placement, std::string adName, float timeWaitToLoading, float timeDelayShow,
                        AdShowCallback onAdShowDone);
  void ShowRewarded(std::string placement, std::string adName, float timeWaitToLoading, AdRewardCallback onAdShowDone);

  // A show that the network starts and then never reports on is closed after this many
  // seconds of foreground time without a report (0: never). The facade sets it.
  void SetShowReportTimeOut(float seconds) { showReportTimeOutSec_ = seconds; }
  float ShowReportTimeOut() const { return showReportTimeOutSec_; }

  // ---- banners and MRECs (main thread)
  void LoadBanner(const std::string& adName);
  void LoadMRec(const std::string& adName);
  void LoadBannerMRec(const std::string& adName, bool isMrec);
  void LoadBanner(const BannerPtr& ad);
  void ShowBanner(const std::string& placement, const std::string& adName);
  void ShowMRec(const std::string& placement, const std::string& adName);
  void ShowBannerMRec(const std::string& placement, const std::string& adName, bool isMrec);
  void ShowBanner(const std::string& placement, const BannerPtr& ad, const std::string& adName);
  void ShowBannerMRec(const std::string& placement, const BannerPtr& ad, const std::string& adName);
  void HideBanner(const std::string& adName);
  void HideMRec(const std::string& adName);
  void HideBannerMRec(const std::string& adName, bool isMrec);
  void HideBannerMRec(const BannerPtr& ad, const std::string& adName);
  void HideBannerMRecs();
  void DismissBannerMRecs();
  void RestoreBannerMRecs();
  void UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options);
  void UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options);
  void UpdateAdViewBannerMRec(const std::string& adName, bool isMrec, const AdViewOptions& options);
  void ResetAdViewBanner(const std::string& adName);
  void ResetAdViewMRec(const std::string& adName);
  void ResetAdViewBannerMRec(const std::string& adName, bool isMrec);

 protected:
  // Queues work for the main thread; it is dropped once this manager is destroyed.
  void Post(std::function<void()> work);
  void SetInitialized(std::optional<bool> value);
  static bool DebugLog();

 public:
  // Descriptions of the full-screen formats for the shared load and show flow.
  struct OpenAdFormat;
  struct InterstitialFormat;
  struct RewardedFormat;

 private:
  template <class F> friend struct FullScreenFlow;

  void CompleteBanner(const std::string& adName, const AdData& data, AdShowStatus status);
  void DropRetries();

  // -1 none, 0 false, 1 true
  std::atomic<int> isInitialized_{-1};
  float showReportTimeOutSec_ = 0;
};
