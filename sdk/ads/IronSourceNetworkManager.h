/*
 * Fills the AbstractNetworkManager interface for a network that is switched off. The load, show
 * and hide calls return without touching the unit they are given, so no result follows from them.
 * The adaptive banner height is a fixed 50, whatever width is asked for.
 */
#pragma once
#include "sdk/ads/AbstractNetworkManager.h"

// Connects to no network and builds no units; its initialisation fails within the call.
class IronSourceNetworkManager : public AbstractNetworkManager {
 public:
  std::string NetworkName() const override { return "ironSource"; }
  bool IsActive() const override { return false; }
  void Initialize(std::function<void()> onInitialized) override;
  void OpenDebuggerMenu() override {}
  void LoadNetworkOpenAd(AbstractOpenAd&) override {}
  void ShowNetworkOpenAd(AbstractOpenAd&) override {}
  float GetAdaptiveBannerHeight(int) override { return 50.0f; }
  void LoadNetworkBanner(AbstractBanner&) override {}
  void ShowNetworkBanner(AbstractBanner&) override {}
  void HideNetworkBanner(AbstractBanner&) override {}
  void LoadNetworkInterstitial(AbstractInterstitial&) override {}
  void ShowNetworkInterstitial(AbstractInterstitial&) override {}
  void LoadNetworkRewarded(AbstractRewarded&) override {}
  void ShowNetworkRewarded(AbstractRewarded&) override {}
};
