/*
 * Drives full-screen ad units from load through retry and show to close-out, with static templates
 * that keep their state on the unit and choose branches from a format's constants. A load ends in
 * a loaded or failed report, and a failure may start a timed retry that calls the load again. A
 * show request is either answered at once with a refusal status or leads to a network show, now or
 * after a wait. Reports from the ad network go through the manager's Post, and the unit's status,
 * flags and times change only in the posted part. Close-out runs the caller's callback, raises the
 * completed event and resets the unit; only then can the unit be loaded again.
 */
#pragma once
// The load and show flow shared by the three full-screen formats (app-open,
// interstitial, rewarded), written once over a description of each format. Included
// only by the network manager's own sources.
#include <fmt/format.h>

#include <exception>
#include <memory>
#include <type_traits>
#include <string>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "sdk/ads/AbstractNetworkManager.h"
#include "sdk/ads/AdsManagerCallbacks.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/SdkUtils.h"
#include "engine/core/guarded.h"
#include "sdk/ads/AdClock.h"

// The text constants for loading, opening and closing start with a quote mark because the flow
// appends them directly to a unit name whose opening quote is already written. The flags are
// compile-time choices read by FullScreenFlow, so changing one alters behaviour, not just logging.
struct AbstractNetworkManager::OpenAdFormat {
  using Unit = AbstractOpenAd;
  using Events = AdsManagerCallbacks::OpenAd;
  static constexpr AdUnitType kType = AdUnitType::OpenAd;
  static constexpr const char* kWord = "OpenAd";
  static constexpr const char* kLoadName = "LoadOpenAd";
  static constexpr const char* kLoadMissingName = "LoadOpenAd";
  static constexpr const char* kTryName = "TryReloadOpenAd";
  static constexpr const char* kShowName = "ShowOpenAd";
  static constexpr const char* kLoadFailedText = "' failed to load an ad with error : ";
  static constexpr const char* kLoadedText = "' loaded an ad";
  static constexpr const char* kOpenedText = "' content opened";
  static constexpr const char* kClosedText = "' content closed";
  static constexpr const char* kPreloadStart = "Manager:PreloadOpenAd: Start preload";
  // True logs the warning about an uninitialized network on each refused load; false logs it only
  // while debug logging is on.
  static constexpr bool kNotInitWarningAlways = true;
  static constexpr bool kHasReward = false;
  static constexpr bool kHasDelay = false;
  // True makes a busy refusal carry data with the placement only, instead of the data of the unit
  // that is busy.
  static constexpr bool kBusyPlacementOnly = true;
  // False means an unready ad is refused as AdNotAvailable even when the device is offline; true
  // gives NoInternet in that case.
  static constexpr bool kReportsNoInternet = false;
  static constexpr bool kLogBeforeCallback = true;
  static bool IsRemoved() { return DataSdkManager::IsRemoveOpenAd(); }
  static auto& List(AbstractNetworkManager& m) { return m._openAdList; }
  static void LoadNetwork(AbstractNetworkManager& m, Unit& u) { m.LoadNetworkOpenAd(u); }
  static void ShowNetwork(AbstractNetworkManager& m, Unit& u) { m.ShowNetworkOpenAd(u); }
  // The ignored argument is the earned flag: the flow passes it for all formats, but this event
  // has no place for it.
  static void RaiseCompleted(const AdData& d, AdShowStatus s, bool) { Events::OnDisplayCompletedEvent.Raise(d, s); }
};

