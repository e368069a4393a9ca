#pragma once
#include <nlohmann/json_fwd.hpp>

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/connection.h"
#include "engine/services/ad_mediation_client.h"

namespace engine {

// How the simulated network answers for one unit id. Times are seconds of the
// engine's real time (unscaled, counted by the frame clock), so a run on a manual
// clock is deterministic.
struct SimulatedAdUnitScript {
  double fillRate = 1.0;  // chance that a load fills, once loadResults is used up
  double loadLatency = 0.5;
  std::vector<bool> loadResults;  // outcomes of the first loads, in order
  bool loadNeverAnswers = false;
  std::vector<std::string> loadFailureMessages{"No fill"};  // used in turn
  std::string networkName = "SimNetwork";
  // Full-screen shows.
  double displayDelay = 0.1;  // from the show call to displayed
  bool displayFails = false;
  std::string displayFailureMessage = "Simulated display failure";
  bool showSilent = false;     // the show gets no report at all and the app is not paused
  double closeAfter = 5.0;     // from displayed to the user's close
  bool reportsHidden = true;   // false: the user leaves the ad, but hidden is never reported
  std::optional<double> rewardAfterClose = -1.0;  // rewarded: seconds after the close (negative: before); none: never
  int rewardRepeats = 0;       // rewarded: the reward comes this many more times, each 0.1 s later
  double clickAfter = -1;      // seconds after displayed; negative: no click
  bool reportsRevenue = true;
  double revenue = 0.0005;
  std::string revenuePrecision = "exact";
  // Banner and MREC views: reload every refreshInterval seconds while auto-refresh is on.
  double refreshInterval = 0;
};

// A notification sent on its own, for any id (also one that no unit has).
enum class SimulatedNotification { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, RevenuePaid,
                                   RewardReceived, Expanded, Collapsed };

struct SimulatedStray {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  SimulatedNotification kind = SimulatedNotification::Loaded;
  double at = 0;  // seconds after the client starts
};

struct SimulatedAdNetworkScript {
  double initDelay = 0.2;
  bool initNever = false;
  std::string countryCode = "US";
  float screenDensity = 0;  // 0 or less: the device's (its dpi / 160), as a real client reports
  uint64_t seed = 1;
  SimulatedAdUnitScript defaults;
  std::map<std::string, SimulatedAdUnitScript> units;  // by unit id; missing ids use the defaults
  std::vector<SimulatedStray> strays;

  const SimulatedAdUnitScript& ForUnit(const std::string& adUnitId) const;

  // Fields missing from the JSON keep their defaults; a unit entry starts from the
  // script's defaults. Throws std::runtime_error naming the bad field.
  static SimulatedAdNetworkScript FromJson(const nlohmann::json& j);
  // A missing or broken file gives the default script, with an error line.
  static SimulatedAdNetworkScript FromFile(const std::string& path);
};

// What happened to one full-screen show, for checks.
struct SimulatedShowRecord {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  bool wasReady = false;
  bool displayed = false;
  bool displayFailed = false;
  bool rewardSent = false;
  bool hidden = false;
};

struct SimulatedViewState {
  bool exists = false;
  bool visible = false;
  bool customPosition = false;
  AdViewPosition position = AdViewPosition::BottomCenter;
  float xDp = 0, yDp = 0;
  std::map<std::string, std::string> extraParameters;
  bool autoRefresh = true;
  int createCount = 0;
  int loadedCount = 0;
};

// A mediation client of our own that behaves as a real one does: it answers on its own
// worker thread, pauses the app while a full-screen ad is up, and follows a script per
// unit. Each frame (the engine's input phase) it hands every notification that has
// come due to its worker and goes on: the worker delivers them, in order, while the
// main thread runs its frame, as a real network's thread would. What is due when is
// set by the script on the engine's real time, so the notifications and their order
// repeat from run to run; only the frame in which the game sees each one may differ.
// The frame hook is the world's: make the client after World::Reset (which drops
// hooks). The game loop must keep running frames while the app is paused, since the
// resume comes from that hook.
class SimulatedAdNetwork final : public AdMediationClient {
 public:
  explicit SimulatedAdNetwork(SimulatedAdNetworkScript script = {});
  ~SimulatedAdNetwork() override;

  Subscription SubscribeInitialized(std::function<void(const AdSdkConfiguration&)> handler) override;
  Subscription Subscribe(AdFormat format, FullscreenAdListener listener) override;
  Subscription Subscribe(AdFormat format, AdViewListener listener) override;

  void Initialize() override;
  bool IsInitialized() const override;
  void ShowMediationDebugger() override;
  std::string CountryCode() const override;
  float ScreenDensity() const override;
  float AdaptiveBannerHeight(float widthDp) const override;

  void Load(AdFormat format, const std::string& adUnitId) override;
  bool IsReady(AdFormat format, const std::string& adUnitId) const override;
  void Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
            const std::string& customData) override;

