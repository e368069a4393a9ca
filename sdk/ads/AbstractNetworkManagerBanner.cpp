// Banners and MRECs: views that stay on screen while the player uses the app.
#include "sdk/ads/AbstractNetworkManager.h"
#include "sdk/ads/AbstractNetworkManagerFlow.h"

using ads_detail::Duration;
using ads_detail::FindByName;
using ads_detail::kUnset;
using ads_detail::Now;
using Banner = AdsManagerCallbacks::Banner;

namespace {
std::string Pre(const AbstractNetworkManager& m) { return m.NetworkName() + "Manager:"; }
}  // namespace

// ---------------------------------------------------------------- loads

void AbstractNetworkManager::LoadBanner(const std::string& adName) { LoadBannerMRec(adName, false); }
void AbstractNetworkManager::LoadMRec(const std::string& adName) { LoadBannerMRec(adName, true); }

void AbstractNetworkManager::LoadBannerMRec(const std::string& adName, bool isMrec) {
  if (auto ad = isMrec ? GetMRecByName(adName) : GetBannerByName(adName)) {
    LoadBanner(ad);
    return;
  }
  if (DebugLog()) TavrikLogger::LogError(Pre(*this) + "LoadBanner: No ad unit found with the name '" + adName + "'");
}

// Starts one load unless a guard stops it: the network must be ready, banners must not be removed,
// and no load may still be running. A unit that already has an ad is not stopped by its status, so
// calling this again requests a new one.
void AbstractNetworkManager::LoadBanner(const BannerPtr& ad) {
  if (!ad) return;
  AbstractBanner& u = *ad;
  if (IsInitialized() != true) {
    if (DebugLog())
      TavrikLogger::LogWarning(Pre(*this) + "LoadBanner: Unable to load ad '" + u.Config.Name +
                               "'. Reason: AdNetwork is not initialized");
    return;
  }
  // This load takes the place of a retry that is still waiting; left alone, that retry would
  // request the unit a second time later.
  if (u.CoTryReloadAd) {
    StopCoroutine(u.CoTryReloadAd);
    u.CoTryReloadAd.reset();
  }
  if (DataSdkManager::IsRemoveBanner()) {
    TavrikLogger::LogWarning(Pre(*this) + "LoadBanner: Remove Ad is actived. Loading ad '" + u.Config.Name +
                             "' is not necessary");
    return;
  }
  // A true result means that the running load has taken too long, so it is reported as failed
  // before a new one starts. A start at 100 and a current time of 160 report 60; an unset start or
  // a negative difference reports 0.
  if (u.UpdateStatusLoading()) {
    float elapsed = u.RequestTime == kUnset ? 0 : Now() - u.RequestTime;
    Banner::OnLoadedFailedEvent.Raise(u.GetAdData(), elapsed > 0 ? elapsed : 0, "Load ad time out");
    u.RequestTime = kUnset;
  }
  if (u.LoadStatus == AdStatus::Loading) {
    if (DebugLog())
      TavrikLogger::Log(Pre(*this) + "LoadBanner: Unable to load ad '" + u.Config.Name + "'. Reason: Ad status is " +
                        EnumName(u.LoadStatus));
    return;
  }
  Banner::OnLoadEvent.Raise(u.GetAdData());
  // Both fields are set before the network is asked, because the report handlers measure from
  // RequestTime and then replace the status.
  u.LoadStatus = AdStatus::Loading;
  u.RequestTime = Now();
  // Being offline takes the same failure path as a network error, with a load time of 0, so the
  // unit's retry settings apply to it too.
  if (SdkUtils::IsNetworkReachable()) LoadNetworkBanner(u);
  else OnBannerLoadFailed(ad, 0, "No internet connection");
}

