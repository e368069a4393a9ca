/*
 * Runs the ad layer's facade: it starts the network managers, preloads their units and routes each
 * request to the manager chosen for that format. Awake finds the managers and assigns the roles;
 * Initialize then waits, within limits, for permission, consent, managers and remote config before
 * it answers its callers and starts preloading. Subscriptions to ad events keep the display times
 * and the full-screen flag, which decide whether an interstitial or the ad on return to the app
 * may show. The static entry points go through the singleton and do nothing, or report
 * NoMediation, when no manager serves the format.
 */
#include "sdk/ads/AdsManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/device.h"
#include "sdk/ads/AdmobNetworkManager.h"
#include "sdk/ads/AdsManagerCallbacks.h"
#include "sdk/ads/AdsManagerTrackingEvent.h"
#include "sdk/ads/BannerBackground.h"
#include "sdk/ads/IronSourceNetworkManager.h"
#include "sdk/ads/MaxNetworkManager.h"
#include "sdk/ads/SplashLoadingLite.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/AppTrackingManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/GoogleUmpManager.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/ScreenUtils.h"
#include "sdk/ads/AdClock.h"

namespace {
using ad_clock::kUnset;
using ad_clock::Now;
bool DebugLog() { return DataSdkManager::IaaSettings::IsDebugLogEnabled(); }
// The splash's own wait for the ad layer is 15 s; a minute is past any splash.
constexpr double kMaxSplashAdWait = 60;

// A missing manager and one that has not answered both read None; False is kept for a start-up
// that ended in failure.
std::string StateText(const engine::Ref<AbstractNetworkManager>& m) {
  if (!m) return "None";
  auto v = m->IsInitialized();
  if (!v) return "None";
  return *v ? "True" : "False";
}

// Searches outwards and takes the first hit: this object, its children, then any object of the
// type.
template <class T>
engine::Ref<T> FindNear(engine::Component& self) {
  if (T* t = self.GetComponent<T>()) return t;
  if (T* t = self.GetComponentInChildren<T>(true)) return t;
  return engine::FindObjectOfType<T>(true);
}
}  // namespace

AdsManager::AdsManager()
    : _timeAppPaused(kUnset), _lastIntersDisplayedTime(kUnset), _lastRewardDisplayedTime(kUnset) {}

// ---------------------------------------------------------------- life cycle

void AdsManager::Awake() {
  // The base call settles which object is the singleton, so the check must follow it. A duplicate
  // leaves here without resetting anything or looking up managers.
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  // Empty means no answer yet, which is different from false.
  IsInitialized.reset();
  IsCanShowBackOpenAd = false;
  OnInitialized.Clear();
  _timeAppPaused = _lastIntersDisplayedTime = _lastRewardDisplayedTime = kUnset;
  // References that are already set are kept; the search just fills the gaps.
  if (!_admobManager) _admobManager = FindNear<AdmobNetworkManager>(*this);
  if (!_ironSourceManager) _ironSourceManager = FindNear<IronSourceNetworkManager>(*this);
  if (!_maxManager) _maxManager = FindNear<MaxNetworkManager>(*this);
  if (!_remoteConfigManager) _remoteConfigManager = FindNear<RemoteConfigManager>(*this);
  if (!_bannerBackgroundCover) _bannerBackgroundCover = FindNear<BannerBackground>(*this);
  // The roles come after the lookups because GetNetworkManager reads the fields filled above. One
  // manager may hold several roles, and a role left null switches that format off.
  _bannerNetwork = GetNetworkManager(DataSdkManager::IaaSettings::BannerNetwork());
  _intersNetwork = GetNetworkManager(DataSdkManager::IaaSettings::IntersNetwork());
  _rewardNetwork = GetNetworkManager(DataSdkManager::IaaSettings::RewardNetwork());
  _openAdNetwork = GetNetworkManager(DataSdkManager::IaaSettings::OpenAdNetwork());
  _nativeNetwork = GetNetworkManager(DataSdkManager::IaaSettings::NativeNetwork());
  // The casts give the list one element type. The limit goes to each manager found, whether or not
  // it has a role.
  for (AbstractNetworkManager* m : {static_cast<AbstractNetworkManager*>(_admobManager.get()),
                                    static_cast<AbstractNetworkManager*>(_maxManager.get()),
                                    static_cast<AbstractNetworkManager*>(_ironSourceManager.get())})
    if (m) m->SetShowReportTimeOut(kShowReportTimeOutSec);
}

