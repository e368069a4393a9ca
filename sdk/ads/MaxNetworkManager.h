#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/services/ad_mediation_client.h"
#include "sdk/ads/AbstractNetworkManager.h"

// Units of the active mediation network; full-screen ones are ready while the client
// holds an ad for the id and the expiry has not passed.
class MaxOpenAd : public AbstractOpenAd {
 public:
  MaxOpenAd(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client);
  bool IsReadyToShow() const override;
  void DestroyAd() override {}

 private:
  std::shared_ptr<engine::AdMediationClient> client_;
};

class MaxInterstitial : public AbstractInterstitial {
 public:
  MaxInterstitial(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client);
  bool IsReadyToShow() const override;
  void DestroyAd() override {}

 private:
  std::shared_ptr<engine::AdMediationClient> client_;
};

class MaxRewarded : public AbstractRewarded {
 public:
  MaxRewarded(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client);
  bool IsReadyToShow() const override;
  void DestroyAd() override {}

 private:
  std::shared_ptr<engine::AdMediationClient> client_;
};

class MaxBanner : public AbstractBanner {
 public:
  MaxBanner(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client);
  // The adapter has created the unit's view for a load.
  bool IsInitialized = false;
  bool IsReadyToShow() const override { return IsInitialized && !IsNewAdViewRequired; }
  // True starts the view's automatic refresh, false stops it.
  void SetAutoRefresh(bool isActive) override;
  void DestroyAd() override;
  engine::AdViewPosition GetBannerPosition() const;
  engine::AdViewPosition GetAdViewPosition() const;
  engine::AdFormat Format() const { return IsMRec() ? engine::AdFormat::MRec : engine::AdFormat::Banner; }

 private:
  std::shared_ptr<engine::AdMediationClient> client_;
};

// The adapter of the one active mediation network, used for every format.
class MaxNetworkManager : public AbstractNetworkManager {
 public:
  std::string NetworkName() const override { return "AppLovin"; }
  bool IsActive() const override { return true; }

  // Takes the platform's client, then builds the units.
  void Awake() override;
  void OnDestroy() override;
  void InitializeAdUnit() override;
  void Initialize(std::function<void()> onInitialized) override;
  void OpenDebuggerMenu() override;
  void LoadNetworkOpenAd(AbstractOpenAd& ad) override;
  void ShowNetworkOpenAd(AbstractOpenAd& ad) override;
  float GetAdaptiveBannerHeight(int width) override;
  void LoadNetworkBanner(AbstractBanner& ad) override;
  void ShowNetworkBanner(AbstractBanner& ad) override;
  void HideNetworkBanner(AbstractBanner& ad) override;
  void LoadNetworkInterstitial(AbstractInterstitial& ad) override;
  void ShowNetworkInterstitial(AbstractInterstitial& ad) override;
  void LoadNetworkRewarded(AbstractRewarded& ad) override;
  void ShowNetworkRewarded(AbstractRewarded& ad) override;

  // Subscribes the client's notifications of every format that has a unit (once).
  void InitializeCallbacks();
  AdPaid MakeAdPaid(const engine::AdInfo& info) const;

 private:
  void Keep(engine::AdMediationClient::Subscription s);

  std::shared_ptr<engine::AdMediationClient> client_;
  std::mutex subscriptionsLock_;  // the client subscribes from its own thread
  std::vector<engine::AdMediationClient::Subscription> subscriptions_;
  bool callbacksRegistered_ = false;
  bool initRequested_ = false;
};
