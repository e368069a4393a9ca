#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The clients of the outside analytics, attribution, remote-configuration and social
// services, as the platform offers them. Completions of the analytics and remote-config
// client come on the service's own thread; every call is made on the main thread.
// Until a client is installed, Get() makes a simulated one.

using ServiceValue = std::variant<int64_t, double, std::string>;

struct ServiceParameter {
  std::string name;
  ServiceValue value;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

// How an asynchronous call of the remote-config client ended.
enum class ServiceTaskState { RanToCompletion, Faulted, Canceled };
const char* ServiceTaskStateName(ServiceTaskState state);

enum class LastFetchStatus { Success, Failure, Pending };
const char* LastFetchStatusName(LastFetchStatus status);

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  // `done` runs once, on the service's thread.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Uncaught exceptions reported as fatal by the crash reporter.
  virtual void SetCrashReportingFatal(bool fatal) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<ServiceParameter>& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

  static std::shared_ptr<AnalyticsClient> Get();
  static void Install(std::shared_ptr<AnalyticsClient> client);
};

class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;
  // Each `done` runs once, on the service's thread.
  virtual void SetDefaults(std::map<std::string, std::string> defaults, std::function<void(ServiceTaskState)> done) = 0;
  virtual void Fetch(double cacheLifetimeSeconds, std::function<void(ServiceTaskState)> done) = 0;
  virtual void Activate(std::function<void(ServiceTaskState)> done) = 0;
  // Empty before any fetch; may throw, as the real client's may.
  virtual std::optional<FetchInfo> Info() const = 0;
  // The active value of a key (fetched, else the in-app default), as text.
  virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
  virtual std::vector<std::string> Keys() const = 0;

  static std::shared_ptr<RemoteConfigClient> Get();
  static void Install(std::shared_ptr<RemoteConfigClient> client);
};

// Receives the attribution client's conversion data, on any thread.
class AttributionListener {
 public:
  virtual ~AttributionListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionClient {
 public:
  virtual ~AttributionClient() = default;
  virtual void SetIsDebug(bool debug) = 0;
  // The listener is held weakly: it may go away at any time.
  virtual void Init(const std::string& devKey, const std::string& appId, std::weak_ptr<AttributionListener> listener) = 0;
  virtual void EnableTCFDataCollection(bool enable) = 0;
  virtual void Start() = 0;
  virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
  virtual void LogAdRevenue(const std::string& monetizationNetwork, int mediationNetworkCode, const std::string& currency,
                            double revenue, const std::map<std::string, std::string>& additional) = 0;
  // The client's own log.
  virtual void Log(const std::string& tag, const std::string& text) = 0;

  static std::shared_ptr<AttributionClient> Get();
  static void Install(std::shared_ptr<AttributionClient> client);
};

class SocialClient {
 public:
  virtual ~SocialClient() = default;
  virtual bool IsInitialized() const = 0;
  // `onComplete` runs once, on the main thread.
  virtual void Init(std::function<void()> onComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void SetAdvertiserIdCollection(bool enable) = 0;

  static std::shared_ptr<SocialClient> Get();
  static void Install(std::shared_ptr<SocialClient> client);
};

// Drops every installed client (the next Get makes default simulated ones).
void ResetServiceClients();

}  // namespace engine