void AdsManager::OnDestroy() {
  if (!IsInstance()) return;
  // Several handlers hold a bare this, so the kept connections are dropped first when the object
  // goes away.
  connections_.clear();
  if (callbacksSubscribed_) AdsManagerTrackingEvent::Shutdown();
  StopResetTimeShowFullAd();
}

AbstractNetworkManager* AdsManager::GetNetworkManager(AdNetwork network) const {
  switch (network) {
    case AdNetwork::Admob: return _admobManager.get();
    case AdNetwork::IronSource: return _ironSourceManager.get();
    case AdNetwork::AppLovin: return _maxManager.get();
    case AdNetwork::None: break;
  }
  return nullptr;
}

// ---------------------------------------------------------------- start-up

void AdsManager::Initialize(std::function<void()> onInitialized) {
  // The callback is connected before any state is checked, so both a finished and a running
  // start-up answer it through the same event.
  if (onInitialized) connections_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  // An optional equals true only when it holds true. After a start-up that ended with false, a new
  // call therefore runs the sequence again.
  if (IsInitialized == true) {
    OnInitialized.Raise();
    // Cleared after raising, so that a callback is answered once and not again by a later call.
    OnInitialized.Clear();
    return;
  }
  if (initRunning_) return;  // the running sequence will answer this caller too
  TavrikLogger::Log("AdsManager: Initializing");
  // Set before the coroutine starts, because the sequence itself clears the flag at its end and
  // must have the last word.
  initRunning_ = true;
  StartCoroutine(CoInitialize());
}

// A failed manager counts as answered, a missing one does not. If one of the three was not found,
// the wait in CoInitialize runs to its limit and the result is false.
bool AdsManager::AllManagersAnswered() const {
  for (const AbstractNetworkManager* m : {static_cast<const AbstractNetworkManager*>(_admobManager.get()),
                                          static_cast<const AbstractNetworkManager*>(_maxManager.get()),
                                          static_cast<const AbstractNetworkManager*>(_ironSourceManager.get())})
    if (!m || !m->IsInitialized().has_value()) return false;
  return true;
}

engine::Task AdsManager::CoInitialize() {
  // Handlers are connected before any manager starts, so that no early event goes by unheard.
  SubscribeCallbacks();
  // Tracking permission and consent answer at once in this system; the waits bound an
  // answer that never comes.
  float remaining = 3.0f;
  // The wait is counted in nominal 0.1 s steps and not read from a clock. Repeated subtraction of
  // 0.1f need not land on exactly zero, so a remainder up to 0.0001 counts as used up and does not
  // cost another round.
  while (DataSdkManager::IsSdkAutoAtt() && !AppTrackingManager::IsRequestAuthorized() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.1f);
    remaining -= 0.1f;
  }
  remaining = 10.0f;
  while (DataSdkManager::IsSdkAutoUmp() && !GoogleUmpManager::CanRequestAds() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.1f);
    remaining -= 0.1f;
  }
  // No callbacks are passed, since the loop below polls the answers of the three managers
  // together.
  if (_admobManager) _admobManager->Initialize(nullptr);
  if (_maxManager) _maxManager->Initialize(nullptr);
  if (_ironSourceManager) _ironSourceManager->Initialize(nullptr);
  remaining = 10.0f;
  while (!AllManagersAnswered() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.1f);
    remaining -= 0.1f;
  }
  remaining = 5.0f;
  // Waited for because the splash preload that follows reads its session limit, ad type and
  // time-out from remote config.
  while (!RemoteConfigManager::IsInitialized().has_value() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.1f);
    remaining -= 0.1f;
  }
  // Read after the remote config wait, so a manager that answered during it still counts. True
  // means that all three answered, not that all three succeeded. The value is set before the
  // event, so listeners already see it.
  IsInitialized = AllManagersAnswered();
  initRunning_ = false;
  OnInitialized.Raise();
  OnInitialized.Clear();
  TavrikLogger::Log("AdsManager: Initialized - " + StateText(_admobManager) + " " + StateText(_maxManager) + " " +
                    StateText(_ironSourceManager));
  if (DataSdkManager::IaaSettings::IsAutoPreloadEnabled()) PreloadAllAds();
}