// The unit comes by value, since a reference could dangle while the coroutine is suspended. The
// task goes on only for a unit already marked WaitedToRetryLoad, so the status must be set before
// it starts.
engine::Task AbstractNetworkManager::CoTryReloadBanner(float retryTime, BannerPtr ad) {
  if (!ad || ad->LoadStatus != AdStatus::WaitedToRetryLoad) co_return;
  if (DebugLog()) TavrikLogger::Log(Pre(*this) + "TryReloadBanner: Start waiting retry load '" + ad->Config.Name + "'");
  co_await engine::WaitSeconds(retryTime);
  // The handle is dropped before LoadBanner runs; LoadBanner stops whatever task it finds there,
  // which would be this one.
  ad->CoTryReloadAd.reset();
  if (DebugLog()) TavrikLogger::Log(Pre(*this) + "TryReloadBanner: Start retry load '" + ad->Config.Name + "'");
  LoadBanner(ad);
}

engine::Task AbstractNetworkManager::PreloadBannerMRecs() {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager:PreloadBanner: Start preload Banner and MRec");
  // MRECs go first, then banners. The local copy keeps the units alive and the loop valid if
  // InitializeAdUnit clears the lists during a wait.
  std::vector<BannerPtr> order = _mrecAdList;
  order.insert(order.end(), _bannerAdList.begin(), _bannerAdList.end());
  for (const BannerPtr& ad : order) {
    if (!ad->Config.IsPreload) continue;
    LoadBanner(ad);
    // Units load one after another: each gets up to 25 waits of 0.2 seconds, 5 seconds in all,
    // then the next begins even if this load is still running. The test against 1e-4 rather than 0
    // keeps a rounding remainder from adding one more wait.
    float budget = 5.0f;
    do {
      co_await engine::WaitSeconds(0.2f);
      budget -= 0.2f;
    } while (budget > 1e-4f && !ad->IsReadyToShow());
  }
}

// ---------------------------------------------------------------- reports

void AbstractNetworkManager::OnBannerLoaded(BannerPtr ad, int64_t timeAdNetworkLoad) {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' loaded an ad");
  Post([this, ad, timeAdNetworkLoad] {
    AbstractBanner& u = *ad;
    // The duration is taken from RequestTime, so it has to be worked out before the field is
    // cleared.
    Banner::OnLoadedEvent.Raise(u.GetAdData(), Duration(u.RequestTime, timeAdNetworkLoad));
    u.LoadedRetryAttempts = 0;
    u.RequestTime = kUnset;
    if (u.IsNewAdViewRequired) {  // the options changed while it loaded
      // LoadBanner turns away a unit whose status is Loading, so the status is set back first.
      u.LoadStatus = AdStatus::NotLoaded;
      LoadBanner(ad);
      return;
    }
    u.LoadStatus = AdStatus::Loaded;
    // IsShowing may have changed while the load ran: a preloaded or since hidden unit must not
    // appear just because its ad arrived.
    if (u.IsShowing) ShowNetworkBanner(u);
    else HideNetworkBanner(u);
  });
}

void AbstractNetworkManager::OnBannerLoadFailed(BannerPtr ad, int64_t timeAdNetworkLoad, std::string errMessage) {
  if (DebugLog())
    TavrikLogger::LogError(NetworkName() + "Manager: Banner '" + ad->Config.Name +
                           "' failed to load an ad with error : " + errMessage);
  Post([this, ad, timeAdNetworkLoad, errMessage] {
    AbstractBanner& u = *ad;
    Banner::OnLoadedFailedEvent.Raise(u.GetAdData(), Duration(u.RequestTime, timeAdNetworkLoad), errMessage);
    u.RequestTime = kUnset;
    if (u.Config.IsReloadIfFail) {
      // A second failure report while a retry waits neither counts as an attempt nor starts
      // another task.
      if (u.CoTryReloadAd && u.CoTryReloadAd->Running()) return;
      // CoTryReloadBanner returns at once unless it finds this status. The count is raised before
      // the wait is computed, so with a cap of 1 or more the first retry comes after 2 seconds; a
      // successful load sets the count back to 0.
      u.LoadStatus = AdStatus::WaitedToRetryLoad;
      u.LoadedRetryAttempts += 1;
      u.CoTryReloadAd =
          StartCoroutine(CoTryReloadBanner(GetReloadTimeInterval(u.LoadedRetryAttempts, u.Config.MaxRetryAttempts), ad));
    } else {
      u.LoadStatus = AdStatus::NotLoaded;
      u.LoadedRetryAttempts = 0;
    }
  });
}

