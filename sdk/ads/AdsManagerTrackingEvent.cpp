/*
 * Turns the ad layer's callbacks into analytics calls. Initialize connects handlers to the event
 * groups of AdsManagerCallbacks, one group per switched-on format; stage handlers build a
 * parameter list and send it through Log, while paid impressions go through OnAdPaidEvent to the
 * revenue record. The connections sit in one file-level list until Shutdown empties it. Initialize
 * adds to that list without clearing it, so call it once per Shutdown, or one callback would be
 * logged twice.
 */
#include "sdk/ads/AdsManagerTrackingEvent.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/AdsManagerCallbacks.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/Keys.h"

namespace {

using E = Keys::Event;
// Shared by Initialize, which fills it through Keep, and Shutdown. A handler stays connected for
// as long as its entry is here.
std::vector<engine::Connection> gConnections;

// The event and handler types are deduced, so one helper serves callbacks with different argument
// lists, such as (ad), (ad, seconds) and (ad, status, bool).
template <typename Ev, typename H>
void Keep(Ev& event, H handler) {
  gConnections.push_back(event.Connect(std::move(handler)));
}

void Log(const std::string& name, EventParams params) { AnalyticsManager::LogAdEvent(name, params); }
// Sent as text in whole seconds: 0.4 becomes "1" and 7.9 becomes "7".
std::string Duration(float seconds) { return std::to_string(AdsManagerTrackingEvent::RoundTime(seconds)); }
std::string StatusName(AdShowStatus s) { return std::string(EnumName(s)); }
// A value the record does not have is a missing parameter, which the service leaves out.
ParamValue Opt(const std::optional<std::string>& v) { return v ? ParamValue(*v) : ParamValue(); }

// The stored count and the user property get the same n: with 4 stored, 5 is saved and "5" is
// sent.
void CountInterstitial() {
  const int n = DataSdkManager::UserData::AdInterstitial() + 1;
  DataSdkManager::UserData::SetAdInterstitial(n);
  AnalyticsManager::SetFirebaseProperty(Keys::UserProperty::AdInterstitial, std::to_string(n));
}
void CountReward() {
  const int n = DataSdkManager::UserData::AdReward() + 1;
  DataSdkManager::UserData::SetAdReward(n);
  AnalyticsManager::SetFirebaseProperty(Keys::UserProperty::AdReward, std::to_string(n));
}
// The total over interstitial and rewarded ads, whose displayed handlers both call it. App-open
// ads do not add to it.
void CountFullAd() {
  const int n = DataSdkManager::UserData::AdTotal() + 1;
  DataSdkManager::UserData::SetAdTotal(n);
  AnalyticsManager::SetFirebaseProperty(Keys::UserProperty::AdTotal, std::to_string(n));
}

// Takes the paid events of every format, native included. A revenue of exactly 0 passes the check
// and is recorded.
void OnAdPaidEvent(const AdData& ad, const AdPaid& paid) {
  // NaN is as unusable as a negative amount: neither reaches a service.
  if (!(paid.Revenue >= 0)) {
    TavrikLogger::LogError(fmt::format("Paid {}: Revenue is invalid {}", ad.AdUnitId.value_or(""), paid.Revenue));
    return;
  }
  // A missing unit id or source goes out as empty text here, unlike in the stage events, where Opt
  // turns it into a missing parameter.
  AnalyticsManager::LogAdRevenue(paid.Revenue, paid.CurrencyCode, paid.AdPlatform, ad.AdSourceName.value_or(""),
                                 ad.AdUnitId.value_or(""),
                                 std::string(EnumName(ad.AdType)), ad.Placement, paid.CountryCode, true, true);
}

// The load stages, alike for every format.
template <typename F>
void SubscribeLoads(const std::string& format) {
  // The handlers capture their own copy of format, because they run long after this call and its
  // argument are gone. With "inters" the names become ad_inters_load, ad_inters_load_success and
  // so on.
  Keep(F::OnLoadEvent, [format](const AdData& ad) { Log("ad_" + format + "_load", {{E::ParamAdUnitName, Opt(ad.AdUnitId)}}); });
  Keep(F::OnLoadedEvent, [format](const AdData& ad, float seconds) {
    Log("ad_" + format + "_load_success",
        {{E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamDuration, Duration(seconds)}, {E::ParamAdSource, Opt(ad.AdSourceName)}});
  });
  // A failed load carries the network's message in place of an ad source.
  Keep(F::OnLoadedFailedEvent, [format](const AdData& ad, float seconds, const std::string& message) {
    Log("ad_" + format + "_load_failed",
        {{E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamDuration, Duration(seconds)}, {E::ParamMessage, message}});
  });
  // Logged at the display stage that is separate from OnDisplayedEvent; success has its own event,
  // connected in Initialize, so the two can be compared per placement.
  Keep(F::OnDisplayEvent, [format](const AdData& ad) {
    Log("ad_" + format + "_show", {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}});
  });
  Keep(F::OnPaidEvent, OnAdPaidEvent);
}

}  // namespace