void AdsManager::SubscribeCallbacks() {
  if (callbacksSubscribed_) return;  // a second start-up must not double them
  callbacksSubscribed_ = true;
  // The tracking side learns which formats have a network from the role pointers, which is why
  // Awake must have run before this.
  if (DataSdkManager::IaaSettings::IsUseTrackingDefault())
    AdsManagerTrackingEvent::Initialize(_bannerNetwork.get() != nullptr, _intersNetwork.get() != nullptr,
                                        _rewardNetwork.get() != nullptr, _openAdNetwork.get() != nullptr,
                                        _nativeNetwork.get() != nullptr);
  // Generic because the events differ in their arguments. The connection is stored so that
  // OnDestroy can end it.
  auto keep = [this](auto& event, auto handler) {
    connections_.push_back(event.Connect(std::move(handler)));
  };
  using CB = AdsManagerCallbacks;
  // The 0.5 s reset after an app-open or interstitial belongs to that show: a new
  // full-screen request stops it, so it never clears the flag under the next ad.
  auto requested = [this](const AdData&) {
    StopResetTimeShowFullAd();
    _isShowingFullAd = true;
  };
  // Any earlier countdown is stopped first, so at most one is pending and the half second runs
  // from the latest completion.
  auto completed = [this](const AdData&, AdShowStatus) {
    StopResetTimeShowFullAd();
    resetShowFullAd_ = StartCoroutine(CoResetTimeShowFullAd());
  };
  if (_openAdNetwork) {
    keep(CB::OpenAd::OnDisplayEvent, requested);
    keep(CB::OpenAd::OnDisplayCompletedEvent, completed);
  }
  if (_intersNetwork) {
    keep(CB::Interstitial::OnDisplayEvent, requested);
    keep(CB::Interstitial::OnDisplayCompletedEvent, completed);
    // Taken when the ad appears, so the interval between interstitials includes the time the ad
    // was on screen.
    keep(CB::Interstitial::OnDisplayedEvent, [this](const AdData&) { _lastIntersDisplayedTime = Now(); });
  }
  if (_rewardNetwork) {
    keep(CB::Rewarded::OnDisplayEvent, requested);
    keep(CB::Rewarded::OnDisplayCompletedEvent, [this](const AdData&, AdShowStatus status, bool earned) {
      _isShowingFullAd = true;
      // A rewarded ad that failed or was left without earning does not set the time, and so does
      // not hold back the next interstitial.
      if (status == AdShowStatus::ShowOk && earned) _lastRewardDisplayedTime = Now();
    });
  }
}

void AdsManager::StopResetTimeShowFullAd() {
  if (resetShowFullAd_) StopCoroutine(resetShowFullAd_);
  resetShowFullAd_.reset();
}

// The flag outlives the ad by half a second, so that coming back from the ad's own screen is not
// taken for a return to the app.
engine::Task AdsManager::CoResetTimeShowFullAd() {
  co_await engine::WaitSeconds(0.5f);
  _isShowingFullAd = false;
}

// ---------------------------------------------------------------- preloading

void AdsManager::PreloadAdsManually() {
  auto* self = Instance();
  if (!self || self->_isPreloadAdsStarted) return;
  self->_isPreloadAdsStarted = true;
  self->StartCoroutine(self->CoPreloadSequence());
}

// Runs at most once for this object, which also covers a second start-up after a failed one.
void AdsManager::PreloadAllAds() {
  if (_isPreloadAdsStarted) return;
  _isPreloadAdsStarted = true;
  StartCoroutine(CoPreloadAll());
}

engine::Task AdsManager::CoPreloadAll() {
  // The splash ad gets a head start: the other formats begin loading once it is ready or its time
  // is up.
  co_await CoSplashPreload();
  co_await CoPreloadSequence();
}

engine::Task AdsManager::CoPreloadSequence() {
  // Loads of a manager that has not finished starting are refused; such a manager
  // preloads again once it has.
  std::vector<AbstractNetworkManager*> notReady;
  auto note = [&](AbstractNetworkManager* m) {
    // Readiness is noted before the preload is awaited, since the manager may finish in the
    // meantime. The search keeps a manager that serves several formats from being listed twice.
    if (m->IsInitialized() != true && std::find(notReady.begin(), notReady.end(), m) == notReady.end())
      notReady.push_back(m);
  };
  // Formats load one after another, and a format the player no longer gets is skipped. The removal
  // flags are read when each turn comes, so a purchase during an earlier wait still takes effect.
  if (_bannerNetwork && !DataSdkManager::IsRemoveBanner()) {
    note(_bannerNetwork.get());
    co_await _bannerNetwork->PreloadBannerMRecs();
  }
  if (_intersNetwork && !DataSdkManager::IsRemoveInters()) {
    note(_intersNetwork.get());
    co_await _intersNetwork->PreloadInterstitial();
  }
  if (_rewardNetwork && !DataSdkManager::IsRemoveReward()) {
    note(_rewardNetwork.get());
    co_await _rewardNetwork->PreloadRewarded();
  }
  if (_openAdNetwork && !DataSdkManager::IsRemoveOpenAd()) {
    note(_openAdNetwork.get());
    co_await _openAdNetwork->PreloadOpenAd();
  }
  for (AbstractNetworkManager* m : notReady) PreloadAgainWhenInitialized(m);
}