void AbstractNetworkManager::OnBannerPaid(BannerPtr ad, AdPaid adPaid) {
  if (DebugLog())
    TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' paid " +
                      fmt::format("{}", adPaid.Revenue) + " " + adPaid.CurrencyCode);
  // The event data is built inside the posted work, so the unit's changing state is read on the
  // main thread and not on the network's.
  Post([ad, adPaid] { Banner::OnPaidEvent.Raise(ad->GetAdData(), adPaid); });
}

// Only logged: unlike a click or a payment, an impression raises no event here.
void AbstractNetworkManager::OnBannerImpressionRecorded(BannerPtr ad) {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' recorded an impression");
}

void AbstractNetworkManager::OnBannerClicked(BannerPtr ad) {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' was clicked");
  Post([ad] { Banner::OnClickedEvent.Raise(ad->GetAdData()); });
}

void AbstractNetworkManager::OnBannerOpened(BannerPtr ad) {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' content opened");
  // This is the network's own word that the banner opened. ShowBannerMRec raises OnDisplayEvent
  // when a show is asked for, and CompleteBanner raises OnDisplayCompletedEvent with an outcome.
  Post([ad] { Banner::OnDisplayedEvent.Raise(ad->GetAdData()); });
}

void AbstractNetworkManager::OnBannerClosed(BannerPtr ad) {
  if (DebugLog()) TavrikLogger::Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' content closed");
  Post([ad] { Banner::OnClosedEvent.Raise(ad->GetAdData()); });
}

// ---------------------------------------------------------------- show and hide

void AbstractNetworkManager::ShowBanner(const std::string& placement, const std::string& adName) {
  ShowBannerMRec(placement, adName, false);
}
void AbstractNetworkManager::ShowMRec(const std::string& placement, const std::string& adName) {
  ShowBannerMRec(placement, adName, true);
}
void AbstractNetworkManager::ShowBannerMRec(const std::string& placement, const std::string& adName, bool isMrec) {
  ShowBannerMRec(placement, isMrec ? GetMRecByName(adName) : GetBannerByName(adName), adName);
}
void AbstractNetworkManager::ShowBanner(const std::string& placement, const BannerPtr& ad, const std::string& adName) {
  ShowBannerMRec(placement, ad, adName);
}

void AbstractNetworkManager::CompleteBanner(const std::string& adName, const AdData& data, AdShowStatus status) {
  if (DebugLog())
    TavrikLogger::Log(Pre(*this) + "ShowBannerMRec: Ad '" + adName + "' show execution completed. Status: " +
                      EnumName(status));
  Banner::OnDisplayCompletedEvent.Raise(data, status);
}

void AbstractNetworkManager::ShowBannerMRec(const std::string& placement, const BannerPtr& ad,
                                            const std::string& adName) {
  // This data carries the placement alone, because the request is announced before it is known
  // whether a unit exists.
  const AdData placementOnly = AdData::PlacementOnly(placement, AdUnitType::Banner);
  Banner::OnDisplayEvent.Raise(placementOnly);
  if (!ad) {
    if (DebugLog())
      TavrikLogger::LogError(Pre(*this) + "ShowBannerMRec: No ad unit found with the name '" + adName + "'");
    CompleteBanner(adName, placementOnly, AdShowStatus::AdUnitNotExists);
    return;
  }
  if (DataSdkManager::IsRemoveBanner()) {
    CompleteBanner(ad->Config.Name, ad->GetAdData(), AdShowStatus::RemoveAd);
    return;
  }
  ad->Placement = placement;
  // Set before the load, as OnBannerLoaded reads it to decide whether the ad goes on screen.
  ad->IsShowing = true;
  if (!ad->IsReadyToShow()) {
    LoadBanner(ad);  // comes on screen when the load reports
    return;
  }
  ShowNetworkBanner(*ad);
  CompleteBanner(ad->Config.Name, ad->GetAdData(), AdShowStatus::ShowOk);
}

