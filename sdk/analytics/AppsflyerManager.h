#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/analytics/QueuedEvent.h"

namespace engine {
class AttributionClient;
class AttributionListener;
}

// The back-end of the attribution service: it starts the client once tracking and
// consent allow it, holds events until then and reports ad revenue. It is also the
// listener of the client's conversion data.
class AppsflyerManager : public engine::Component {
 public:
  static constexpr int LimitQueuedEvents = 100;

  std::optional<bool> IsInitialized;
  std::optional<bool> IsStarted;
  engine::Event<> OnInitialized;
  std::function<void()> OnStartSuccess;

  void Awake() override;
  void OnDestroy() override;

  void Initialize(std::function<void()> onInitialized = nullptr, std::function<void()> onStartSuccess = nullptr);
  void LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues);
  void LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue);
  void LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                    const std::string& revenueCurrency, const std::string& adUnit, const std::string& adType,
                    const std::string& placement, const std::string& countryCode);
  // The client's code for a mediation network: 1, 2, 3, else 13 (a custom network).
  static int GetNetworkType(AdNetwork network);

  // The conversion-data listener; the client may call it from any thread, so these
  // only write the client's log and parse the text.
  virtual void onConversionDataSuccess(const std::string& conversionData);
  virtual void onConversionDataFail(const std::string& error);
  virtual void onAppOpenAttribution(const std::string& attributionData);
  virtual void onAppOpenAttributionFailure(const std::string& error);

  size_t QueuedCount() const { return _queuedEvents.size(); }

 private:
  engine::Task CoStartSDK();
  void StartSDK();
  void CompleteInitialization();
  void CompleteStart();
  void Flush();

  EventQueue _queuedEvents;
  std::shared_ptr<engine::AttributionClient> client_;
  std::shared_ptr<engine::AttributionListener> listener_;
  bool starting_ = false;
  // The callbacks given to Initialize, for as long as this manager.
  std::vector<engine::Connection> initCallers_;
};
