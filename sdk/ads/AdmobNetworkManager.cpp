/*
 * Answers for the inactive Admob adapter: initialisation reports failure, and a show request for a
 * known interstitial or rewarded unit goes straight to its close handling without an ad.
 */
#include "sdk/ads/AdmobNetworkManager.h"

void AdmobNetworkManager::Initialize(std::function<void()> onInitialized) {
  AbstractNetworkManager::Initialize(std::move(onInitialized));
  if (IsInitialized() != true) OnInitializeCompleted(false);
}

void AdmobNetworkManager::ShowNetworkInterstitial(AbstractInterstitial& ad) {
  if (auto u = GetInterstitialById(ad.Config.AdUnitIdAndroid)) OnInterstitialClosed(u);
}

void AdmobNetworkManager::ShowNetworkRewarded(AbstractRewarded& ad) {
  ad.IsCanClaimReward = true;
  if (auto u = GetRewardedById(ad.Config.AdUnitIdAndroid)) OnRewardedClosed(u);
}
