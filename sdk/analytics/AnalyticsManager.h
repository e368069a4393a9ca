#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/analytics/EventParams.h"
#include "engine/core/singleton.h"
#include "sdk/config/DataSdkManager.h"

class FirebaseManager;
class AppsflyerManager;

// The one entry through which the game and the SDK log analytics events, set user
// properties and report ad revenue. It routes each call to the analytics back-end, the
// attribution back-end or both, and counts sessions. Logging may happen at any time:
// the back-ends hold what comes before they are ready.
class AnalyticsManager : public engine::MonoSingleton<AnalyticsManager> {
 public:
  // Set in the editor; found on the same object when left empty.
  engine::Ref<FirebaseManager> firebaseManager;
  engine::Ref<AppsflyerManager> appsflyerManager;

  bool _isPausedAtLeastOnce = false;
  float _timePaused = DataSdkManager::MinRealtimeFromStart;

  static inline std::optional<bool> IsInitialized;
  static inline engine::Event<> OnInitialized;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Initialize(std::function<void()> onInitialized = nullptr);

  // Routing: the analytics back-end gets the event when isLogFirebase is true, or unset
  // with isLogAll; the attribution back-end likewise. The game's own events pass
  // isLogAll true: both back-ends, every value as text.
  static void LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues = std::nullopt,
                       bool isLogAll = false, std::optional<bool> isLogFirebase = std::nullopt,
                       std::optional<bool> isLogAppsflyer = std::nullopt, bool isParamHasNumber = false);
  static void LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue,
                       bool isLogAll, std::optional<bool> isLogFirebase = std::nullopt,
                       std::optional<bool> isLogAppsflyer = std::nullopt, bool isParamHasNumber = false);
  static void LogFirebaseEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                               bool isParamHasNumber = false);
  static void LogFirebaseEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue,
                               bool isParamHasNumber = false);
  static void LogAdEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                         bool isParamHasNumber = false);
  static void LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                           const std::string& adSource, const std::string& adUnit, const std::string& adFormat,
                           const std::string& placement, const std::string& countryCode, bool isLogFirebase,
                           bool isLogAppsflyer);
  static void SetFirebaseProperty(const std::string& key, const std::string& value);

 private:
  void LogSessionStart();
  void OnLowMemory();
  void CheckReady();
  void SetSessionProperties();

  bool initStarted_ = false;
  engine::Connection lowMemory_;
  engine::Connection firebaseReady_;
  // The callbacks given to Initialize, for as long as this manager.
  std::vector<engine::Connection> initCallers_;
};
