/*
 * Implements the part of an ad adapter that does not depend on the network: unit set-up, the
 * initialisation signal, look-ups, and the entry points for app-open, interstitial and rewarded
 * ads. Those three formats share one template, FullScreenFlow, and the aliases below choose the
 * format for each load, show and report. Requests go out through the load and show methods, and
 * results come back through the reports that the adapter calls. The initialisation result sits in
 * one atomic, while callbacks waiting for it are raised on the main thread through Post.
 */
#include "sdk/ads/AbstractNetworkManager.h"

#include <cmath>

#include "sdk/ads/AbstractNetworkManagerFlow.h"
#include "sdk/config/MainThreadExecutor.h"

using ads_detail::FindById;
using ads_detail::FindByName;
using OpenFlow = FullScreenFlow<AbstractNetworkManager::OpenAdFormat>;
using InterFlow = FullScreenFlow<AbstractNetworkManager::InterstitialFormat>;
using RewardFlow = FullScreenFlow<AbstractNetworkManager::RewardedFormat>;

// ---------------------------------------------------------------- set-up

std::optional<bool> AbstractNetworkManager::IsInitialized() const {
  // One int holds three states: -1 gives an empty optional, 0 gives false and 1 gives true. The
  // acquire load pairs with the release store in SetInitialized.
  int v = isInitialized_.load(std::memory_order_acquire);
  if (v < 0) return std::nullopt;
  return v == 1;
}

void AbstractNetworkManager::SetInitialized(std::optional<bool> value) {
  isInitialized_.store(value ? (*value ? 1 : 0) : -1, std::memory_order_release);
}

bool AbstractNetworkManager::DebugLog() { return DataSdkManager::IaaSettings::IsDebugLogEnabled(); }

// Passing the manager along ties the work to its lifetime, which is why the posted lambdas can
// capture this as a raw pointer.
void AbstractNetworkManager::Post(std::function<void()> work) { MainThreadExecutor::Execute(*this, std::move(work)); }

void AbstractNetworkManager::Awake() { InitializeAdUnit(); }

// A unit holds its retry task and the task holds a shared pointer to the unit, so each keeps the
// other alive. Resetting the handles breaks that cycle; emptying the lists alone would not.
void AbstractNetworkManager::DropRetries() {
  for (auto& u : _openAdList) u->CoTryReloadAd.reset();
  for (auto& u : _bannerAdList) u->CoTryReloadAd.reset();
  for (auto& u : _mrecAdList) u->CoTryReloadAd.reset();
  for (auto& u : _interAdList) u->CoTryReloadAd.reset();
  for (auto& u : _rewardAdList) u->CoTryReloadAd.reset();
}

void AbstractNetworkManager::OnDestroy() { DropRetries(); }

// Leaves an active manager with no units, while an inactive one keeps its lists untouched. An
// adapter that overrides this has to fill the lists after calling the base, since the base empties
// them.
void AbstractNetworkManager::InitializeAdUnit() {
  if (!IsActive()) return;
  DropRetries();
  // This list shares pointers with the banner and MREC lists, so it is emptied too; otherwise
  // RestoreBannerMRecs could show a unit destroyed below.
  _dismissBannerList.clear();
  // DestroyAd is called explicitly because clearing a list only drops one reference, and a caller
  // may still hold the unit.
  for (auto& u : _openAdList) u->DestroyAd();
  _openAdList.clear();
  for (auto& u : _bannerAdList) u->DestroyAd();
  _bannerAdList.clear();
  for (auto& u : _mrecAdList) u->DestroyAd();
  _mrecAdList.clear();
  for (auto& u : _interAdList) u->DestroyAd();
  _interAdList.clear();
  for (auto& u : _rewardAdList) u->DestroyAd();
  _rewardAdList.clear();
}

// The base registers the callback but starts no network itself. It connects before testing the
// state, so a call made after a successful start is still answered.
void AbstractNetworkManager::Initialize(std::function<void()> onInitialized) {
  if (DebugLog() && IsActive()) TavrikLogger::Log(NetworkName() + "Manager: Initializing");
  if (onInitialized) initCallers_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  // This comparison is false both while initialisation is unfinished and after it has failed; the
  // callback then stays connected until the next completion report.
  if (IsInitialized() == true) {
    TavrikLogger::LogWarning(NetworkName() + "Manager: Was previously initialized");
    OnInitializeCompleted();
  }
}