// Three cases: a manager that became ready during the sequence is preloaded at once, a failed one
// is dropped, and one still starting is waited for. The waiting list keeps it to one pending
// handler per manager.
void AdsManager::PreloadAgainWhenInitialized(AbstractNetworkManager* manager) {
  engine::Ref<AbstractNetworkManager> ref(manager);
  if (std::find(preloadWaiting_.begin(), preloadWaiting_.end(), ref) != preloadWaiting_.end()) return;
  if (manager->IsInitialized() == true) {
    StartCoroutine(CoPreloadSequence());
    return;
  }
  if (manager->IsInitialized() == false) return;  // failed: nothing to wait for
  preloadWaiting_.push_back(ref);
  engine::Ref<AdsManager> self(this);
  // The handler can run long after this call, so it holds references and tests both before use.
  // The entry is erased before the readiness test, so a failed start does not leave the manager
  // marked as waiting.
  connections_.push_back(manager->OnInitialized.Connect([self, ref] {
    if (!self) return;
    std::erase(self->preloadWaiting_, ref);
    if (ref && ref->IsInitialized() == true && self->isActiveAndEnabled()) {
      if (DebugLog()) TavrikLogger::Log("AdsManager:PreloadAds: " + ref->NetworkName() + " is ready; preloading again");
      self->StartCoroutine(self->CoPreloadSequence());
    }
  }));
}

engine::Task AdsManager::CoSplashPreload() {
  AdUnitType type;
  std::string name;
  if (!IsShowSplashAd(type, name)) co_return;
  const double fallback = static_cast<double>(DataSdkManager::IaaSettings::SplashAdLoadTimeout());
  double timeout = RemoteConfigManager::GetDouble("ad_splash_load_time_out", fallback);
  // A remote value that is no time (NaN, negative) or past any splash would not fit the
  // float it counts down in.
  if (!(timeout >= 0)) timeout = fallback;
  // With a remote value of 600 the wait becomes 60 s, with -1 it becomes the configured fallback,
  // and 8 stays 8.
  float remaining = static_cast<float>(std::min(timeout, kMaxSplashAdWait));
  std::function<bool()> ready;
  if (type != AdUnitType::OpenAd) {
    auto unit = _intersNetwork ? _intersNetwork->GetInterstitialByName(name) : nullptr;
    if (!unit) co_return;
    _intersNetwork->LoadInterstitial(unit);
    // The lambda holds its own copy of the unit pointer, because the local one ends with this
    // block while the loop below still asks.
    ready = [unit] { return unit->IsReadyToShow(); };
  } else {
    auto unit = _openAdNetwork ? _openAdNetwork->GetOpenAdByName(name) : nullptr;
    if (!unit) co_return;
    _openAdNetwork->LoadOpenAd(unit);
    ready = [unit] { return unit->IsReadyToShow(); };
  }
  // Ends when the unit is ready or the time runs out. The caller is not told which, and goes on
  // with the other formats in both cases.
  while (!ready() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.05f);
    remaining -= 0.05f;
  }
}

// Both outputs are written before the first test, so after false they hold OpenAd and an empty
// name and nothing left over from the caller.
bool AdsManager::IsShowSplashAd(AdUnitType& adType, std::string& adName) {
  adType = AdUnitType::OpenAd;
  adName.clear();
  if (DataSdkManager::UserData::SessionCount() < RemoteConfigManager::GetLong("ad_splash_show_from_session"))
    return false;
  // Zero selects the app-open ad and any other number the interstitial. The removal flag tested is
  // that of the chosen format; there is no switch to the other one.
  if (static_cast<int32_t>(RemoteConfigManager::GetLong("ad_splash_type")) != 0) {
    if (DataSdkManager::IsRemoveInters()) return false;
    adType = AdUnitType::Interstitial;
    adName = DataSdkManager::IaaSettings::SplashIntersName();
    return true;
  }
  if (DataSdkManager::IsRemoveOpenAd()) return false;
  adType = AdUnitType::OpenAd;
  adName = DataSdkManager::IaaSettings::SplashOpenAdName();
  return true;
}

