/*
 * Brings up the attribution client and passes it events and ad revenue as maps of text. Initialize
 * creates the client and its listener, then leaves the start to a coroutine that polls the
 * tracking and consent gates. Events logged before the start are queued, and StartSDK flushes them
 * through the same LogEvent that queued them. IsStarted decides between queueing and sending, so
 * it has to be set before the flush. Ad revenue is not queued: it is refused until the client has
 * started.
 */
#include "sdk/analytics/AppsflyerManager.h"

#include <nlohmann/json.hpp>

#include "engine/services/analytics_clients.h"
#include "sdk/analytics/EventUtils.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/AppTrackingManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/GoogleUmpManager.h"

namespace {
bool Debug() { return DataSdkManager::Analytics::IsDebugLogEnabled(); }

// Parses what the client received into a map that nothing reads yet.
void ParseConversion(const std::string& text) {
  // Exceptions are switched off, so malformed text gives a discarded value instead of throwing
  // through the client's callback.
  auto j = nlohmann::json::parse(text, nullptr, false);
  (void)j;
}

// Forwards the client's callbacks without touching the component, which may be gone
// by the time a callback arrives on the client's thread.
class ConversionListener final : public engine::AttributionListener {
 public:
  explicit ConversionListener(std::shared_ptr<engine::AttributionClient> client) : client_(std::move(client)) {}
  void onConversionDataSuccess(const std::string& data) override {
    client_->Log("didReceiveConversionData", data);
    ParseConversion(data);
  }
  void onConversionDataFail(const std::string& error) override {
    client_->Log("didReceiveConversionDataWithError", error);
  }
  void onAppOpenAttribution(const std::string& data) override {
    client_->Log("onAppOpenAttribution", data);
    ParseConversion(data);
  }
  void onAppOpenAttributionFailure(const std::string& error) override {
    client_->Log("onAppOpenAttributionFailure", error);
  }

 private:
  std::shared_ptr<engine::AttributionClient> client_;
};
}  // namespace

void AppsflyerManager::Awake() {
  Component::Awake();
  // The queue starts empty: whatever was pushed before Awake is dropped here.
  _queuedEvents.clear();
}

void AppsflyerManager::OnDestroy() {
  listener_.reset();  // the client holds it weakly: no callback reaches us from now on
  Component::OnDestroy();
}

int AppsflyerManager::GetNetworkType(AdNetwork network) {
  switch (network) {
    case AdNetwork::Admob: return 1;
    case AdNetwork::IronSource: return 2;
    case AdNetwork::AppLovin: return 3;
    default: return 13;
  }
}

// Once initialized, a repeated call leaves the client alone and only answers its callbacks. If the
// start is still pending, onStartSuccess waits for StartSDK. There is one slot for it, so a later
// start callback replaces one that has not run yet.
void AppsflyerManager::Initialize(std::function<void()> onInitialized, std::function<void()> onStartSuccess) {
  if (onInitialized) initCallers_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  if (onStartSuccess) OnStartSuccess = std::move(onStartSuccess);
  // An empty optional and false both compare unequal to true, so either one goes on to the full
  // setup.
  if (IsInitialized == true) {
    CompleteInitialization();
    if (IsStarted == true) CompleteStart();
    return;
  }
  TavrikLogger::Log("AppsflyerManager: Initializing");
  client_ = engine::AttributionClient::Get();
  // The member is what keeps the listener alive, since the client's own hold is weak; a local
  // would be gone when this method returns.
  listener_ = std::make_shared<ConversionListener>(client_);
  client_->SetIsDebug(DataSdkManager::Appsflyer::IsDebug());
  client_->Init(DataSdkManager::Appsflyer::DevKey(), DataSdkManager::Appsflyer::AppId(), listener_);
  client_->EnableTCFDataCollection(true);
  StartCoroutine(CoStartSDK());
  // Set before completing, because the log line there reads it and callbacks may do so too.
  IsInitialized = true;
  CompleteInitialization();
}

// Clearing after the raise makes each callback run once; a later Initialize then answers just the
// callback it has added.
void AppsflyerManager::CompleteInitialization() {
  if (Debug()) TavrikLogger::Log(std::string("AppsflyerManager: Initialization ") + (IsInitialized == true ? "succeeded" : "failed"));
  OnInitialized.Raise();
  OnInitialized.Clear();
}

// Waits until no gate holds the start back, but for about 60 seconds at most, and then starts in
// either case.
engine::Task AppsflyerManager::CoStartSDK() {
  // The flag is not reset, so the client is started once in the life of this component, even if a
  // second coroutine is launched.
  if (starting_) co_return;
  starting_ = true;
  // A gate counts only while its automatic switch is on. With both switches off this is false at
  // once and the start needs no wait.
  auto waiting = [] {
    return (DataSdkManager::IsSdkAutoAtt() && !AppTrackingManager::IsRequestAuthorized()) ||
           (DataSdkManager::IsSdkAutoUmp() && !GoogleUmpManager::CanRequestAds());
  };
  // The budget counts the nominal 0.1 second steps, about 600 of them, not measured time. A
  // remainder of 1e-4 or less is treated as rounding residue and ends the wait.
  float remaining = 60.0f;
  while (waiting() && remaining > 1e-4f) {
    co_await engine::WaitSeconds(0.1f);
    remaining -= 0.1f;
  }
  StartSDK();
}