void AbstractNetworkManager::OnInitializeCompleted(bool isSuccess) {
  if (DebugLog() && IsActive())
    TavrikLogger::Log(NetworkName() + "Manager: Initialization " + (isSuccess ? "successed" : "failed"));
  SetInitialized(isSuccess);
  OnInitializeCompleted();
}

// Callbacks are raised after a failure as well as a success and get no argument, so a caller that
// needs a ready network must check IsInitialized itself.
void AbstractNetworkManager::OnInitializeCompleted() {
  Post([this] {
    // Two completions may be queued in a row; the first clears the subscribers and the second then
    // stops here, which keeps each callback to one run.
    if (!OnInitialized.HasSubscribers()) return;
    OnInitialized.Raise();
    OnInitialized.Clear();
    initCallers_.clear();
  });
}

// ---------------------------------------------------------------- look-ups

AbstractNetworkManager::OpenAdPtr AbstractNetworkManager::GetOpenAdByName(const std::string& n) const {
  return FindByName(_openAdList, n);
}
AbstractNetworkManager::BannerPtr AbstractNetworkManager::GetBannerByName(const std::string& n) const {
  return FindByName(_bannerAdList, n);
}
AbstractNetworkManager::BannerPtr AbstractNetworkManager::GetMRecByName(const std::string& n) const {
  return FindByName(_mrecAdList, n);
}
AbstractNetworkManager::InterPtr AbstractNetworkManager::GetInterstitialByName(const std::string& n) const {
  return FindByName(_interAdList, n);
}
AbstractNetworkManager::RewardPtr AbstractNetworkManager::GetRewardedByName(const std::string& n) const {
  return FindByName(_rewardAdList, n);
}
AbstractNetworkManager::OpenAdPtr AbstractNetworkManager::GetOpenAdById(const std::string& id) const {
  return FindById(_openAdList, id);
}
AbstractNetworkManager::BannerPtr AbstractNetworkManager::GetBannerById(const std::string& id) const {
  return FindById(_bannerAdList, id);
}
AbstractNetworkManager::BannerPtr AbstractNetworkManager::GetMRecById(const std::string& id) const {
  return FindById(_mrecAdList, id);
}
AbstractNetworkManager::InterPtr AbstractNetworkManager::GetInterstitialById(const std::string& id) const {
  return FindById(_interAdList, id);
}
AbstractNetworkManager::RewardPtr AbstractNetworkManager::GetRewardedById(const std::string& id) const {
  return FindById(_rewardAdList, id);
}

// A missing unit gives false, the same answer as a unit that is not ready; only the debug log
// tells the two apart.
bool AbstractNetworkManager::IsOpenAdReadyToShow(const std::string& adName) const {
  if (auto ad = GetOpenAdByName(adName)) return ad->IsReadyToShow();
  if (DebugLog())
    TavrikLogger::LogError(NetworkName() + "Manager:IsOpenAdReadyToShow: No ad unit found with the name '" + adName + "'");
  return false;
}

bool AbstractNetworkManager::IsInterstitialReadyToShow(const std::string& adName) const {
  if (auto ad = GetInterstitialByName(adName)) return ad->IsReadyToShow();
  if (DebugLog())
    TavrikLogger::LogError(NetworkName() + "Manager:IsInterstitialReadyToShow: No ad unit found with the name '" +
                           adName + "'");
  return false;
}

// ---------------------------------------------------------------- loads

namespace {
// Flow is named by the caller and List is deduced, so one body serves the three full-screen
// formats. A free function cannot reach the protected DebugLog, so it asks the settings directly.
template <class Flow, class List>
void LoadByName(AbstractNetworkManager& m, const List& list, const std::string& adName, const char* missingName) {
  if (auto ad = FindByName(list, adName)) {
    Flow::Load(m, ad);
    return;
  }
  if (DataSdkManager::IaaSettings::IsDebugLogEnabled())
    TavrikLogger::LogError(m.NetworkName() + "Manager:" + missingName + ": No ad unit found with the name '" + adName + "'");
}
}  // namespace