// ---------------------------------------------------------------- return to the app

void AdsManager::OnApplicationPause(bool paused) {
  if (!IsInstance()) return;
  if (DebugLog()) TavrikLogger::Log(paused ? "Game Pause" : "Game Resume");
  if (paused) {
    _timeAppPaused = Now();
    return;
  }
  // The order matters: the check must still see the flag of a full-screen ad that sent the app to
  // the background. Only then is the flag lowered, so the next return can show an ad.
  ShowReturnOpenAdIfReady();
  _isShowingFullAd = false;
}

void AdsManager::ShowReturnOpenAdIfReady() {
  if (!IsCanShowBackOpenAd || _isReturnOpenAdShowing || DataSdkManager::IsRemoveOpenAd() || _isShowingFullAd) return;
  // Measures the time away on the real clock. With an interval of 30 s, a pause at 100 s and a
  // return at 120 s give 20, and no ad is shown.
  if (Now() - _timeAppPaused < RemoteConfigManager::GetDouble("ad_openad_time_interval_show")) return;
  if (!DataSdkManager::IaaSettings::LiteSplashLoading()) return;
  // Set before the coroutine starts and lowered near its end, so a second return during the
  // sequence does not start another.
  _isReturnOpenAdShowing = true;
  StartCoroutine(CoReturnOpenAd());
}

// Clears the screen, covers it, loads and shows the ad, then puts back what was there. Each wait
// has a limit, and the restoring steps also run when there is no unit or the load failed.
engine::Task AdsManager::CoReturnOpenAd() {
  if (_bannerNetwork) _bannerNetwork->DismissBannerMRecs();
  // A local reference is kept together with the earlier visibility, so that a cover that was
  // hidden before stays hidden. It is tested again at the end because the object may have gone
  // during the waits.
  engine::Ref<BannerBackground> cover = _bannerBackgroundCover;
  const bool coverWasShowing = cover && cover->IsShowing();
  if (coverWasShowing) cover->Hide();
  engine::Ref<SplashLoadingLite> overlay(DataSdkManager::IaaSettings::LiteSplashLoading());
  if (overlay) overlay->Show(10);
  // The app comes back from the background: what nothing holds any more can go.
  engine::Resources::UnloadUnusedAssets();

  auto unit = _openAdNetwork ? _openAdNetwork->GetOpenAdByName("") : nullptr;
  if (unit) {
    _openAdNetwork->LoadOpenAd(unit);
    // This deadline and the pauses use real time, so the sequence still moves on while the game's
    // time is stopped.
    float until = Now() + 10.0f;
    while (!unit->IsReadyToShow() && Now() < until) co_await engine::WaitRealSeconds(0.05f);
    if (unit->IsReadyToShow()) {
      // The flag is shared with the callback, which may fire after the 3 s limit when this
      // coroutine has already moved on. A plain local variable could be gone by then.
      auto done = std::make_shared<bool>(false);
      ShowOpenAd("return_game", 0.0f, unit->Config.Name, [done](AdShowStatus) { *done = true; });
      until = Now() + 3.0f;
      while (!*done && Now() < until) co_await engine::WaitRealSeconds(0.05f);
    }
  }

  // Reached after at most about 13 s of waiting: 10 for the load and 3 for the show. The overlay
  // goes even if the ad has not reported its end.
  if (overlay) overlay->Hide();
  _isReturnOpenAdShowing = false;
  if (_bannerNetwork) _bannerNetwork->RestoreBannerMRecs();
  if (coverWasShowing && cover) cover->Show();
}

// ---------------------------------------------------------------- simple forwards

void AdsManager::UpdateAdRemoveStatus() {
  auto* self = Instance();
  // Acts on banners alone, since they may be on screen already. For the other formats the removal
  // flags are read when a preload, splash or return ad is considered.
  if (!self || !DataSdkManager::IsRemoveBanner()) return;
  if (self->_bannerBackgroundCover) self->_bannerBackgroundCover->Hide();
  if (self->_bannerNetwork) self->_bannerNetwork->HideBannerMRecs();
}

