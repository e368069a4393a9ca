#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/task.h"
#include "sdk/ads/AdTypes.h"

// Run-time ad units, owned by one network manager's lists. Times are seconds of real
// time since start; DataSdkManager::MinRealtimeFromStart marks a time that is not set.
class AbstractFullScreenAd {
 public:
  explicit AbstractFullScreenAd(AdUnitConfig config);
  virtual ~AbstractFullScreenAd() = default;
  AbstractFullScreenAd(const AbstractFullScreenAd&) = delete;
  AbstractFullScreenAd& operator=(const AbstractFullScreenAd&) = delete;

  const AdUnitConfig Config;
  AdStatus Status = AdStatus::NotLoaded;
  float RequestTime;
  float ExpiredTime;
  float ShowingTime;
  std::string Placement;
  int32_t LoadedRetryAttempts = 0;
  engine::TaskHandle CoTryReloadAd;
  // The caller's completion of the show in progress; the earned flag is always false
  // for the formats without a reward.
  AdRewardCallback OnAdShowDone;
  bool IsWaitingLoadToShow = false;
  std::string AdSourceName;

  // Kept by the manager for the show in progress: a delayed start is pending; a show
  // runs until its close-out; the close-out has begun; the network reported the ad
  // opened; seconds in the foreground without a report; which show it is.
  bool IsDelayShowPending = false;
  bool IsShowInProgress = false;
  bool IsClosingShow = false;
  bool IsShowOpened = false;
  float ShowQuietTime = 0;
  int64_t ShowSerial = 0;

  virtual float TimeExpiredSec() const = 0;
  virtual float TimeOutLoadSec() const = 0;
  virtual bool IsReadyToShow() const = 0;
  virtual void DestroyAd() = 0;

  // A load older than TimeOutLoadSec is given up: NotLoaded, and true.
  bool UpdateStatusLoading();
  AdData GetAdData() const;
  float GetLoadedDuration(float timeLoadAdNetwork) const;
  void SetExpiredTime();
  virtual void Reset();
};

class AbstractInterstitial : public AbstractFullScreenAd {
 public:
  using AbstractFullScreenAd::AbstractFullScreenAd;
  float TimeExpiredSec() const override { return 3600; }
  float TimeOutLoadSec() const override { return 120; }
};

class AbstractOpenAd : public AbstractFullScreenAd {
 public:
  using AbstractFullScreenAd::AbstractFullScreenAd;
  float TimeExpiredSec() const override { return 14400; }
  float TimeOutLoadSec() const override { return 120; }
};

class AbstractRewarded : public AbstractFullScreenAd {
 public:
  explicit AbstractRewarded(AdUnitConfig config);
  float TimeExpiredSec() const override { return 3600; }
  float TimeOutLoadSec() const override { return 120; }
  void Reset() override;

  // The network granted the reward of the show in progress (or of the show just closed,
  // within its reward wait).
  std::atomic<bool> IsCanClaimReward{false};
  // The network's id of the ad the show in progress displayed: a reward counts for this
  // show only when it carries the same id. Main thread.
  std::string ShowImpressionId;
};

// Banner and MREC units (an MREC is a banner unit whose size is MREC).
class AbstractBanner {
 public:
  explicit AbstractBanner(AdUnitConfig config);
  virtual ~AbstractBanner() = default;
  AbstractBanner(const AbstractBanner&) = delete;
  AbstractBanner& operator=(const AbstractBanner&) = delete;

  const AdUnitConfig Config;
  AdStatus LoadStatus = AdStatus::NotLoaded;
  float RequestTime;
  std::string Placement;
  int32_t LoadedRetryAttempts = 0;
  engine::TaskHandle CoTryReloadAd;
  bool IsShowing = false;          // the system wants the view on screen
  bool IsBannerViewShowed = true;  // the network's view is on screen
  AdViewOptions CurrentAdViewOptions;
  bool IsNewAdViewRequired = true;
  std::string AdSourceName;

  virtual float TimeOutLoadSec() const { return 60; }
  virtual bool IsReadyToShow() const = 0;
  virtual void SetAutoRefresh(bool isActive) = 0;
  virtual void DestroyAd() = 0;

  bool IsMRec() const { return Config.Size == AdUnitSize::MREC; }
  bool UpdateStatusLoading();
  AdData GetAdData() const;
  float GetLoadedDuration(float timeLoadAdNetwork) const;
  AdViewOptions AdViewOptionsDefault() const;
  void UpdateAdView(const AdViewOptions& options);
  void ResetAdView();
  // Top-left corner in screen pixels (origin top-left, y down) of an MREC placed by
  // CurrentAdViewOptions.
  std::pair<float, float> GetMRecCustomPosition() const;
};

class AbstractNativeAd {
 public:
  explicit AbstractNativeAd(AdUnitConfig config);
  virtual ~AbstractNativeAd() = default;
  AbstractNativeAd(const AbstractNativeAd&) = delete;
  AbstractNativeAd& operator=(const AbstractNativeAd&) = delete;

  const AdUnitConfig Config;
  AdStatus Status = AdStatus::NotLoaded;
  float RequestTime;
  std::string Placement;
  int32_t LoadedRetryAttempts = 0;
  engine::TaskHandle CoTryReloadAd;
  std::string AdSourceName;

  virtual float TimeOutLoadSec() const { return 120; }
  virtual bool IsReadyToShow() const = 0;
  virtual void DestroyAd() = 0;

  bool UpdateStatusLoading();
  AdData GetAdData() const;
  float GetLoadedDuration(float timeLoadAdNetwork) const;
  virtual void Reset();
};