void AppsflyerManager::StartSDK() {
  client_->Start();
  TavrikLogger::Log("AppsflyerManager: Start SDK completed");
  // Must come before Flush: with IsStarted unset, LogEvent would put each held event straight back
  // into the queue.
  IsStarted = true;
  CompleteStart();
  Flush();
}

void AppsflyerManager::CompleteStart() {
  if (Debug()) TavrikLogger::Log(std::string("AppsflyerManager: StartSDK ") + (IsStarted == true ? "succeeded" : "failed"));
  if (OnStartSuccess) {
    // The callback is taken out of the member before it runs, so it runs once, and a new one it
    // passes to Initialize is not wiped afterwards. The explicit null is needed because a
    // moved-from std::function has an unspecified state.
    auto cb = std::move(OnStartSuccess);
    OnStartSuccess = nullptr;
    cb();
  }
}

void AppsflyerManager::Flush() {
  // The queue is emptied first, so the loop walks its own copy and nothing pushed meanwhile can
  // disturb it.
  std::vector<QueuedEvent> copy = _queuedEvents.TakeAll();
  for (const auto& e : copy) LogEvent(e.EventName, e.Params);
}

void AppsflyerManager::LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues) {
  if (IsStarted != true) {
    if (Debug())
      TavrikLogger::Log("AppsflyerManager:LogEvent: Event is queued " + EventUtils::ConvertEventToString(eventName, paramValues));
    // When the queue is full the new event is lost and the older ones stay. With the limit at 100,
    // the 101st event is still held and the 102nd is dropped with a warning.
    if (!_queuedEvents.Push({eventName, paramValues}, LimitQueuedEvents))
      TavrikLogger::LogWarning("AppsflyerManager:LogEvent: QueuedEvents has reached the limit of " + std::to_string(LimitQueuedEvents));
    return;
  }
  if (Debug()) TavrikLogger::Log("AppsflyerManager:LogEvent: " + EventUtils::ConvertEventToString(eventName, paramValues));
  // The map sorts by name, so the order of the parameters is not kept here. A missing value is
  // sent as empty text, and an event without parameters is sent with an empty map.
  std::map<std::string, std::string> values;
  if (paramValues)
    for (const auto& [name, value] : *paramValues) values[name] = ParamText(value);
  client_->SendEvent(eventName, values);
}

void AppsflyerManager::LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue) {
  LogEvent(eventName, EventParams{{paramName, paramValue}});
}

void AppsflyerManager::LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                                    const std::string& revenueCurrency, const std::string& adUnit,
                                    const std::string& adType, const std::string& placement,
                                    const std::string& countryCode) {
  // Revenue reported too early is dropped with an error, because the queue holds only names and
  // parameters for LogEvent.
  if (IsStarted != true) {
    TavrikLogger::LogError("AppsflyerManager:LogAdRevenue: SDK not started");
    return;
  }
  if (revenueCurrency.empty()) {
    TavrikLogger::LogError("AppsflyerManager:LogAdRevenue: RevenueCurrency is empty");
    return;
  }
  // Unit and type are sent even when empty, whereas country and placement are left out when they
  // have no text.
  EventParams additional{{"ad_unit", adUnit}, {"ad_type", adType}};
  if (!countryCode.empty()) additional.Set("country", countryCode);
  if (!placement.empty()) additional.Set("placement", placement);
  std::map<std::string, std::string> extra;
  for (const auto& [k, v] : additional) extra[k] = ParamText(v);
  const std::string monetization = monetizationNetwork.empty() ? "None" : monetizationNetwork;
  client_->LogAdRevenue(monetization, GetNetworkType(mediationNetwork), revenueCurrency, revenue, extra);
  if (Debug()) {
    // This set serves the log line only; it repeats what was sent, with the mediation network by
    // name instead of by its numeric code.
    EventParams shown{{"adMediation", std::string(EnumName(mediationNetwork))},
                      {"adMonetization", monetization},
                      {"revenue", revenue},
                      {"currency", revenueCurrency}};
    for (const auto& [k, v] : additional) shown.Set(k, v);
    TavrikLogger::Log("AppsflyerManager:LogAdRevenue: " + EventUtils::ConvertDicParamsToString(shown));
  }
}

// The four forwards go through listener_, so they do nothing before Initialize or after OnDestroy.
void AppsflyerManager::onConversionDataSuccess(const std::string& data) {
  if (listener_) listener_->onConversionDataSuccess(data);
}
void AppsflyerManager::onConversionDataFail(const std::string& error) {
  if (listener_) listener_->onConversionDataFail(error);
}
void AppsflyerManager::onAppOpenAttribution(const std::string& data) {
  if (listener_) listener_->onAppOpenAttribution(data);
}
void AppsflyerManager::onAppOpenAttributionFailure(const std::string& error) {
  if (listener_) listener_->onAppOpenAttributionFailure(error);
}
