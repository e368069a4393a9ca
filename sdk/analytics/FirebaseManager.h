#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/analytics/QueuedEvent.h"

namespace engine {
class AnalyticsClient;
}

// The back-end of the analytics, crash-reporting and remote-configuration service: it
// checks the client, holds events until the client is ready and converts parameters
// to what the client takes.
class FirebaseManager : public engine::Component {
 public:
  static constexpr int LimitQueuedEvents = 100;
  static constexpr int LimitLengthParamValue = 65;

  // Empty until the dependency check has ended.
  std::optional<bool> IsInitialized() const;
  // Raised once on the main thread when the check has ended, then cleared.
  engine::Event<> OnInitialized;

  void Awake() override;

  void Initialize(std::function<void()> onInitialized = nullptr);
  void LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues, bool isParamHasNumber);
  // One parameter, always sent as text.
  void LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue,
                bool isParamHasNumber);
  void LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform, const std::string& adSource,
                    const std::string& adUnit, const std::string& adFormat);
  void SetUserProperty(const std::string& name, const std::string& value);

  // Texts of at most 65 characters pass; longer ones are trimmed and cut to 64.
  static std::string TrimParamValue(const std::string& text);

  size_t QueuedCount() const { return _queuedEvents.size(); }

 private:
  void Complete(bool succeeded);
  void Flush();

  EventQueue _queuedEvents;
  std::shared_ptr<engine::AnalyticsClient> app;
  std::atomic<int> isInitialized_{-1};  // -1 empty, 0 false, 1 true
  bool checking_ = false;
  // The callbacks given to Initialize, for as long as this manager.
  std::vector<engine::Connection> initCallers_;
};