// Declares self and m in the calling function, so it can be used once per scope. A non-null m
// implies a non-null self, which is why the functions below use self after testing just m.
#define ADS_MANAGER_OF(field) \
  auto* self = Instance();    \
  AbstractNetworkManager* m = self ? self->field.get() : nullptr

void AdsManager::LoadOpenAd(const std::string& adName) {
  ADS_MANAGER_OF(_openAdNetwork);
  if (m) m->LoadOpenAd(adName);
}
void AdsManager::LoadBanner(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->LoadBanner(adName);
}
void AdsManager::LoadMRec(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->LoadMRec(adName);
}
void AdsManager::LoadInterstitial(const std::string& adName) {
  ADS_MANAGER_OF(_intersNetwork);
  if (m) m->LoadInterstitial(adName);
}
void AdsManager::LoadRewarded(const std::string& adName) {
  ADS_MANAGER_OF(_rewardNetwork);
  if (m) m->LoadRewarded(adName);
}

// A null result has two readings: no manager serves the format, or the manager returned none for
// this name. The other lookups behave the same way.
AbstractNetworkManager::OpenAdPtr AdsManager::GetOpenAdByName(const std::string& adName) {
  ADS_MANAGER_OF(_openAdNetwork);
  return m ? m->GetOpenAdByName(adName) : nullptr;
}
AbstractNetworkManager::BannerPtr AdsManager::GetBannerByName(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  return m ? m->GetBannerByName(adName) : nullptr;
}
AbstractNetworkManager::BannerPtr AdsManager::GetMRecByName(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  return m ? m->GetMRecByName(adName) : nullptr;
}
AbstractNetworkManager::InterPtr AdsManager::GetInterstitialByName(const std::string& adName) {
  ADS_MANAGER_OF(_intersNetwork);
  return m ? m->GetInterstitialByName(adName) : nullptr;
}
AbstractNetworkManager::RewardPtr AdsManager::GetRewardedByName(const std::string& adName) {
  ADS_MANAGER_OF(_rewardNetwork);
  return m ? m->GetRewardedByName(adName) : nullptr;
}

void AdsManager::ShowOpenAd(const std::string& placement, const std::string& adName, AdShowCallback onAdShowDone) {
  ShowOpenAd(placement, 0.0f, adName, std::move(onAdShowDone));
}

void AdsManager::ShowOpenAd(const std::string& placement, float timeWaitToLoading, const std::string& adName,
                            AdShowCallback onAdShowDone) {
  ADS_MANAGER_OF(_openAdNetwork);
  if (!m) {
    // Answered before this function returns, so the caller must be ready for its callback during
    // the call itself.
    if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation);
    return;
  }
  m->ShowOpenAd(placement, adName, timeWaitToLoading, std::move(onAdShowDone));
}

// ---------------------------------------------------------------- banners and MRECs

void AdsManager::ShowBanner(const std::string& placement, const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (!m) return;
  auto unit = m->GetBannerByName(adName);
  // Called even when the lookup found nothing, leaving that case to the manager; the cover, which
  // needs the unit's data, is shown just for a real unit.
  m->ShowBanner(placement, unit, adName);
  // Uses the current position and not the configured one, so the cover follows a banner that was
  // moved by UpdateAdViewBanner.
  if (unit && self->_bannerBackgroundCover)
    self->_bannerBackgroundCover->Show(unit->Config.Size, unit->CurrentAdViewOptions.Position);
}

void AdsManager::HideBanner(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (!m) return;
  m->HideBanner(adName);
  if (self->_bannerBackgroundCover) self->_bannerBackgroundCover->Hide();
}

void AdsManager::UpdateAdViewBanner(const AdViewOptions& options) { UpdateAdViewBanner("", options); }
void AdsManager::UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->UpdateAdViewBanner(adName, options);
}
void AdsManager::ResetAdViewBanner(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->ResetAdViewBanner(adName);
}
void AdsManager::ShowMRec(const std::string& placement, const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->ShowMRec(placement, adName);
}
void AdsManager::HideMRec(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->HideMRec(adName);
}
void AdsManager::UpdateAdViewMRec(const AdViewOptions& options) { UpdateAdViewMRec("", options); }
void AdsManager::UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->UpdateAdViewMRec(adName, options);
}
void AdsManager::ResetAdViewMRec(const std::string& adName) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (m) m->ResetAdViewMRec(adName);
}