// Besides these flags, CloseOut tests for this type by name and resets the unit before the
// completed event, so a copy of this struct under another name would get the other order.
struct AbstractNetworkManager::InterstitialFormat {
  using Unit = AbstractInterstitial;
  using Events = AdsManagerCallbacks::Interstitial;
  static constexpr AdUnitType kType = AdUnitType::Interstitial;
  static constexpr const char* kWord = "Interstitial";
  static constexpr const char* kLoadName = "LoadInterstitial";
  static constexpr const char* kLoadMissingName = "LoadInterstitial";
  static constexpr const char* kTryName = "TryReloadInterstitial";
  static constexpr const char* kShowName = "ShowInterstitial";
  static constexpr const char* kLoadFailedText = "' failed to load an ad with error: ";
  static constexpr const char* kLoadedText = "' loaded";
  static constexpr const char* kOpenedText = "' full screen content opened";
  static constexpr const char* kClosedText = "' full screen content closed";
  static constexpr const char* kPreloadStart = "Manager:PreloadInterstitial: Start preload Interstitial";
  static constexpr bool kNotInitWarningAlways = false;
  static constexpr bool kHasReward = false;
  // Only with this flag does a request honour its show delay; the other formats ignore the value
  // and show at once.
  static constexpr bool kHasDelay = true;
  static constexpr bool kBusyPlacementOnly = false;
  static constexpr bool kReportsNoInternet = true;
  static constexpr bool kLogBeforeCallback = false;
  static bool IsRemoved() { return DataSdkManager::IsRemoveInters(); }
  static auto& List(AbstractNetworkManager& m) { return m._interAdList; }
  static void LoadNetwork(AbstractNetworkManager& m, Unit& u) { m.LoadNetworkInterstitial(u); }
  static void ShowNetwork(AbstractNetworkManager& m, Unit& u) { m.ShowNetworkInterstitial(u); }
  static void RaiseCompleted(const AdData& d, AdShowStatus s, bool) { Events::OnDisplayCompletedEvent.Raise(d, s); }
};

// With kHasReward set, a removed ad still pays: the request completes as ShowOk with the reward
// earned. The flag also makes a closed report wait briefly for a late reward before the show is
// closed out.
struct AbstractNetworkManager::RewardedFormat {
  using Unit = AbstractRewarded;
  using Events = AdsManagerCallbacks::Rewarded;
  static constexpr AdUnitType kType = AdUnitType::Reward;
  static constexpr const char* kWord = "Rewarded";
  static constexpr const char* kLoadName = "LoadRewarded";
  static constexpr const char* kLoadMissingName = "LoadReward";
  static constexpr const char* kTryName = "TryReloadRewarded";
  static constexpr const char* kShowName = "ShowRewarded";
  static constexpr const char* kLoadFailedText = "' failed to load an ad with error: ";
  static constexpr const char* kLoadedText = "' loaded";
  static constexpr const char* kOpenedText = "' full screen content opened";
  static constexpr const char* kClosedText = "' full screen content closed";
  static constexpr const char* kPreloadStart = "Manager:PreloadRewarded: Start preload Rewarded";
  static constexpr bool kNotInitWarningAlways = false;
  static constexpr bool kHasReward = true;
  static constexpr bool kHasDelay = false;
  static constexpr bool kBusyPlacementOnly = false;
  static constexpr bool kReportsNoInternet = true;
  static constexpr bool kLogBeforeCallback = false;
  static bool IsRemoved() { return DataSdkManager::IsRemoveReward(); }
  static auto& List(AbstractNetworkManager& m) { return m._rewardAdList; }
  static void LoadNetwork(AbstractNetworkManager& m, Unit& u) { m.LoadNetworkRewarded(u); }
  static void ShowNetwork(AbstractNetworkManager& m, Unit& u) { m.ShowNetworkRewarded(u); }
  static void RaiseCompleted(const AdData& d, AdShowStatus s, bool earned) {
    Events::OnDisplayCompletedEvent.Raise(d, s, earned);
  }
};

namespace ads_detail {
using ad_clock::kUnset;
using ad_clock::Now;
// Gives the load time in seconds. The time since the request wins; the network's own figure, in
// milliseconds, is used when no request time is set or the measured time is not positive. A
// request at 10.0 reported at 12.5 gives 2.5, while an unset request with 1800 from the network
// gives 1.8.
inline float Duration(float requestTime, int64_t timeAdNetworkLoad) {
  float elapsed = requestTime == kUnset ? 0 : Now() - requestTime;
  return elapsed > 0 ? elapsed : static_cast<float>(timeAdNetworkLoad) / 1000.0f;
}

// A caller's callback that throws must not leave the unit half closed.
template <typename Fn, typename... Args>
void SafeCall(const Fn& fn, const char* where, Args... args) {
  // Callers may pass no callback; the rest of the completion then goes on as usual.
  if (!fn) return;
  engine::Guarded([where] { return std::string(where) + ": the caller's callback failed"; }, [&] { fn(args...); },
                  [](const std::string& line) { TavrikLogger::LogError(line); });
}

// An empty name means the first unit in the list, a name that matches nothing gives null, and
// among units with the same name the first wins.
template <class Ptr>
Ptr FindByName(const std::vector<Ptr>& list, const std::string& adName) {
  // Has to come before the empty-name case, since front() on an empty vector is undefined.
  if (list.empty()) return nullptr;
  if (adName.empty()) return list.front();
  for (const auto& u : list)
    if (u->Config.Name == adName) return u;
  return nullptr;
}

// Unlike FindByName, an empty id gets no default unit; it is compared like any other.
template <class Ptr>
Ptr FindById(const std::vector<Ptr>& list, const std::string& adUnitId) {
  for (const auto& u : list)
    if (u->Config.AdUnitIdAndroid == adUnitId) return u;
  return nullptr;
}
}  // namespace ads_detail

