#pragma once
#include <nlohmann/json_fwd.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/connection.h"
#include "engine/services/analytics_clients.h"

namespace engine {

// Runs a service's answers at their due time (seconds of the engine's real time, so a
// run on a manual clock is repeatable): each frame hands what has come due to the
// service's worker thread, which runs it while the frame goes on, or runs it on the
// main thread. The frame's end waits for the worker's answers, so what they post to
// the main thread runs in the next frame, every run alike; answers that wait on the
// outside world (a download) are not waited for. Make it after World::Reset (which
// drops frame hooks).
class ServiceTimeline {
 public:
  ServiceTimeline();
  ~ServiceTimeline();
  ServiceTimeline(const ServiceTimeline&) = delete;
  ServiceTimeline& operator=(const ServiceTimeline&) = delete;

  // `beforeHandOff` runs on the main thread once the job is due, before the worker
  // sees it (what must start on the main thread, such as the HTTP library).
  void After(double delaySeconds, bool onMainThread, std::function<void()> job, bool frameWaits = true,
             std::function<void()> beforeHandOff = {});
  void Tick(double now);
  void WaitForFrameJobs();
  // Jobs handed to the worker and not finished yet.
  bool WorkerBusy() const;

 private:
  struct Job {
    double due;
    uint64_t seq;
    bool main;
    std::function<void()> run;
    bool frameWaits = true;
    std::function<void()> beforeHandOff;
  };
  struct Handed {
    std::function<void()> run;
    bool frameWaits;
  };
  void WorkerLoop();

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Job> timeline_;
  std::deque<Handed> inbox_;
  int frameJobs_ = 0;  // handed jobs the frame's end waits for
  std::condition_variable doneCv_;
  bool running_ = false;
  bool stop_ = false;
  double now_ = 0;
  uint64_t seq_ = 0;
  Connection hook_;
  Connection endHook_;
  std::thread worker_;
};

struct SimulatedAnalyticsScript {
  double answerDelay = 0.1;  // seconds from a call to its completion
  bool answerOnMainThread = false;
  bool duplicateAnswers = false;  // every completion comes twice
  DependencyStatus dependency = DependencyStatus::Available;
  // Remote configuration: the server's values come from the JSON object at this URL
  // ($GAME_REMOTE_CONFIG_URL wins); with none, from serverValues.
  std::string remoteConfigUrl;
  double fetchTimeout = 5;
  std::map<std::string, std::string> serverValues;
  std::optional<ServiceTaskState> fetchTaskState;  // forces how the fetch task ends
  std::optional<LastFetchStatus> fetchStatus;      // forces the fetch information
  enum class InfoMode { Normal, Missing, Throws } info = InfoMode::Normal;

  // Missing fields keep their defaults; throws std::runtime_error naming a bad field.
  static SimulatedAnalyticsScript FromJson(const nlohmann::json& j);
  // The URL the fetch uses: the environment's, else the script's.
  std::string EffectiveUrl() const;
};

// The analytics, crash-reporting and remote-configuration service, simulated: it
// answers on its own thread and writes what it is sent to the service recorder
// (service "analytics").
class SimulatedAnalyticsService final : public AnalyticsClient, public RemoteConfigClient {
 public:
  explicit SimulatedAnalyticsService(SimulatedAnalyticsScript script = {});

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetCrashReportingFatal(bool fatal) override;
  void LogEvent(const std::string& name, const std::vector<ServiceParameter>& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  void SetDefaults(std::map<std::string, std::string> defaults, std::function<void(ServiceTaskState)> done) override;
  void Fetch(double cacheLifetimeSeconds, std::function<void(ServiceTaskState)> done) override;
  void Activate(std::function<void(ServiceTaskState)> done) override;
  std::optional<FetchInfo> Info() const override;
  std::optional<std::string> GetValue(const std::string& key) const override;
  std::vector<std::string> Keys() const override;

  void SetScript(SimulatedAnalyticsScript script);
  // One value the server sends from the next fetch on (when no URL is set).
  void SetServerValue(const std::string& key, std::string value);
  int DependencyChecks() const;
  int Fetches() const;
  bool CrashReportingFatal() const;
  bool Idle() const { return !timeline_.WorkerBusy(); }

 private:
  template <typename F>
  void Answer(F job, bool outside = false);

  mutable std::mutex mutex_;
  SimulatedAnalyticsScript script_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
  std::optional<FetchInfo> info_;
  bool crashFatal_ = false;
  int dependencyChecks_ = 0;
  int fetches_ = 0;
  ServiceTimeline timeline_;  // last: its worker stops before the rest goes
};

// Installs one simulated service as both the analytics and the remote-config client.
void InstallSimulatedAnalytics(SimulatedAnalyticsScript script);

// The attribution service, simulated: it records what it is sent (service
// "attribution") and, once started, sends conversion data to its listener from its
// own thread.
class SimulatedAttributionService final : public AttributionClient {
 public:
  struct Script {
    double conversionDelay = 0.5;
    bool conversionFails = false;
  };
  explicit SimulatedAttributionService(Script script);
  SimulatedAttributionService() : SimulatedAttributionService(Script{}) {}

  void SetIsDebug(bool debug) override;
  void Init(const std::string& devKey, const std::string& appId, std::weak_ptr<AttributionListener> listener) override;
  void EnableTCFDataCollection(bool enable) override;
  void Start() override;
  void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
  void LogAdRevenue(const std::string& monetizationNetwork, int mediationNetworkCode, const std::string& currency,
                    double revenue, const std::map<std::string, std::string>& additional) override;
  void Log(const std::string& tag, const std::string& text) override;

  int Starts() const;
  std::vector<std::string> ClientLog() const;

 private:
  mutable std::mutex mutex_;
  Script script_;
  std::weak_ptr<AttributionListener> listener_;
  bool debug_ = false;
  bool tcf_ = false;
  int starts_ = 0;
  std::vector<std::string> log_;
  ServiceTimeline timeline_;
};

// The social network's client, simulated: initialisation answers on the main thread
// after a delay; activations are counted and recorded (service "social").
class SimulatedSocialService final : public SocialClient {
 public:
  struct Script {
    bool alreadyInitialized = false;
    bool initSucceeds = true;
    double initDelay = 0.1;
  };
  explicit SimulatedSocialService(Script script);
  SimulatedSocialService() : SimulatedSocialService(Script{}) {}

  bool IsInitialized() const override;
  void Init(std::function<void()> onComplete) override;
  void ActivateApp() override;
  void SetAdvertiserIdCollection(bool enable) override;

  int Activations() const;
  int InitCalls() const;

 private:
  mutable std::mutex mutex_;
  Script script_;
  bool initialized_ = false;
  int activations_ = 0;
  int initCalls_ = 0;
  bool advertiserId_ = true;
  ServiceTimeline timeline_;
};

}  // namespace engine