// Returns (0, 0) without a manager. Otherwise the size is chosen in dp, converted to pixels and
// limited in height.
std::pair<float, float> AdsManager::GetBannerSizeInPx(AdUnitSize size) {
  ADS_MANAGER_OF(_bannerNetwork);
  if (!m) return {0, 0};
  std::pair<float, float> dp;
  switch (size) {
    case AdUnitSize::MREC: dp = AdSizeConst::MediumRectangle; break;
    case AdUnitSize::IABBanner: dp = AdSizeConst::IABBanner; break;
    case AdUnitSize::Leaderboard: dp = AdSizeConst::Leaderboard; break;
    // A width of 0 is a marker for the full screen width, resolved below. The height comes from
    // the network and is in dp as well.
    case AdUnitSize::Adaptive: dp = {0, m->GetAdaptiveBannerHeight(-1)}; break;
    case AdUnitSize::None: dp = {0, 0}; break;
    default: dp = AdSizeConst::Banner; break;
  }
  const float W = static_cast<float>(engine::Device::screenWidth());
  const float H = static_cast<float>(engine::Device::screenHeight());
  // A side that is zero or less takes the full length of the screen, so None starts out as the
  // whole screen before the height limit.
  float w = dp.first <= 0 ? W : static_cast<float>(ScreenUtils::ConvertDpToPixel(dp.first));
  float h = dp.second <= 0 ? H : static_cast<float>(ScreenUtils::ConvertDpToPixel(dp.second));
  // On a screen 1920 high the limit is 288: a full-screen height of 1920 is cut to 288, while 90
  // dp at 3 pixels per dp gives 270 and passes. An MREC is exempt, as its 750 pixels at that
  // density would be cut to well under half.
  if (size != AdUnitSize::MREC) h = std::min(h, H * 0.15f);
  return {w, h};
}

// Adds the unsafe strip at the banner's edge, so the result is the space measured from the screen
// border. With H = 1920 and a safe area starting at 40 with height 1800, the top adds 1920 - 1840
// = 80 and every other position adds 40.
float AdsManager::GetBannerHeightInPx(AdUnitSize size, AdUnitPosition position, bool ignoreSafeArea) {
  float h = GetBannerSizeInPx(size).second;
  if (ignoreSafeArea) return h;
  engine::Device::Rect safe = engine::Device::safeArea();
  const float H = static_cast<float>(engine::Device::screenHeight());
  if (position == AdUnitPosition::Top || position == AdUnitPosition::TopLeft || position == AdUnitPosition::TopRight)
    return h + (H - (safe.y + safe.height));
  return h + safe.y;
}

// ---------------------------------------------------------------- interstitials

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> onAdStartCallShow,
                                  float delayAfterStartCallShow, AdShowCallback onAdShowDone) {
  ShowInterstitial(placement, "", 0.0f, std::move(onAdStartCallShow), delayAfterStartCallShow, std::move(onAdShowDone));
}

void AdsManager::ShowInterstitial(const std::string& placement, float timeWaitToLoading,
                                  std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                                  AdShowCallback onAdShowDone) {
  ShowInterstitial(placement, "", timeWaitToLoading, std::move(onAdStartCallShow), delayAfterStartCallShow,
                   std::move(onAdShowDone));
}

