#pragma once
#include "sdk/ads/AbstractNetworkManager.h"

// Units of the inactive Admob adapter; nothing creates them.
class AdmobOpenAd : public AbstractOpenAd {
 public:
  using AbstractOpenAd::AbstractOpenAd;
  bool IsReadyToShow() const override { return true; }
  void DestroyAd() override {}
};
class AdmobInterstitial : public AbstractInterstitial {
 public:
  using AbstractInterstitial::AbstractInterstitial;
  bool IsReadyToShow() const override { return true; }
  void DestroyAd() override {}
};
class AdmobRewarded : public AbstractRewarded {
 public:
  using AbstractRewarded::AbstractRewarded;
  bool IsReadyToShow() const override { return true; }
  void DestroyAd() override {}
};
class AdmobBanner : public AbstractBanner {
 public:
  using AbstractBanner::AbstractBanner;
  bool IsReadyToShow() const override { return true; }
  void SetAutoRefresh(bool) override {}
  void DestroyAd() override {}
};

// Connects to no network, builds no units and finishes its initialisation as failed in
// a following frame, so that the facade's wait for all managers goes on.
class AdmobNetworkManager : public AbstractNetworkManager {
 public:
  std::string NetworkName() const override { return "Admob"; }
  bool IsActive() const override { return false; }
  void Initialize(std::function<void()> onInitialized) override;
  void OpenDebuggerMenu() override {}
  void LoadNetworkOpenAd(AbstractOpenAd&) override {}
  void ShowNetworkOpenAd(AbstractOpenAd&) override {}
  float GetAdaptiveBannerHeight(int) override { return 0.1f; }
  void LoadNetworkBanner(AbstractBanner&) override {}
  void ShowNetworkBanner(AbstractBanner&) override {}
  void HideNetworkBanner(AbstractBanner&) override {}
  void LoadNetworkInterstitial(AbstractInterstitial&) override {}
  void ShowNetworkInterstitial(AbstractInterstitial& ad) override;
  void LoadNetworkRewarded(AbstractRewarded&) override {}
  void ShowNetworkRewarded(AbstractRewarded& ad) override;
};