void AbstractNetworkManager::HideBanner(const std::string& adName) { HideBannerMRec(adName, false); }
void AbstractNetworkManager::HideMRec(const std::string& adName) { HideBannerMRec(adName, true); }
void AbstractNetworkManager::HideBannerMRec(const std::string& adName, bool isMrec) {
  HideBannerMRec(isMrec ? GetMRecByName(adName) : GetBannerByName(adName), adName);
}

void AbstractNetworkManager::HideBannerMRec(const BannerPtr& ad, const std::string& adName) {
  if (!ad) {
    if (DebugLog())
      TavrikLogger::LogError(Pre(*this) + "HideBannerMRec: No ad unit found with the name '" + adName + "'");
    return;
  }
  // Clearing the flag also covers a load in progress: when it ends, OnBannerLoaded hides the view.
  ad->IsShowing = false;
  HideNetworkBanner(*ad);
  if (DebugLog()) TavrikLogger::Log(Pre(*this) + "HideBannerMRec: Ad '" + ad->Config.Name + "' hide");
}

// Unlike DismissBannerMRecs, this records nothing for RestoreBannerMRecs to bring back.
void AbstractNetworkManager::HideBannerMRecs() {
  for (const auto& ad : _bannerAdList) HideBannerMRec(ad, ad->Config.Name);
  for (const auto& ad : _mrecAdList) HideBannerMRec(ad, ad->Config.Name);
}

void AbstractNetworkManager::DismissBannerMRecs() {
  if (DebugLog()) TavrikLogger::Log(Pre(*this) + "DismissBannerMRecs: Dissmiss all Banner and MRec ads");
  _dismissBannerList.clear();
  for (const auto* list : {&_bannerAdList, &_mrecAdList}) {
    for (const auto& ad : *list) {
      // Units that are not meant to be on screen are skipped, so a later restore does not bring up
      // a banner that was already hidden.
      if (!ad->IsShowing) continue;
      _dismissBannerList.push_back(ad);
      ad->IsShowing = false;
      HideNetworkBanner(*ad);
    }
  }
}

void AbstractNetworkManager::RestoreBannerMRecs() {
  if (DebugLog()) TavrikLogger::Log(Pre(*this) + "RestoreBannerMRecs: Restore all Banner and MRec ads");
  // Swapping into a local empties the shared list first, so a second restore in a row finds
  // nothing, and changes to that list during ShowNetworkBanner cannot disturb this loop.
  std::vector<BannerPtr> units;
  units.swap(_dismissBannerList);
  for (const auto& ad : units) {
    ad->IsShowing = true;
    ShowNetworkBanner(*ad);
  }
}

// ---------------------------------------------------------------- view options

void AbstractNetworkManager::UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options) {
  UpdateAdViewBannerMRec(adName, false, options);
}
void AbstractNetworkManager::UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options) {
  UpdateAdViewBannerMRec(adName, true, options);
}
void AbstractNetworkManager::UpdateAdViewBannerMRec(const std::string& adName, bool isMrec,
                                                    const AdViewOptions& options) {
  // An unknown name is ignored silently here, whereas ResetAdViewBannerMRec logs it when debug
  // logging is on.
  if (auto ad = isMrec ? GetMRecByName(adName) : GetBannerByName(adName)) ad->UpdateAdView(options);
}

void AbstractNetworkManager::ResetAdViewBanner(const std::string& adName) { ResetAdViewBannerMRec(adName, false); }
void AbstractNetworkManager::ResetAdViewMRec(const std::string& adName) { ResetAdViewBannerMRec(adName, true); }
void AbstractNetworkManager::ResetAdViewBannerMRec(const std::string& adName, bool isMrec) {
  if (auto ad = isMrec ? GetMRecByName(adName) : GetBannerByName(adName)) {
    ad->ResetAdView();
    return;
  }
  if (DebugLog())
    TavrikLogger::LogError(Pre(*this) + "ResetAdViewBanner: No ad unit found with the name '" + adName + "'");
}