void AbstractNetworkManager::LoadOpenAd(const std::string& adName) {
  LoadByName<OpenFlow>(*this, _openAdList, adName, OpenAdFormat::kLoadMissingName);
}
void AbstractNetworkManager::LoadOpenAd(const OpenAdPtr& ad) {
  if (ad) OpenFlow::Load(*this, ad);
}
void AbstractNetworkManager::LoadInterstitial(const std::string& adName) {
  LoadByName<InterFlow>(*this, _interAdList, adName, InterstitialFormat::kLoadMissingName);
}
void AbstractNetworkManager::LoadInterstitial(const InterPtr& ad) {
  if (ad) InterFlow::Load(*this, ad);
}
void AbstractNetworkManager::LoadRewarded(const std::string& adName) {
  LoadByName<RewardFlow>(*this, _rewardAdList, adName, RewardedFormat::kLoadMissingName);
}
void AbstractNetworkManager::LoadRewarded(const RewardPtr& ad) {
  if (ad) RewardFlow::Load(*this, ad);
}

// Back-off in seconds: two to the power of the attempt number, with the exponent capped at
// maxRetryAttempts. With a cap of 3, attempts 1, 2, 3 and 4 wait 2, 4, 8 and 8 seconds. The cap
// limits the wait and not the number of retries.
float AbstractNetworkManager::GetReloadTimeInterval(int retryAttempt, int maxRetryAttempts) {
  return std::pow(2.0f, static_cast<float>(std::min(maxRetryAttempts, retryAttempt)));
}

engine::Task AbstractNetworkManager::CoTryReloadOpenAd(float t, OpenAdPtr ad) { return OpenFlow::TryReload(*this, t, std::move(ad)); }
engine::Task AbstractNetworkManager::CoTryReloadInterstitial(float t, InterPtr ad) {
  return InterFlow::TryReload(*this, t, std::move(ad));
}
engine::Task AbstractNetworkManager::CoTryReloadRewarded(float t, RewardPtr ad) {
  return RewardFlow::TryReload(*this, t, std::move(ad));
}

engine::Task AbstractNetworkManager::PreloadInterstitial() { return InterFlow::Preload(*this, 0.1f); }
engine::Task AbstractNetworkManager::PreloadRewarded() { return RewardFlow::Preload(*this, 0.1f); }
engine::Task AbstractNetworkManager::PreloadOpenAd() { return OpenFlow::Preload(*this, 0.1f); }

// ---------------------------------------------------------------- reports

void AbstractNetworkManager::OnOpenAdLoaded(OpenAdPtr ad, int64_t t) { OpenFlow::ReportLoaded(*this, std::move(ad), t); }
// The report takes its unit and message by value and moves them on, so the adapter may let go of
// its own copies as soon as the call returns.
void AbstractNetworkManager::OnOpenAdLoadFailed(OpenAdPtr ad, int64_t t, std::string msg) {
  OpenFlow::ReportLoadFailed(*this, std::move(ad), t, std::move(msg));
}
void AbstractNetworkManager::OnOpenAdPaid(OpenAdPtr ad, AdPaid p) { OpenFlow::ReportPaid(*this, std::move(ad), std::move(p)); }
void AbstractNetworkManager::OnOpenAdImpressionRecorded(OpenAdPtr ad) { OpenFlow::ReportImpression(*this, ad); }
void AbstractNetworkManager::OnOpenAdOpened(OpenAdPtr ad) { OpenFlow::ReportOpened(*this, std::move(ad)); }
void AbstractNetworkManager::OnOpenAdClicked(OpenAdPtr ad) { OpenFlow::ReportClicked(*this, std::move(ad)); }
void AbstractNetworkManager::OnOpenAdClosed(OpenAdPtr ad) { OpenFlow::ReportClosed(*this, std::move(ad)); }
void AbstractNetworkManager::OnOpenAdShowFailed(OpenAdPtr ad, std::string msg) {
  OpenFlow::ReportShowFailed(*this, std::move(ad), std::move(msg));
}

void AbstractNetworkManager::OnInterstitialLoaded(InterPtr ad, int64_t t) { InterFlow::ReportLoaded(*this, std::move(ad), t); }
void AbstractNetworkManager::OnInterstitialLoadFailed(InterPtr ad, int64_t t, std::string msg) {
  InterFlow::ReportLoadFailed(*this, std::move(ad), t, std::move(msg));
}
void AbstractNetworkManager::OnInterstitialPaid(InterPtr ad, AdPaid p) {
  InterFlow::ReportPaid(*this, std::move(ad), std::move(p));
}
void AbstractNetworkManager::OnInterstitialImpressionRecorded(InterPtr ad) { InterFlow::ReportImpression(*this, ad); }
void AbstractNetworkManager::OnInterstitialOpened(InterPtr ad) { InterFlow::ReportOpened(*this, std::move(ad)); }
void AbstractNetworkManager::OnInterstitialClicked(InterPtr ad) { InterFlow::ReportClicked(*this, std::move(ad)); }
void AbstractNetworkManager::OnInterstitialClosed(InterPtr ad) { InterFlow::ReportClosed(*this, std::move(ad)); }
void AbstractNetworkManager::OnInterstitialShowFailed(InterPtr ad, std::string msg) {
  InterFlow::ReportShowFailed(*this, std::move(ad), std::move(msg));
}