// Holds no data of its own. The coroutines and posted lambdas take the unit as a shared pointer by
// value, which keeps it alive while they are pending. The manager is held by reference, so it must
// outlive them.
template <class F>
struct FullScreenFlow {
  using Unit = typename F::Unit;
  using Ptr = std::shared_ptr<Unit>;
  using M = AbstractNetworkManager;

  static std::string Prefix(const M& m) { return m.NetworkName() + "Manager:"; }

  // ---- load (main thread)
  static void Load(M& m, const Ptr& unit) {
    using namespace ads_detail;
    // Load passes through a row of checks and starts a request only for a unit left in NotLoaded
    // or WaitedToRetryLoad. It returns nothing, so a caller that needs the outcome, such as
    // WaitToShow, looks at the unit afterwards.
    Unit& u = *unit;
    if (m.IsInitialized() != true) {
      if (F::kNotInitWarningAlways || M::DebugLog())
        TavrikLogger::LogWarning(Prefix(m) + F::kLoadName + ": Unable to load ad '" + u.Config.Name +
                                 "'. Reason: AdNetwork is not initialized");
      return;
    }
    // This load replaces a retry that is still waiting; left running, the retry would later ask
    // for a second load. TryReload clears this handle before it calls Load, so Load does not stop
    // the coroutine it is running in.
    if (u.CoTryReloadAd) {
      m.StopCoroutine(u.CoTryReloadAd);
      u.CoTryReloadAd.reset();
    }
    if (F::IsRemoved()) {
      TavrikLogger::LogWarning(Prefix(m) + F::kLoadName + ": Remove Ad is actived. Loading ad '" + u.Config.Name +
                               "' is not necessary");
      return;
    }
    if (u.IsReadyToShow()) {
      if (M::DebugLog())
        TavrikLogger::Log(Prefix(m) + F::kLoadName + ": No need to load ad '" + u.Config.Name +
                          "'. Reason: Ad has already been loaded previously");
      return;
    }
    // A true result is treated as an earlier load that ran out of time. Its failure is raised with
    // the elapsed seconds, or 0 if no request time is known. There is no return here, so the same
    // call can go on to start a fresh load if the status allows it.
    if (u.UpdateStatusLoading()) {
      float elapsed = u.RequestTime == kUnset ? 0 : Now() - u.RequestTime;
      F::Events::OnLoadedFailedEvent.Raise(u.GetAdData(), elapsed > 0 ? elapsed : 0, "Load ad time out");
      u.RequestTime = kUnset;
    }
    // A loaded ad that is no longer ready (it expired) counts as not loaded.
    if (u.Status == AdStatus::Loaded && !u.IsShowInProgress) {
      if (M::DebugLog())
        TavrikLogger::Log(Prefix(m) + F::kLoadName + ": Ad '" + u.Config.Name +
                          "' is no longer ready (expired); it is loaded again");
      // The status check below refuses Loaded, so the reload depends on Reset taking the unit out
      // of that status.
      u.Reset();
    }
    // Stops a second request while a load is running, and keeps a unit that is showing from being
    // loaded under its own show.
    if (u.Status != AdStatus::NotLoaded && u.Status != AdStatus::WaitedToRetryLoad) {
      if (M::DebugLog())
        TavrikLogger::Log(Prefix(m) + F::kLoadName + ": Unable to load ad '" + u.Config.Name +
                          "'. Reason: Ad status is " + EnumName(u.Status));
      return;
    }
    F::Events::OnLoadEvent.Raise(u.GetAdData());
    // Status and request time are set before the network is called: WaitToShow polls for Loading,
    // and the report measures from the request time. Set afterwards, they could overwrite what a
    // quick report had stored.
    u.Status = AdStatus::Loading;
    u.RequestTime = Now();
    // Being offline takes the same path as a network failure, so the failed event and the retry
    // rules apply to it as well.
    if (SdkUtils::IsNetworkReachable()) F::LoadNetwork(m, u);
    else ReportLoadFailed(m, unit, 0, "No internet connection");
  }