// Applies the frequency rules and then hands the request to the manager. A refusal is reported as
// NotPassRequire and leaves the step counter as it was, so the steps collected so far still count
// next time.
void AdsManager::ShowInterstitial(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                                  std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                                  AdShowCallback onAdShowDone) {
  ADS_MANAGER_OF(_intersNetwork);
  if (!m) {
    if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation);
    return;
  }
  // A step of 0 switches the step rule off as long as the counter is not negative.
  const int64_t step = RemoteConfigManager::GetLong("ad_inters_step", 0);
  const double interval = RemoteConfigManager::GetDouble("ad_inters_time_interval");
  const double reduce = RemoteConfigManager::GetDouble("ad_inters_time_reduce_reward");
  double play = RemoteConfigManager::GetDouble("ad_inters_time_play_to_show");
  // On the first open the stricter of the two limits applies: with 30 and 60, the player waits 60
  // s.
  if (DataSdkManager::IsFirstOpen()) play = std::max(play, RemoteConfigManager::GetDouble("ad_inters_time_first_open_to_show"));

  const float now = Now();
  const int counter = DataSdkManager::UserData::StepInterstitial();
  bool eligible = true;
  // All four rules are tested even after one has failed, so that the debug line can list every
  // reason.
  std::string reasons;
  const bool debug = DebugLog();
  // The wait after an earned reward: with a limit of 30, a reward at 100 s blocks requests until
  // 130 s.
  if (now - self->_lastRewardDisplayedTime < reduce) {
    eligible = false;
    if (debug) reasons += fmt::format("[Reward: {}] ", now - self->_lastRewardDisplayedTime);
  }
  if (now - self->_lastIntersDisplayedTime < interval) {
    eligible = false;
    if (debug) reasons += fmt::format("[Interval: {}] ", now - self->_lastIntersDisplayedTime);
  }
  // The clock counts from start-up, so its reading is itself the time played in this run.
  if (now < play) {
    eligible = false;
    if (debug) reasons += fmt::format("[TimePlay: {}] ", now);
  }
  if (counter < step) {
    eligible = false;
    if (debug) reasons += fmt::format("[Step: {}] ", counter);
  }
  if (!eligible) {
    if (debug) TavrikLogger::Log("AdsManager:ShowInterstitial: Not eligible to show interstitial: " + reasons);
    if (onAdShowDone) onAdShowDone(AdShowStatus::NotPassRequire);
    return;
  }
  // Asked once, before the caller's start callback runs, so the callback and the delay are decided
  // on the same answer.
  const bool ready = m->IsInterstitialReadyToShow(adName);
  float delay = delayAfterStartCallShow;
  // The caller hears of a start just when an ad is ready or will be waited for. If it must still
  // load, the extra delay is dropped, because the load already takes time.
  if (timeWaitToLoading > 0 || ready) {
    if (onAdStartCallShow) onAdStartCallShow();
    if (!ready) delay = 0;
  }
  // Also called when nothing is ready and no wait was asked for, so that the manager delivers the
  // outcome to the callback.
  m->ShowInterstitial(placement, adName, timeWaitToLoading, delay, std::move(onAdShowDone));
  // The count starts again with the request and not with a successful show, so a show that fails
  // uses up the steps too.
  if (counter >= step) DataSdkManager::UserData::SetStepInterstitial(0);
}

void AdsManager::ShowInterstitialImmediately(const std::string& placement, const std::string& adName,
                                             AdShowCallback onAdShowDone) {
  ADS_MANAGER_OF(_intersNetwork);
  if (!m) {
    if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation);
    return;
  }
  m->ShowInterstitial(placement, adName, 0, 0, std::move(onAdShowDone));
}

void AdsManager::IncreaseStepInterstitial(int numStep) {
  DataSdkManager::UserData::SetStepInterstitial(DataSdkManager::UserData::StepInterstitial() + numStep);
}

// ---------------------------------------------------------------- rewarded

void AdsManager::ShowRewarded(const std::string& placement, AdRewardCallback onAdShowDone, bool isUseInterBackup) {
  ShowRewarded(placement, "", 0.0f, std::move(onAdShowDone), isUseInterBackup);
}
void AdsManager::ShowRewarded(const std::string& placement, float timeWaitToLoading, AdRewardCallback onAdShowDone,
                              bool isUseInterBackup) {
  ShowRewarded(placement, "", timeWaitToLoading, std::move(onAdShowDone), isUseInterBackup);
}
void AdsManager::ShowRewarded(const std::string& placement, const std::string& adName, AdRewardCallback onAdShowDone,
                              bool isUseInterBackup) {
  ShowRewarded(placement, adName, 0.0f, std::move(onAdShowDone), isUseInterBackup);
}

void AdsManager::ShowRewarded(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                              AdRewardCallback onAdShowDone, bool isUseInterBackup) {
  ADS_MANAGER_OF(_rewardNetwork);
  if (!m) {
    if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation, false);
    return;
  }
  // The lambda copies the placement and owns the callback, because the manager may call it after
  // this function has returned and the caller's string is gone.
  m->ShowRewarded(placement, adName, timeWaitToLoading,
                  [placement, done = std::move(onAdShowDone), isUseInterBackup](AdShowStatus status, bool earned) {
                    // No stand-in interstitial while the rewarded ad of an earlier request is
                    // still on screen: that request ends by itself.
                    if (status != AdShowStatus::ShowOk && status != AdShowStatus::AdBusyShowing && isUseInterBackup) {
                      ShowInterstitialImmediately(placement, "", [done](AdShowStatus s) {
                        if (done) done(s, s == AdShowStatus::ShowOk);
                      });
                      return;
                    }
                    if (done) done(status, earned);
                  });
}

#undef ADS_MANAGER_OF
