/*
 * Sends events, ad revenue and user properties to Firebase and AppsFlyer, and counts the player's
 * sessions. The static logging methods work through the singleton instance and do nothing when
 * there is none. Initialize starts both managers, and CheckReady announces completion once each
 * has given an answer, good or bad. Awake counts the session before Start logs it; a long enough
 * pause counts and logs another.
 */
#include "sdk/analytics/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "sdk/analytics/AppsflyerManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/Keys.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/SdkUtils.h"

namespace {
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

void AnalyticsManager::Awake() {
  MonoSingleton::Awake();
  // A second copy of the component must not reset the shared state or count the session twice, so
  // every lifecycle method here stops unless this is the instance.
  if (!IsInstance()) return;
  IsInitialized.reset();
  OnInitialized.Clear();
  // A manager assigned beforehand is kept; otherwise it is looked for on the same object.
  if (!firebaseManager) firebaseManager = GetComponent<FirebaseManager>();
  if (!appsflyerManager) appsflyerManager = GetComponent<AppsflyerManager>();
  _isPausedAtLeastOnce = false;
  _timePaused = DataSdkManager::MinRealtimeFromStart;
  // Raised before Start, so the first session event already carries the new number.
  DataSdkManager::UserData::SetSessionCount(DataSdkManager::UserData::SessionCount() + 1);
}

void AnalyticsManager::Start() {
  if (!IsInstance()) return;
  lowMemory_ = engine::Application::lowMemory().Connect([this] { OnLowMemory(); });
  LogSessionStart();
}

void AnalyticsManager::OnDestroy() {
  if (!IsInstance()) return;
  lowMemory_.Disconnect();
}

void AnalyticsManager::LogSessionStart() {
  LogFirebaseEvent(Keys::Event::AppSessionStart,
                   EventParams{{Keys::Event::ParamStatus, std::string("network_") + (SdkUtils::IsNetworkReachable() ? "on" : "off")},
                               {Keys::Event::ParamCount, std::to_string(DataSdkManager::UserData::SessionCount())}});
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  if (!IsInstance()) return;
  const float now = engine::Time::realtimeSinceStartup();
  if (paused) {
    _isPausedAtLeastOnce = true;
    _timePaused = now;
    return;
  }
  // Returning within the time-out continues the same session. With a time-out of 30 seconds, a
  // pause at 100 and a return at 131 gives 31 and starts a new one, while a return at 130 does
  // not, as the test is strict.
  if (_timePaused > 0 && now - _timePaused > static_cast<float>(DataSdkManager::Analytics::SessionTimeOut())) {
    DataSdkManager::UserData::SetSessionCount(DataSdkManager::UserData::SessionCount() + 1);
    LogSessionStart();
  }
}

void AnalyticsManager::OnLowMemory() {
  LogFirebaseEvent(Keys::Event::AppLowMemory,
                   EventParams{{Keys::Event::ParamStatus, std::string("app_pause_") + TrueFalse(_isPausedAtLeastOnce)},
                               {Keys::Event::ParamDuration,
                                std::to_string(static_cast<int64_t>(engine::Time::realtimeSinceStartup()))}});
  // Unloading is off unless remote config turns it on; the event is logged either way.
  if (RemoteConfigManager::GetBoolean(Keys::RemoteConfig::AppUnloadUnusedAssetsOnLowMemory, false))
    engine::Resources::UnloadUnusedAssets();
}

void AnalyticsManager::Initialize(std::function<void()> onInitialized) {
  // The connection is kept in initCallers_, and the callback joins the same signal whether the
  // start is done, running or yet to begin.
  if (onInitialized) initCallers_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  if (IsInitialized == true) {
    // A late caller is answered at once. Earlier callbacks were cleared after their own raise, so
    // they do not run again.
    OnInitialized.Raise();
    OnInitialized.Clear();
    return;
  }
  if (initStarted_) return;  // the running start answers this caller too
  initStarted_ = true;
  TavrikLogger::Log("AnalyticsManager: Initializing");
  // Connected before Firebase is started, so that its ready signal cannot be missed and the
  // session properties are set even if it comes within the call.
  if (firebaseManager) firebaseReady_ = firebaseManager->OnInitialized.Connect([this] { SetSessionProperties(); });
  if (firebaseManager) firebaseManager->Initialize([this] { CheckReady(); });
  if (appsflyerManager) appsflyerManager->Initialize([this] { CheckReady(); }, nullptr);
}

void AnalyticsManager::CheckReady() {
  // Both managers report here, in either order; once completion has been announced, further
  // reports are ignored.
  if (IsInitialized == true) return;
  if (!firebaseManager || !appsflyerManager) return;
  auto fb = firebaseManager->IsInitialized();
  auto af = appsflyerManager->IsInitialized;
  // These test whether an answer exists, not whether it is true. If Firebase answers true and
  // AppsFlyer false, initialisation still completes, and the log line shows "True False"; while
  // either is empty, it waits.
  if (!fb || !af) return;
  IsInitialized = true;
  OnInitialized.Raise();
  // Clearing after the raise makes each callback run once.
  OnInitialized.Clear();
  TavrikLogger::Log(fmt::format("AnalyticsManager: Initialized - {} {}", TrueFalse(*fb), TrueFalse(*af)));
}

void AnalyticsManager::SetSessionProperties() {
  // The first-open date and version are written only on the first open, so later sessions do not
  // replace them; the session count is sent on every start.
  if (DataSdkManager::IsFirstOpen()) {
    std::tm utc = engine::Time::UtcNow();
    SetFirebaseProperty(Keys::UserProperty::FirstOpenDate,
                        fmt::format("{:04d}{:02d}{:02d}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday));
    SetFirebaseProperty(Keys::UserProperty::FirstOpenVersion, engine::Application::version());
  }
  SetFirebaseProperty(Keys::UserProperty::SessionCount, std::to_string(DataSdkManager::UserData::SessionCount()));
}

// ---------------------------------------------------------------- logging

void AnalyticsManager::LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                                bool isLogAll, std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer,
                                bool isParamHasNumber) {
  auto* self = Instance();
  if (!self) return;
  // An explicit choice for one service beats isLogAll. With isLogAll false, Firebase true and
  // AppsFlyer unset, as LogFirebaseEvent passes them, only Firebase receives the event.
  const bool toFirebase = isLogFirebase ? *isLogFirebase : isLogAll;
  const bool toAppsflyer = isLogAppsflyer ? *isLogAppsflyer : isLogAll;
  if (toFirebase && self->firebaseManager) self->firebaseManager->LogEvent(eventName, paramValues, isParamHasNumber);
  // isParamHasNumber goes to Firebase only; AppsFlyer gets just the name and the parameters.
  if (toAppsflyer && self->appsflyerManager) self->appsflyerManager->LogEvent(eventName, paramValues);
}

void AnalyticsManager::LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue,
                                bool isLogAll, std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer,
                                bool isParamHasNumber) {
  LogEvent(eventName, EventParams{{paramName, paramValue}}, isLogAll, isLogFirebase, isLogAppsflyer, isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                                        bool isParamHasNumber) {
  LogEvent(eventName, paramValues, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const std::string& paramName,
                                        const ParamValue& paramValue, bool isParamHasNumber) {
  LogEvent(eventName, EventParams{{paramName, paramValue}}, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogAdEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                                  bool isParamHasNumber) {
  // Ad events take the same route as LogFirebaseEvent, so they do not reach AppsFlyer.
  LogEvent(eventName, paramValues, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                                    const std::string& adSource, const std::string& adUnit,
                                    const std::string& adFormat, const std::string& placement,
                                    const std::string& countryCode, bool isLogFirebase, bool isLogAppsflyer) {
  auto* self = Instance();
  if (!self) return;
  // The two services take the values in a different order, and only AppsFlyer is given the
  // placement and country code.
  if (isLogFirebase && self->firebaseManager)
    self->firebaseManager->LogAdRevenue(revenue, currency, adPlatform, adSource, adUnit, adFormat);
  if (isLogAppsflyer && self->appsflyerManager)
    self->appsflyerManager->LogAdRevenue(adSource, adPlatform, revenue, currency, adUnit, adFormat, placement, countryCode);
}

void AnalyticsManager::SetFirebaseProperty(const std::string& key, const std::string& value) {
  auto* self = Instance();
  // Without an instance or a Firebase manager the property is dropped, not kept for later.
  if (self && self->firebaseManager) self->firebaseManager->SetUserProperty(key, value);
}