  // ---- load reports (any thread)
  static void ReportLoaded(M& m, Ptr unit, int64_t timeAdNetworkLoad) {
    using namespace ads_detail;
    if (M::DebugLog()) TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + F::kLoadedText);
    // The lambda holds its own shared pointer, so the unit still exists when the posted part runs.
    m.Post([unit, timeAdNetworkLoad] {
      Unit& u = *unit;
      if (u.IsShowInProgress) return;  // a show owns the unit until its close-out
      u.Status = AdStatus::Loaded;
      u.ExpiredTime = Now() + u.TimeExpiredSec();
      // A success ends the series of failures; the next failure counts as attempt 1 again.
      u.LoadedRetryAttempts = 0;
      F::Events::OnLoadedEvent.Raise(u.GetAdData(), Duration(u.RequestTime, timeAdNetworkLoad));
      // Cleared only after Duration has used it. A further report without a new request then falls
      // back to the network's figure.
      u.RequestTime = kUnset;
    });
  }

  static void ReportLoadFailed(M& m, Ptr unit, int64_t timeAdNetworkLoad, std::string errMessage) {
    using namespace ads_detail;
    if (M::DebugLog())
      TavrikLogger::LogError(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + F::kLoadFailedText +
                             errMessage);
    m.Post([&m, unit, timeAdNetworkLoad, errMessage] {
      Unit& u = *unit;
      // As with a loaded report, a late failure must not change the status of a unit that is being
      // shown.
      if (u.IsShowInProgress) return;
      F::Events::OnLoadedFailedEvent.Raise(u.GetAdData(), Duration(u.RequestTime, timeAdNetworkLoad), errMessage);
      u.RequestTime = kUnset;
      if (u.Config.IsReloadIfFail) {
        // A second failure report while a retry is waiting still raises the event, but neither
        // raises the attempt count nor starts another timer.
        if (u.CoTryReloadAd && u.CoTryReloadAd->Running()) return;
        // Must be set before the coroutine starts, because TryReload ends at once if it finds
        // another status.
        u.Status = AdStatus::WaitedToRetryLoad;
        // Counted before the interval is computed, so the first failure asks for the wait of
        // attempt 1, not 0.
        u.LoadedRetryAttempts += 1;
        float wait = M::GetReloadTimeInterval(u.LoadedRetryAttempts, u.Config.MaxRetryAttempts);
        u.CoTryReloadAd = m.StartCoroutine(TryReload(m, wait, unit));
      } else {
        // Without automatic retry the unit goes back to a status that Load accepts, so the next
        // explicit load or show request can try again.
        u.Status = AdStatus::NotLoaded;
        u.LoadedRetryAttempts = 0;
      }
    });
  }

  // Waits out the interval and then goes through the full Load, so all its checks are made again
  // at that moment; ads may have been removed during the wait.
  static engine::Task TryReload(M& m, float retryTime, Ptr unit) {
    if (!unit || unit->Status != AdStatus::WaitedToRetryLoad) co_return;
    if (M::DebugLog())
      TavrikLogger::Log(Prefix(m) + F::kTryName + ": Start waiting retry load '" + unit->Config.Name + "'");
    co_await engine::WaitSeconds(retryTime);
    // Must come before Load, which stops the coroutine held in this handle, and that would be this
    // one.
    unit->CoTryReloadAd.reset();
    if (M::DebugLog()) TavrikLogger::Log(Prefix(m) + F::kTryName + ": Start retry load '" + unit->Config.Name + "'");
    Load(m, unit);
  }

  // The event is raised whatever the show state is, so a payment reported after the close-out
  // still reaches the listeners. The ad data is read when the posted part runs, not when the
  // report arrives.
  static void ReportPaid(M& m, Ptr unit, AdPaid paid) {
    if (M::DebugLog())
      TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + "' paid " +
                        fmt::format("{}", paid.Revenue) + " " + paid.CurrencyCode);
    m.Post([unit, paid] { F::Events::OnPaidEvent.Raise(unit->GetAdData(), paid); });
  }

  // Only logs: no event is raised and no unit state changes.
  static void ReportImpression(M& m, const Ptr& unit) {
    if (M::DebugLog())
      TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + "' recorded an impression");
  }

  // Loads the marked units one after another, giving a unit up to about 5 seconds to become ready
  // before the next one starts. A unit that misses its time keeps loading in the background. The
  // step must be positive, or the budget never runs down.
  static engine::Task Preload(M& m, float step) {
    if (M::DebugLog()) TavrikLogger::Log(m.NetworkName() + F::kPreloadStart);
    // Takes a copy of the list, because the loop suspends between units and a change to the
    // manager's list would invalidate its iterators.
    auto list = F::List(m);
    for (const Ptr& unit : list) {
      if (!unit->Config.IsPreload) continue;
      Load(m, unit);
      float budget = 5.0f;
      do {
        co_await engine::WaitSeconds(step);
        // The small margin absorbs rounding: with a step of 0.1 the budget is used up after 50
        // waits, and a tiny remainder does not buy a 51st.
        budget -= step;
      } while (budget > 1e-4f && !unit->IsReadyToShow());
    }
  }

  // ---- show requests (main thread)
  static void Done(M& m, const std::string& adName, const AdRewardCallback& cb, bool earned, const AdData& data,
                   AdShowStatus status) {
    // Done answers a request without a show by running the callback and then raising the completed
    // event. It leaves the unit's state alone, which is why it can refuse a request while another
    // show is running on the same unit.
    auto log = [&] {
      if (M::DebugLog())
        TavrikLogger::Log(Prefix(m) + F::kShowName + ": Ad '" + adName + "' show execution completed. Status: " +
                          EnumName(status));
    };
    if (F::kLogBeforeCallback) log();
    ads_detail::SafeCall(cb, F::kShowName, status, earned);
    F::RaiseCompleted(data, status, earned);
    if (!F::kLogBeforeCallback) log();
  }

  // Turns a request into a show, a delayed show, a wait for loading or a refusal. The refusals go
  // through Done, so the caller still gets its callback and the completed event.
  static void Request(M& m, const std::string& placement, const std::string& adName, float timeWaitToLoading,
                      float timeDelayShow, const AdRewardCallback& cb) {
    const AdData placementOnly = AdData::PlacementOnly(placement, F::kType);
    // Raised for each request before any check, so it counts attempts, including those that are
    // refused.
    F::Events::OnDisplayEvent.Raise(placementOnly);
    // Comes before the initialization check, so a player with ads removed is rewarded even if the
    // SDK never started. The other formats check in the opposite order: uninitialized and removed
    // gives SdkNotInit there, not RemoveAd.
    if constexpr (F::kHasReward) {
      if (F::IsRemoved()) return Done(m, adName, cb, true, placementOnly, AdShowStatus::ShowOk);
    }
    if (m.IsInitialized() != true) return Done(m, adName, cb, false, placementOnly, AdShowStatus::SdkNotInit);
    if constexpr (!F::kHasReward) {
      if (F::IsRemoved()) return Done(m, adName, cb, false, placementOnly, AdShowStatus::RemoveAd);
    }
    Ptr unit = ads_detail::FindByName(F::List(m), adName);
    if (!unit) {
      if (M::DebugLog())
        TavrikLogger::LogError(Prefix(m) + F::kShowName + ": No ad unit found with the name '" + adName + "'");
      return Done(m, adName, cb, false, placementOnly, AdShowStatus::AdUnitNotExists);
    }
    Unit& u = *unit;
    // A unit that is showing, about to show or waiting for its load serves no second
    // request: that would start a second show, wipe the reward of the first or lose
    // the first caller's completion.
    if (u.IsWaitingLoadToShow || u.IsShowInProgress || u.IsDelayShowPending)
      return Done(m, u.Config.Name, cb, false, F::kBusyPlacementOnly ? placementOnly : u.GetAdData(),
                  AdShowStatus::AdBusyShowing);
    // Stored only after the busy check, so a refused request cannot change the placement reported
    // for the show in progress.
    u.Placement = placement;
    if constexpr (F::kHasReward) u.IsCanClaimReward = false;
    if (u.IsReadyToShow()) {
      if (F::kHasDelay && timeDelayShow > 0) {
        // Set before the coroutine starts, so another request during the delay is refused as busy.
        u.IsDelayShowPending = true;
        m.StartCoroutine(DelayShow(m, timeDelayShow, unit, cb));
      } else {
        ShowImmediately(m, unit, cb);
      }
      return;
    }
    if (timeWaitToLoading > 0) {
      m.StartCoroutine(WaitToShow(m, unit, timeWaitToLoading, cb));
      return;
    }
    // An offline rewarded request gives NoInternet, while an offline app-open request gives
    // AdNotAvailable, because its format does not report the connection.
    AdShowStatus status = F::kReportsNoInternet && !SdkUtils::IsNetworkReachable() ? AdShowStatus::NoInternet
                                                                                   : AdShowStatus::AdNotAvailable;
    Done(m, u.Config.Name, cb, false, u.GetAdData(), status);
    // The refusal stands, but the unit gets a load so that later requests find it ready.
    Load(m, unit);
  }

  static void ShowImmediately(M& m, const Ptr& unit, const AdRewardCallback& cb) {
    Unit& u = *unit;
    u.Status = AdStatus::Showing;
    u.ShowingTime = ads_detail::Now();
    u.OnAdShowDone = cb;
    if constexpr (F::kHasReward) {
      u.IsCanClaimReward = false;
      // Forgets the previous ad's id, so a late reward for that ad cannot match this show.
      u.ShowImpressionId.clear();
    }
    // The show state is complete before ShowNetwork is called, since the opened, closed, failed
    // and reward reports act on a show only while this flag is set.
    u.IsShowInProgress = true;
    u.IsClosingShow = false;
    u.IsShowOpened = false;
    u.ShowQuietTime = 0;
    // Tells this show apart from earlier ones on the same unit. If the watcher of show 4 is still
    // pending when show 5 begins, it sees the new number and ends instead of timing the wrong
    // show.
    ++u.ShowSerial;
    // A limit of zero or less turns the watch off; the show then ends only through the network's
    // own reports.
    if (m.ShowReportTimeOut() > 0) m.StartCoroutine(WatchShow(m, unit, u.ShowSerial));
    F::ShowNetwork(m, u);
  }

  static engine::Task DelayShow(M& m, float timeDelay, Ptr unit, AdRewardCallback cb) {
    co_await engine::WaitRealSeconds(timeDelay);
    // No suspension lies between clearing this flag and ShowImmediately setting IsShowInProgress,
    // so no other main-thread request can find the unit free in between.
    unit->IsDelayShowPending = false;
    ShowImmediately(m, unit, cb);
  }

  static engine::Task WaitToShow(M& m, Ptr unit, float timeWaitToLoading, AdRewardCallback cb) {
    // Marks the unit busy for the whole wait, so a second request is refused instead of replacing
    // this caller's callback.
    unit->IsWaitingLoadToShow = true;
    // If a load is already running, Load declines and this wait simply follows that load.
    Load(m, unit);
    co_await engine::WaitSeconds(1.5f);
    float remaining = timeWaitToLoading;
    // Ends early when the load fails, because the status then leaves Loading. The first 1.5
    // seconds are not taken from the caller's time: with 0.5 given, the remainder goes 0.5, 0.3,
    // 0.1, -0.1, so three polls add about 0.6 seconds to them.
    while (remaining >= 0 && !unit->IsReadyToShow() && unit->Status == AdStatus::Loading) {
      co_await engine::WaitRealSeconds(0.2f);
      remaining -= 0.2f;
    }
    unit->IsWaitingLoadToShow = false;
    // Any outcome other than a ready ad is answered as LoadTimeOut, including a load that failed
    // early.
    if (unit->IsReadyToShow()) ShowImmediately(m, unit, cb);
    else Done(m, unit->Config.Name, cb, false, unit->GetAdData(), AdShowStatus::LoadTimeOut);
  }

  // Ends the show in progress: the caller's callback, the completed event and the
  // unit's reset, in the format's order. A second close-out of the same show is ignored.
  static void CloseOut(const Ptr& unit, AdShowStatus status) {
    Unit& u = *unit;
    if (!u.IsShowInProgress) return;
    // The callback is taken off the unit and the in-progress flag cleared before outside code
    // runs, so a close-out triggered from inside the callback returns at the first check and
    // cannot call it twice.
    AdRewardCallback cb = std::move(u.OnAdShowDone);
    // A moved-from callback may still hold something, so it is emptied explicitly.
    u.OnAdShowDone = nullptr;
    bool earned = false;
    if constexpr (F::kHasReward) earned = u.IsCanClaimReward.load();
    u.IsShowInProgress = false;
    u.IsClosingShow = false;
    // Copied before Reset, so the completed event describes the show that just ended in both
    // orders below.
    const AdData data = u.GetAdData();
    ads_detail::SafeCall(cb, F::kShowName, status, earned);
    // Interstitial listeners of the completed event find the unit already reset; listeners of the
    // other formats still find it as the show left it.
    if constexpr (std::is_same_v<F, M::InterstitialFormat>) {
      u.Reset();
      F::RaiseCompleted(data, status, earned);
    } else {
      F::RaiseCompleted(data, status, earned);
      u.Reset();
    }
  }

  // Call it after CloseOut: before the reset the unit is still Showing and Load would decline.
  static void ReloadAfterShow(M& m, const Ptr& unit) {
    if (unit->Config.IsReloadAfterShow) Load(m, unit);
  }

  // ---- show reports (any thread)
  static void ReportOpened(M& m, Ptr unit, std::string impressionId = {}) {
    if (M::DebugLog()) TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + F::kOpenedText);
    m.Post([unit, impressionId = std::move(impressionId)] {
      // A late opened report leaves the show state alone, though the displayed event below is
      // still raised.
      if (unit->IsShowInProgress) {
        unit->IsShowOpened = true;
        unit->ShowQuietTime = 0;
        if constexpr (F::kHasReward) unit->ShowImpressionId = impressionId;
      }
      F::Events::OnDisplayedEvent.Raise(unit->GetAdData());
    });
  }

  static void ReportClicked(M& m, Ptr unit) {
    if (M::DebugLog()) TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + "' was clicked");
    m.Post([unit] {
      // A click proves that the ad is still alive, so the watcher's count starts again.
      unit->ShowQuietTime = 0;
      F::Events::OnClickedEvent.Raise(unit->GetAdData());
    });
  }

  static void ReportClosed(M& m, Ptr unit) {
    if (M::DebugLog()) TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + F::kClosedText);
    m.Post([&m, unit] {
      // Covers a repeated closed report, and one that comes after WatchShow has already ended the
      // show.
      if (!unit->IsShowInProgress || unit->IsClosingShow) {
        if (M::DebugLog())
          TavrikLogger::Log(Prefix(m) + F::kShowName + ": Ad '" + unit->Config.Name +
                            "' reported closed with no show in progress; ignored");
        return;
      }
      if constexpr (F::kHasReward) {
        // While the reward is awaited, this flag holds off a second closed report, a failure
        // report and the watcher. IsShowInProgress stays set, so the reward itself is still
        // accepted.
        unit->IsClosingShow = true;
        m.StartCoroutine(WaitForReward(m, unit));
      } else {
        // Listeners get the closed event before the completed event that CloseOut raises, and the
        // reload comes last, once the unit has been reset.
        F::Events::OnClosedEvent.Raise(unit->GetAdData());
        CloseOut(unit, AdShowStatus::ShowOk);
        ReloadAfterShow(m, unit);
      }
    });
  }

  static void ReportShowFailed(M& m, Ptr unit, std::string errMessage) {
    if (M::DebugLog())
      TavrikLogger::LogWarning(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name +
                               "' failed to open full screen content with error: " + errMessage);
    m.Post([&m, unit, errMessage] {
      // A failure reported after the show ended, or while its close is waiting for the reward,
      // must not complete it a second time.
      if (!unit->IsShowInProgress || unit->IsClosingShow) return;
      F::Events::OnDisplayFailedEvent.Raise(unit->GetAdData(), errMessage);
      CloseOut(unit, AdShowStatus::ShowFailed);
      ReloadAfterShow(m, unit);
    });
  }

  // The network's reward for the ad it displayed as `impressionId`. It pays only the show
  // that displayed that ad, while that show has not been closed out: a reward that comes
  // after its show ended (the unit may be showing the next ad by then) pays nothing.
  static void ReportRewardReceived(M& m, Ptr unit, std::string impressionId) {
    if (M::DebugLog())
      TavrikLogger::Log(m.NetworkName() + "Manager: " + F::kWord + " '" + unit->Config.Name + "' reward received");
    m.Post([&m, unit, impressionId = std::move(impressionId)] {
      // The opened report has to run first, since it stores the id compared here. The reward is
      // only noted on the unit; CloseOut reads it and passes it to the caller.
      if (unit->IsShowInProgress && unit->IsShowOpened && unit->ShowImpressionId == impressionId) {
        unit->IsCanClaimReward = true;
        return;
      }
      TavrikLogger::LogWarning(Prefix(m) + F::kShowName + ": Ad '" + unit->Config.Name +
                               "' reward for a show that has ended; dropped");
    });
  }

  // The reward may be reported shortly after the ad closed: wait for it, at most 0.5 s
  // of real time.
  static engine::Task WaitForReward(M& m, Ptr unit) {
    const float start = ads_detail::Now();
    if constexpr (F::kHasReward) {
      // A reward that is already in skips the wait entirely. Otherwise the flag is polled every
      // 0.05 seconds, about ten times, and the small margin keeps rounding from adding one more
      // poll.
      while (!unit->IsCanClaimReward.load() && ads_detail::Now() - start < 0.5f - 1e-4f)
        co_await engine::WaitRealSeconds(0.05f);
    }
    F::Events::OnClosedEvent.Raise(unit->GetAdData());
    // Without a reward by now, the show still completes as ShowOk, with the earned flag false.
    CloseOut(unit, AdShowStatus::ShowOk);
    ReloadAfterShow(m, unit);
  }

  // Closes a show that the network stopped reporting on, counting only time in which
  // the app is in the foreground (the platform pauses the app under a full-screen ad).
  static engine::Task WatchShow(M& m, Ptr unit, int64_t serial) {
    for (;;) {
      co_await engine::NextFrame();
      // Ends the watcher once its show is closed out, or when a newer show has taken over the
      // unit.
      if (!unit->IsShowInProgress || unit->ShowSerial != serial) co_return;
      if (unit->IsClosingShow) continue;
      if (!engine::Application::isPaused()) unit->ShowQuietTime += engine::Time::unscaledDeltaTime();
      // Opened and clicked reports set the count back to zero, so the limit applies to silence and
      // not to the length of the show. With a limit of 30, an ad opened after 20 quiet seconds
      // gets another 30 foreground seconds.
      if (unit->ShowQuietTime <= m.ShowReportTimeOut()) continue;
      const bool opened = unit->IsShowOpened;
      TavrikLogger::LogWarning(Prefix(m) + F::kShowName + ": Ad '" + unit->Config.Name + "' got no report for " +
                               fmt::format("{}", m.ShowReportTimeOut()) + " s; the show is closed as " +
                               (opened ? "shown" : "failed"));
      // Raises the same event as a real closed or failed report would, so listeners see a normal
      // end of the show.
      if (opened) F::Events::OnClosedEvent.Raise(unit->GetAdData());
      else F::Events::OnDisplayFailedEvent.Raise(unit->GetAdData(), "Show time out");
      // For a rewarded ad this passes on whatever reward has been noted so far; there is no extra
      // wait as there is after a closed report.
      CloseOut(unit, opened ? AdShowStatus::ShowOk : AdShowStatus::ShowFailed);
      ReloadAfterShow(m, unit);
      co_return;
    }
  }
};