  void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
  void CreateView(AdFormat format, const std::string& adUnitId, float xDp, float yDp) override;
  void SetViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                             const std::string& value) override;
  void ShowView(AdFormat format, const std::string& adUnitId) override;
  void HideView(AdFormat format, const std::string& adUnitId) override;
  void DestroyView(AdFormat format, const std::string& adUnitId) override;
  void StartViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;
  void StopViewAutoRefresh(AdFormat format, const std::string& adUnitId) override;

  // Hands what has come due by `now` (seconds of real time since start) to the worker,
  // which delivers it while the caller goes on. The frame hook calls it; tests may too.
  void Tick(double now);
  // Returns once the worker has delivered everything handed to it (the end-of-frame
  // hook calls it).
  void WaitDelivered();

  // Script changes from tests take effect for the next load or show of the unit.
  void SetUnitScript(const std::string& adUnitId, SimulatedAdUnitScript script);
  void SetDefaultScript(SimulatedAdUnitScript script);
  void Inject(AdFormat format, const std::string& adUnitId, SimulatedNotification kind, double delay = 0);
  // A reward for the show-th show of a rewarded unit (1 = its first; 0 = its latest),
  // `delay` seconds from now: late, repeated, or for a show a later one replaced.
  void SendReward(const std::string& adUnitId, int64_t show = 0, double delay = 0);
  // Notifications handed to the worker and not delivered yet.
  size_t Undelivered() const;

  std::vector<SimulatedShowRecord> Shows() const;
  std::optional<SimulatedViewState> View(AdFormat format, const std::string& adUnitId) const;
  // Calls visit(format, state) for every banner and MREC view that exists, under the
  // network's lock (visit must not call the network). The window draws them as
  // stand-ins every frame, so nothing is copied.
  template <class Visit>
  void ForEachView(Visit&& visit) const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, entry] : views_)
      if (entry.state.exists) visit(entry.format, entry.state);
  }
  int LoadCalls(const std::string& adUnitId) const;
  int InitializeCalls() const;
  int DebuggerOpened() const;
  // Notifications handed to the worker and delivered so far.
  int64_t Delivered() const;

 private:
  enum class Step { Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, RevenuePaid,
                    RewardReceived, Expanded, Collapsed, AppPause, AppResume, ViewLoad };
  struct Event {
    double due = 0;
    uint64_t seq = 0;
    Step step = Step::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string id;
    int64_t showSerial = -1;  // full-screen show this belongs to; -1 none
    int64_t viewGeneration = -1;
    int64_t latencyMillis = 0;
    std::string message;
    bool stray = false;
  };
  static void SetStrayStep(Event& e, SimulatedNotification kind, const char* failure);
  struct Later {
    bool operator()(const Event& a, const Event& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct FullscreenState {
    bool ready = false;
    bool loading = false;
    int64_t showSerial = 0;
    int loadCalls = 0;
    size_t resultIndex = 0;
    size_t failureIndex = 0;
  };
  struct ViewEntry {
    AdFormat format = AdFormat::Banner;
    SimulatedViewState state;
    int64_t generation = 0;
    bool loading = false;
    size_t resultIndex = 0;
    size_t failureIndex = 0;
  };
  struct Subscriber {
    int id = 0;
    bool initialized = false;
    AdFormat format = AdFormat::Interstitial;
    std::shared_ptr<const std::function<void(const AdSdkConfiguration&)>> onInit;
    std::shared_ptr<const FullscreenAdListener> fullscreen;
    std::shared_ptr<const AdViewListener> view;
  };

  Subscription Connected(int id);
  // When this returns, no handler of that subscription runs or will run (unless it is
  // called from inside one of the network's own notifications).
  void Unsubscribe(int id);
  void Schedule(Event e);  // under the lock
  bool DecideFill(const SimulatedAdUnitScript& s, size_t& resultIndex);
  std::string NextFailure(const SimulatedAdUnitScript& s, size_t& failureIndex);
  void StartViewLoad(AdFormat format, const std::string& id, ViewEntry& v, double delay);
  bool Apply(Event& e);  // under the lock: state change; false drops the event
  void RunOnMain(const Event& e);  // pause and resume of the app
  void WorkerLoop();
  void Deliver(const Event& e, const std::vector<Subscriber>& subscribers, const AdInfo& info,
               const AdSdkConfiguration& config);
  AdInfo InfoFor(const Event& e) const;
  static std::string Key(AdFormat format, const std::string& id);

  mutable std::mutex mutex_;
  std::condition_variable workerCv_;
  std::condition_variable doneCv_;
  SimulatedAdNetworkScript script_;
  std::mt19937_64 rng_;
  std::priority_queue<Event, std::vector<Event>, Later> timeline_;
  std::deque<Event> inbox_;  // due, handed to the worker, not delivered yet
  bool delivering_ = false;
  bool stop_ = false;
  double now_ = 0;
  uint64_t nextSeq_ = 0;
  bool initialized_ = false;
  int pauseDepth_ = 0;
  int initializeCalls_ = 0;
  int debuggerOpened_ = 0;
  int64_t delivered_ = 0;
  int nextSubscription_ = 1;
  // Subscriptions call back while the network lives.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::vector<Subscriber> subscribers_;
  std::map<std::string, FullscreenState> fullscreen_;  // by Key(format, id)
  std::map<std::string, ViewEntry> views_;
  std::vector<SimulatedShowRecord> shows_;
  std::map<std::string, std::vector<size_t>> showIndex_;  // Key -> indices in shows_ by serial - 1
  Connection hook_;
  Connection flushHook_;
  std::thread worker_;
};

}  // namespace engine