void AbstractNetworkManager::OnRewardedLoaded(RewardPtr ad, int64_t t) { RewardFlow::ReportLoaded(*this, std::move(ad), t); }
void AbstractNetworkManager::OnRewardedLoadFailed(RewardPtr ad, int64_t t, std::string msg) {
  RewardFlow::ReportLoadFailed(*this, std::move(ad), t, std::move(msg));
}
void AbstractNetworkManager::OnRewardedPaid(RewardPtr ad, AdPaid p) {
  RewardFlow::ReportPaid(*this, std::move(ad), std::move(p));
}
void AbstractNetworkManager::OnRewardedImpressionRecorded(RewardPtr ad) { RewardFlow::ReportImpression(*this, ad); }
void AbstractNetworkManager::OnRewardedOpened(RewardPtr ad) { RewardFlow::ReportOpened(*this, std::move(ad)); }
void AbstractNetworkManager::OnRewardedOpened(RewardPtr ad, std::string impressionId) {
  RewardFlow::ReportOpened(*this, std::move(ad), std::move(impressionId));
}
// A reward arrives as a report of its own; OnRewardedClosed passes only the unit and says nothing
// about whether one was earned.
void AbstractNetworkManager::OnRewardedRewardReceived(RewardPtr ad, std::string impressionId) {
  RewardFlow::ReportRewardReceived(*this, std::move(ad), std::move(impressionId));
}
void AbstractNetworkManager::OnRewardedClicked(RewardPtr ad) { RewardFlow::ReportClicked(*this, std::move(ad)); }
void AbstractNetworkManager::OnRewardedClosed(RewardPtr ad) { RewardFlow::ReportClosed(*this, std::move(ad)); }
void AbstractNetworkManager::OnRewardedShowFailed(RewardPtr ad, std::string msg) {
  RewardFlow::ReportShowFailed(*this, std::move(ad), std::move(msg));
}

// ---------------------------------------------------------------- shows

void AbstractNetworkManager::ShowOpenAd(std::string placement, std::string adName, float timeWaitToLoading,
                                        AdShowCallback onAdShowDone) {
  AdRewardCallback cb;
  // The flow uses one callback type for all three formats, so the flag that this caller does not
  // take is dropped here. An empty callback stays empty: wrapping it would give a non-empty
  // function that throws std::bad_function_call when called.
  if (onAdShowDone) cb = [done = std::move(onAdShowDone)](AdShowStatus s, bool) { done(s); };
  Post([this, placement = std::move(placement), adName = std::move(adName), timeWaitToLoading, cb = std::move(cb)] {
    // The 0 stands where ShowInterstitial passes timeDelayShow, so an app-open ad is requested
    // with no extra delay.
    OpenFlow::Request(*this, placement, adName, timeWaitToLoading, 0, cb);
  });
}

void AbstractNetworkManager::ShowInterstitial(std::string placement, std::string adName, float timeWaitToLoading,
                                              float timeDelayShow, AdShowCallback onAdShowDone) {
  AdRewardCallback cb;
  if (onAdShowDone) cb = [done = std::move(onAdShowDone)](AdShowStatus s, bool) { done(s); };
  Post([this, placement = std::move(placement), adName = std::move(adName), timeWaitToLoading, timeDelayShow,
        cb = std::move(cb)] { InterFlow::Request(*this, placement, adName, timeWaitToLoading, timeDelayShow, cb); });
}

// Needs no wrapper, since the caller's callback already has the flow's own type and receives the
// flag as well.
void AbstractNetworkManager::ShowRewarded(std::string placement, std::string adName, float timeWaitToLoading,
                                          AdRewardCallback onAdShowDone) {
  Post([this, placement = std::move(placement), adName = std::move(adName), timeWaitToLoading,
        cb = std::move(onAdShowDone)] { RewardFlow::Request(*this, placement, adName, timeWaitToLoading, 0, cb); });
}