int AdsManagerTrackingEvent::RoundTime(float seconds) {
  // Zero is kept for "no time at all": 0.2 gives 1, so a very quick load still differs from it,
  // while 1.8 also gives 1 and 2.9 gives 2.
  if (seconds <= 0) return 0;
  if (seconds <= 1) return 1;
  return static_cast<int>(seconds);
}

void AdsManagerTrackingEvent::Shutdown() {
  // Leaves nothing behind that blocks a later Initialize, which then connects a fresh set.
  gConnections.clear();
}

void AdsManagerTrackingEvent::Initialize(bool isBannerActive, bool isIntersActive, bool isRewardActive,
                                         bool isOpenAdActive, bool isNativeActive) {
  using CB = AdsManagerCallbacks;
  if (isBannerActive) {
    SubscribeLoads<CB::Banner>("banner");
    Keep(CB::Banner::OnDisplayedEvent, [](const AdData& ad) {
      Log(E::AdBannerShowSuccess,
          {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdSource, Opt(ad.AdSourceName)}});
    });
    Keep(CB::Banner::OnDisplayCompletedEvent, [](const AdData& ad, AdShowStatus status) {
      Log(E::AdBannerShowCompleted,
          {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamStatus, StatusName(status)}});
    });
  }
  // App-open shows are logged through all their stages but leave the stored counters alone.
  if (isOpenAdActive) {
    SubscribeLoads<CB::OpenAd>("openad");
    Keep(CB::OpenAd::OnDisplayedEvent, [](const AdData& ad) {
      Log(E::AdOpenAdShowSuccess,
          {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdSource, Opt(ad.AdSourceName)}});
    });
    Keep(CB::OpenAd::OnDisplayFailedEvent, [](const AdData& ad, const std::string& message) {
      Log(E::AdOpenAdShowFailed, {{E::ParamAdPlacement, ad.Placement},
                                  {E::ParamAdUnitName, Opt(ad.AdUnitId)},
                                  {E::ParamAdSource, Opt(ad.AdSourceName)},
                                  {E::ParamMessage, message}});
    });
    Keep(CB::OpenAd::OnDisplayCompletedEvent, [](const AdData& ad, AdShowStatus status) {
      Log(E::AdOpenAdShowCompleted,
          {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamStatus, StatusName(status)}});
    });
  }
  if (isIntersActive) {
    SubscribeLoads<CB::Interstitial>("inters");
    // Counting waits for the displayed report, so a show that was requested but failed changes
    // neither the interstitial count nor the total.
    Keep(CB::Interstitial::OnDisplayedEvent, [](const AdData& ad) {
      CountInterstitial();
      CountFullAd();
      Log(E::AdIntersShowSuccess,
          {{E::ParamAdPlacement, ad.Placement}, {E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdSource, Opt(ad.AdSourceName)}});
    });
    Keep(CB::Interstitial::OnDisplayFailedEvent, [](const AdData& ad, const std::string& message) {
      Log(E::AdIntersShowFailed, {{E::ParamAdUnitName, Opt(ad.AdUnitId)},
                                  {E::ParamAdPlacement, ad.Placement},
                                  {E::ParamAdSource, Opt(ad.AdSourceName)},
                                  {E::ParamMessage, message}});
    });
    Keep(CB::Interstitial::OnDisplayCompletedEvent, [](const AdData& ad, AdShowStatus status) {
      Log(E::AdIntersShowCompleted,
          {{E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdPlacement, ad.Placement}, {E::ParamStatus, StatusName(status)}});
    });
  }
  if (isRewardActive) {
    SubscribeLoads<CB::Rewarded>("reward");
    // Counts an ad that appeared, whether or not the player went on to earn the reward.
    Keep(CB::Rewarded::OnDisplayedEvent, [](const AdData& ad) {
      CountReward();
      CountFullAd();
      Log(E::AdRewardShowSuccess,
          {{E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdPlacement, ad.Placement}, {E::ParamAdSource, Opt(ad.AdSourceName)}});
    });
    Keep(CB::Rewarded::OnDisplayFailedEvent, [](const AdData& ad, const std::string& message) {
      Log(E::AdRewardShowFailed, {{E::ParamAdUnitName, Opt(ad.AdUnitId)},
                                  {E::ParamAdPlacement, ad.Placement},
                                  {E::ParamAdSource, Opt(ad.AdSourceName)},
                                  {E::ParamMessage, message}});
    });
    // The rewarded event has a third argument that the log does not use; the outcome is taken from
    // status alone.
    Keep(CB::Rewarded::OnDisplayCompletedEvent, [](const AdData& ad, AdShowStatus status, bool) {
      Log(E::AdRewardShowCompleted,
          {{E::ParamAdUnitName, Opt(ad.AdUnitId)}, {E::ParamAdPlacement, ad.Placement}, {E::ParamStatus, StatusName(status)}});
    });
  }
  if (isNativeActive) Keep(CB::Native::OnPaidEvent, OnAdPaidEvent);
}
