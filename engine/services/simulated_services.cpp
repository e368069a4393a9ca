/*
 * Stands in for the analytics, remote-configuration, attribution and social services, answering
 * calls after a scripted delay and writing what they are sent to the service recorder. Each
 * service owns a ServiceTimeline: a call queues a job, the frame's Tick takes out what is due, and
 * the job runs on the worker thread or on the main thread. A service's mutex guards its script and
 * state and is released before a job is queued or a callback runs, so callbacks may call back into
 * the service. Remote values pass through three maps: Fetch fills the fetched one, Activate copies
 * it to the active one, and GetValue falls back to the defaults. The clients at the end are
 * created on first use and kept in one set of slots.
 */
#include "engine/services/simulated_services.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/services/service_recorder.h"
#include "engine/services/url_fetch.h"

namespace engine {

// ---------------------------------------------------------------- timeline

ServiceTimeline::ServiceTimeline() {
  // Set before any Tick, so a job queued ahead of the first frame is due relative to the current
  // time and not to 0.
  now_ = Time::realtimeSinceStartup();
  worker_ = std::thread([this] { WorkerLoop(); });
  // After the frame's updates, so what the worker posts runs in the next frame.
  hook_ = World::Get().ConnectPhaseHook(FramePhase::Animation, [this] { Tick(Time::realtimeSinceStartup()); });
  // Closes the frame that Tick opened: frame-bound jobs handed over in the Animation phase are
  // finished before the frame ends.
  endHook_ = World::Get().ConnectPhaseHook(FramePhase::EndOfFrame, [this] { WaitForFrameJobs(); });
}

ServiceTimeline::~ServiceTimeline() {
  // The hooks go first, so no later frame phase calls into members that are being torn down.
  hook_.Disconnect();
  endHook_.Disconnect();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Both conditions test stop_, so both need waking: cv_ for the idle worker, doneCv_ for a thread
  // held in WaitForFrameJobs. Jobs still queued are dropped; join waits only for the one already
  // running.
  cv_.notify_all();
  doneCv_.notify_all();
  if (!worker_.joinable()) return;
  // A thread cannot join itself. This happens when a job held the last reference to the service
  // that owns the timeline.
  if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();  // dropped by one of its own jobs
  else worker_.join();
}

// The due time counts from the last Tick, not from the moment of the call, so calls made within
// one frame with the same delay share a due time and run in call order through seq_. With now_ at
// 10 and a delay of 0.1 the job is due at 10.1. A negative delay counts as 0, which means the next
// Tick. May be called from a running job, since neither thread holds the mutex while it runs one.
void ServiceTimeline::After(double delaySeconds, bool onMainThread, std::function<void()> job, bool frameWaits,
                            std::function<void()> beforeHandOff) {
  std::lock_guard lock(mutex_);
  timeline_.push_back({now_ + std::max(0.0, delaySeconds), seq_++, onMainThread, std::move(job), frameWaits,
                       std::move(beforeHandOff)});
}

void ServiceTimeline::WaitForFrameJobs() {
  std::unique_lock lock(mutex_);
  // On the worker thread the job now running may itself be counted in frameJobs_, so waiting here
  // would never end.
  if (std::this_thread::get_id() == worker_.get_id()) return;
  doneCv_.wait(lock, [&] { return stop_ || frameJobs_ == 0; });
}

// Works in steps: take the due jobs out under the lock, run their preparation unlocked, hand the
// worker its share, then run the main-thread jobs. The worker starts before the main-thread jobs
// do, so due order holds within each thread but not between the two. A job queued by one of these
// jobs waits for a later Tick, as the due list is already fixed.
void ServiceTimeline::Tick(double now) {
  std::vector<Job> due;
  {
    std::lock_guard lock(mutex_);
    now_ = now;
    // The margin keeps rounding from costing a frame: a job due at 10.1 still runs when the clock
    // reads 10.09995, as reached is then 10.10005.
    const double reached = now + 1e-4;  // the engine's time is a float
    // Most frames nothing is due: no partition, no hand-off.
    if (std::none_of(timeline_.begin(), timeline_.end(), [&](const Job& j) { return !(j.due > reached); })) return;
    // Jobs not yet due move to the front and stay; the due tail is moved out and erased.
    auto split = std::stable_partition(timeline_.begin(), timeline_.end(), [&](const Job& j) { return j.due > reached; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timeline_.end()));
    timeline_.erase(split, timeline_.end());
    // Earlier due time first, then call order: a job due at 5.0 with seq 7 runs before one due at
    // 5.2 with seq 3.
    std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  }
  // Runs before any job of this Tick reaches the inbox, and without the lock, so the preparation
  // may itself use the timeline.
  for (Job& j : due)
    if (!j.main && j.beforeHandOff) j.beforeHandOff();
  {
    std::lock_guard lock(mutex_);
    bool handed = false;
    for (Job& j : due) {
      if (j.main) continue;
      // Counted under the same lock that fills the inbox, so the worker cannot finish the job, and
      // lower the count, before it was raised.
      if (j.frameWaits) ++frameJobs_;
      inbox_.push_back({std::move(j.run), j.frameWaits});
      handed = true;
    }
    if (handed) cv_.notify_one();
  }
  // The lock is released by now, so a main-thread job may call After.
  for (Job& j : due)
    if (j.main && j.run) j.run();
}

// Also true while a job waits for its due time, main-thread jobs included, so a service is idle
// only once its timeline is empty too. A main-thread job that is running at the moment is not
// counted.
bool ServiceTimeline::WorkerBusy() const {
  std::lock_guard lock(mutex_);
  return running_ || !inbox_.empty() || !timeline_.empty();
}

// Holds the mutex except while waiting and while running a job. Jobs run one at a time in the
// order they were handed over.
void ServiceTimeline::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [&] { return stop_ || !inbox_.empty(); });
    // Tested before the inbox, so a stop leaves the remaining jobs unrun.
    if (stop_) return;
    Handed job = std::move(inbox_.front());
    inbox_.pop_front();
    running_ = true;
    // Released for the job's run: the job may call After, and the main thread needs the mutex for
    // its Tick.
    lock.unlock();
    if (job.run) Guarded("ServiceTimeline: a service answer failed", job.run);
    lock.lock();
    running_ = false;
    // The count drops only after the job has run, so the frame's end sees its effects. Jobs that
    // do not hold the frame leave the count alone.
    if (job.frameWaits && --frameJobs_ == 0) doneCv_.notify_all();
  }
}

// ---------------------------------------------------------------- names

const char* DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "UnavailableOther";
}

const char* ServiceTaskStateName(ServiceTaskState s) {
  switch (s) {
    case ServiceTaskState::RanToCompletion: return "RanToCompletion";
    case ServiceTaskState::Faulted: return "Faulted";
    case ServiceTaskState::Canceled: return "Canceled";
  }
  return "Faulted";
}

// The recorder's "status" field for a remote configuration fetch is written with these names.
const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Failure";
}

// ---------------------------------------------------------------- analytics script

namespace {

using nlohmann::json;

// Finds the enumerator by comparing the text with each candidate's printed name, so reading and
// printing cannot drift apart. The match is exact, and a value left out of the candidate list is
// reported as unknown.
template <typename E, size_t N>
E ParseName(const json& v, const char* field, const E (&values)[N], const char* (*name)(E)) {
  if (!v.is_string()) throw std::runtime_error(std::string(field) + ": expected a name");
  for (E e : values)
    if (v.get<std::string>() == name(e)) return e;
  throw std::runtime_error(std::string(field) + ": unknown value '" + v.get<std::string>() + "'");
}

// Strings are kept without their quotes, so the JSON values "5" and 5 both give the text 5.
// Numbers, lists and objects become their JSON text, and null becomes the text null.
std::string ValueText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

}  // namespace

SimulatedAnalyticsScript SimulatedAnalyticsScript::FromJson(const json& j) {
  if (!j.is_object()) throw std::runtime_error("the script must be a JSON object");
  SimulatedAnalyticsScript s;
  auto number = [&](const char* f, double& out) {
    // The test comes first because operator[] on a const json must not be given a missing key.
    // Returning early leaves the default in place.
    if (!j.contains(f)) return;
    if (!j[f].is_number() || j[f].get<double>() < 0) throw std::runtime_error(std::string(f) + ": expected a number of 0 or more");
    out = j[f].get<double>();
  };
  auto flag = [&](const char* f, bool& out) {
    if (!j.contains(f)) return;
    if (!j[f].is_boolean()) throw std::runtime_error(std::string(f) + ": expected true or false");
    out = j[f].get<bool>();
  };
  number("answer_delay", s.answerDelay);
  flag("answer_on_main_thread", s.answerOnMainThread);
  flag("duplicate_answers", s.duplicateAnswers);
  if (j.contains("dependency")) {
    // Must list each status a script may name.
    static const DependencyStatus kAll[] = {
        DependencyStatus::Available, DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
        DependencyStatus::UnavailableMissing, DependencyStatus::UnavailablePermission,
        DependencyStatus::UnavailableUpdaterequired, DependencyStatus::UnavailableUpdating,
        DependencyStatus::UnavailableOther};
    s.dependency = ParseName(j["dependency"], "dependency", kAll, DependencyStatusName);
  }
  if (j.contains("remote_config_url")) {
    if (!j["remote_config_url"].is_string()) throw std::runtime_error("remote_config_url: expected a text");
    s.remoteConfigUrl = j["remote_config_url"].get<std::string>();
  }
  number("fetch_timeout", s.fetchTimeout);
  if (j.contains("server_values")) {
    if (!j["server_values"].is_object()) throw std::runtime_error("server_values: expected an object");
    for (const auto& [k, v] : j["server_values"].items()) s.serverValues[k] = ValueText(v);
  }
  return s;
}

// The environment is read at each call, and an empty variable counts as unset. Fetch relies on an
// empty result to mean that serverValues are used.
std::string SimulatedAnalyticsScript::EffectiveUrl() const {
  if (const char* env = std::getenv("GAME_REMOTE_CONFIG_URL"); env && *env) return env;
  return remoteConfigUrl;
}

// ---------------------------------------------------------------- analytics service

SimulatedAnalyticsService::SimulatedAnalyticsService(SimulatedAnalyticsScript script) : script_(std::move(script)) {}

// Schedules a completion with the script's settings as they are now; a later SetScript does not
// move it. Takes mutex_ itself, so callers must have released it. With outside set, the job runs
// on the worker whatever the script says and the frame's end does not wait for it, so a slow
// download cannot stall a frame.
template <typename F>
void SimulatedAnalyticsService::Answer(F job, bool outside) {
  double delay;
  bool main, twice;
  {
    std::lock_guard lock(mutex_);
    delay = script_.answerDelay;
    main = script_.answerOnMainThread && !outside;
    twice = script_.duplicateAnswers;
  }
  // What waits on the outside world is a fetch: the HTTP library starts on the main
  // thread before the worker runs it.
  std::function<void()> startHttp;
  if (outside) startHttp = [] { HttpGlobalInit(); };
  timeline_.After(delay, main, job, !outside, startHttp);
  // The whole job is queued again, not just its callback: a doubled fetch loads twice and records
  // two lines, while fetches_ rises by one.
  if (twice) timeline_.After(delay, main, job, !outside, startHttp);
}

void SimulatedAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus result;
  {
    std::lock_guard lock(mutex_);
    ++dependencyChecks_;
    // The status is fixed at the time of the call, so changing the script before the answer
    // arrives does not alter it.
    result = script_.dependency;
  }
  Answer([done, result] {
    if (done) done(result);
  });
}

void SimulatedAnalyticsService::SetCrashReportingFatal(bool fatal) {
  std::lock_guard lock(mutex_);
  crashFatal_ = fatal;
}

void SimulatedAnalyticsService::LogEvent(const std::string& name, const std::vector<ServiceParameter>& params) {
  ServiceRecorder::Line line;
  line["service"] = "analytics";
  line["type"] = "event";
  line["name"] = name;
  // Created as objects up front, so an event without parameters records empty objects.
  ServiceRecorder::Line values = ServiceRecorder::Line::object(), types = ServiceRecorder::Line::object();
  for (const auto& p : params) {
    // Keeps the value's own type: a parameter level of 3 is recorded as the number 3, with "int"
    // under types. If a name occurs twice, the last one wins in both.
    std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
    // Relies on the order of the variant's alternatives: index 0 is the integer, 1 the double, and
    // the remaining one the string.
    types[p.name] = p.value.index() == 0 ? "int" : (p.value.index() == 1 ? "double" : "string");
  }
  line["params"] = std::move(values);
  line["types"] = std::move(types);
  ServiceRecorder::Get().Record(std::move(line));
}

void SimulatedAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  ServiceRecorder::Line line;
  line["service"] = "analytics";
  line["type"] = "user_property";
  line["name"] = name;
  line["value"] = value;
  ServiceRecorder::Get().Record(std::move(line));
}

// The new map replaces the old one whole and is visible to GetValue at once; only the completion
// is delayed.
void SimulatedAnalyticsService::SetDefaults(std::map<std::string, std::string> defaults,
                                            std::function<void(ServiceTaskState)> done) {
  {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
  }
  Answer([done] {
    if (done) done(ServiceTaskState::RanToCompletion);
  });
}

// The cache lifetime is ignored, so each call fetches again. The job reads the script when it
// runs, so a SetServerValue made between the call and the answer still counts.
void SimulatedAnalyticsService::Fetch(double, std::function<void(ServiceTaskState)> done) {
  bool outside;
  {
    std::lock_guard lock(mutex_);
    ++fetches_;
    outside = !script_.EffectiveUrl().empty();
  }
  // A fetch from a URL waits on the outside world: the frames go on meanwhile.
  Answer([this, done] {
    SimulatedAnalyticsScript s;
    {
      std::lock_guard lock(mutex_);
      s = script_;
    }
    // A forced fault or cancellation ends here: the fetched values and the fetch information stay
    // as they were, and nothing is recorded.
    if (s.fetchTaskState && *s.fetchTaskState != ServiceTaskState::RanToCompletion) {
      if (done) done(*s.fetchTaskState);
      return;
    }
    std::map<std::string, std::string> values;
    LastFetchStatus status = LastFetchStatus::Success;
    std::string why;
    const std::string url = s.EffectiveUrl();
    if (url.empty()) {
      values = s.serverValues;
    } else {
      // Runs on a copy of the script with the mutex released, so GetValue and the other calls are
      // not held up by the download.
      UrlFetchResult r = FetchUrl(url, s.fetchTimeout);
      // Parsing with exceptions off turns broken JSON into a discarded value, which is not an
      // object and so takes the second failure branch.
      json doc = r.ok ? json::parse(r.body, nullptr, false) : json();
      if (!r.ok) {
        status = LastFetchStatus::Failure;
        why = r.error;
      } else if (!doc.is_object()) {
        status = LastFetchStatus::Failure;
        why = "the document is not a JSON object";
      } else {
        // A value sent as an object or a list is kept as its JSON text, the form a
        // console sends it in; only a null has nothing to keep.
        for (const auto& [k, v] : doc.items()) {
          if (v.is_null()) Log::Warning("SimulatedAnalyticsService: remote value '{}' is null; left out", k);
          else values[k] = ValueText(v);
        }
      }
      if (status != LastFetchStatus::Success)
        Log::Warning("SimulatedAnalyticsService: remote configuration from '{}' failed: {}", url, why);
    }
    // Applied after the load, so a script can report a failure although the values arrived;
    // fetched_ is then left as it was.
    if (s.fetchStatus) status = *s.fetchStatus;
    {
      std::lock_guard lock(mutex_);
      info_ = FetchInfo{status};
      // Replaces the earlier values instead of merging, so a key the server no longer sends
      // disappears at the next Activate. GetValue does not see the new values before that.
      if (status == LastFetchStatus::Success) fetched_ = values;
    }
    ServiceRecorder::Line line;
    line["service"] = "analytics";
    line["type"] = "remote_config_fetch";
    line["url"] = url;
    line["status"] = LastFetchStatusName(status);
    if (!why.empty()) line["error"] = why;
    line["keys"] = values.size();
    ServiceRecorder::Get().Record(std::move(line));
    // The task counts as completed even when the download failed; the caller learns of the failure
    // from Info().
    if (done) done(ServiceTaskState::RanToCompletion);
  }, outside);
}

// Copies what has been fetched by the time the answer runs, so it should be called from Fetch's
// completion: a download still under way is not included. Before the first successful fetch this
// leaves the active set empty.
void SimulatedAnalyticsService::Activate(std::function<void(ServiceTaskState)> done) {
  Answer([this, done] {
    {
      std::lock_guard lock(mutex_);
      active_ = fetched_;
    }
    if (done) done(ServiceTaskState::RanToCompletion);
  });
}

// In the normal mode this is also empty until a first fetch has stored its status.
std::optional<FetchInfo> SimulatedAnalyticsService::Info() const {
  std::lock_guard lock(mutex_);
  if (script_.info == SimulatedAnalyticsScript::InfoMode::Throws) throw std::runtime_error("fetch information unavailable");
  if (script_.info == SimulatedAnalyticsScript::InfoMode::Missing) return std::nullopt;
  return info_;
}

// Activated values win over defaults: with lives at 3 in the defaults and 5 activated, the result
// is 5. A key in neither map gives nullopt.
std::optional<std::string> SimulatedAnalyticsService::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

std::vector<std::string> SimulatedAnalyticsService::Keys() const {
  std::lock_guard lock(mutex_);
  // The set merges both maps, so a key present in both is listed once, and the result is sorted.
  std::set<std::string> keys;
  for (const auto& [k, v] : defaults_) keys.insert(k);
  for (const auto& [k, v] : active_) keys.insert(k);
  return {keys.begin(), keys.end()};
}

void SimulatedAnalyticsService::SetScript(SimulatedAnalyticsScript script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

// The value lives in the script, so a later SetScript replaces it too.
void SimulatedAnalyticsService::SetServerValue(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  script_.serverValues[key] = std::move(value);
}

int SimulatedAnalyticsService::DependencyChecks() const {
  std::lock_guard lock(mutex_);
  return dependencyChecks_;
}

int SimulatedAnalyticsService::Fetches() const {
  std::lock_guard lock(mutex_);
  return fetches_;
}

bool SimulatedAnalyticsService::CrashReportingFatal() const {
  std::lock_guard lock(mutex_);
  return crashFatal_;
}

// ---------------------------------------------------------------- attribution service

SimulatedAttributionService::SimulatedAttributionService(Script script) : script_(script) {}

void SimulatedAttributionService::SetIsDebug(bool debug) {
  std::lock_guard lock(mutex_);
  debug_ = debug;
}

void SimulatedAttributionService::Init(const std::string&, const std::string&, std::weak_ptr<AttributionListener> listener) {
  // The key and the app id are secrets of the build: never recorded.
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void SimulatedAttributionService::EnableTCFDataCollection(bool enable) {
  std::lock_guard lock(mutex_);
  tcf_ = enable;
}

// Copies the listener at the time of the call, so Init has to come first; without it the start is
// still counted and recorded, but no data is sent. Each call schedules its own conversion answer.
void SimulatedAttributionService::Start() {
  std::weak_ptr<AttributionListener> listener;
  Script s;
  {
    std::lock_guard lock(mutex_);
    ++starts_;
    listener = listener_;
    s = script_;
  }
  ServiceRecorder::Line line;
  line["service"] = "attribution";
  line["type"] = "start";
  ServiceRecorder::Get().Record(std::move(line));
  // Captures copies, not this, and runs on the worker thread, so the listener is called off the
  // main thread.
  timeline_.After(s.conversionDelay, false, [listener, s] {
    // Holding the shared pointer keeps the listener alive for the whole call; one that is already
    // gone is skipped.
    auto l = listener.lock();
    if (!l) return;
    if (s.conversionFails) l->onConversionDataFail("Simulated conversion failure");
    else l->onConversionDataSuccess(R"({"af_status":"Organic","is_first_launch":"true"})");
  });
}

void SimulatedAttributionService::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  ServiceRecorder::Line line;
  line["service"] = "attribution";
  line["type"] = "event";
  line["name"] = name;
  ServiceRecorder::Line params = ServiceRecorder::Line::object();
  for (const auto& [k, v] : values) params[k] = v;
  line["params"] = std::move(params);
  ServiceRecorder::Get().Record(std::move(line));
}

// The revenue and the network code stay numbers, while the additional entries go as texts under
// "params", apart from the fixed fields, so their names cannot overwrite those.
void SimulatedAttributionService::LogAdRevenue(const std::string& monetizationNetwork, int mediationNetworkCode,
                                               const std::string& currency, double revenue,
                                               const std::map<std::string, std::string>& additional) {
  ServiceRecorder::Line line;
  line["service"] = "attribution";
  line["type"] = "ad_revenue";
  line["monetization_network"] = monetizationNetwork;
  line["mediation_network"] = mediationNetworkCode;
  line["currency"] = currency;
  line["revenue"] = revenue;
  ServiceRecorder::Line params = ServiceRecorder::Line::object();
  for (const auto& [k, v] : additional) params[k] = v;
  line["params"] = std::move(params);
  ServiceRecorder::Get().Record(std::move(line));
}

// Kept in memory for ClientLog and not sent to the recorder.
void SimulatedAttributionService::Log(const std::string& tag, const std::string& text) {
  std::lock_guard lock(mutex_);
  log_.push_back(tag + ": " + text);
}

int SimulatedAttributionService::Starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// Returns a copy, so the caller can read it while other threads go on logging.
std::vector<std::string> SimulatedAttributionService::ClientLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

// ---------------------------------------------------------------- social service

SimulatedSocialService::SimulatedSocialService(Script script) : script_(script), initialized_(script.alreadyInitialized) {}

bool SimulatedSocialService::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void SimulatedSocialService::Init(std::function<void()> onComplete) {
  double delay;
  {
    std::lock_guard lock(mutex_);
    ++initCalls_;
    delay = script_.initDelay;
  }
  // Queued for the main thread, so onComplete runs inside a frame's Tick and not within Init, even
  // with a delay of 0.
  timeline_.After(delay, true, [this, onComplete] {
    {
      std::lock_guard lock(mutex_);
      // Also overwrites a state that was already true: when the script makes initialisation fail,
      // the client ends up uninitialized. The callback comes either way, so the caller has to ask
      // IsInitialized.
      initialized_ = script_.initSucceeds;
    }
    if (onComplete) onComplete();
  });
}

// Counts and records the activation whether or not Init has completed.
void SimulatedSocialService::ActivateApp() {
  {
    std::lock_guard lock(mutex_);
    ++activations_;
  }
  ServiceRecorder::Line line;
  line["service"] = "social";
  line["type"] = "activate_app";
  ServiceRecorder::Get().Record(std::move(line));
}

void SimulatedSocialService::SetAdvertiserIdCollection(bool enable) {
  std::lock_guard lock(mutex_);
  advertiserId_ = enable;
}

int SimulatedSocialService::Activations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

int SimulatedSocialService::InitCalls() const {
  std::lock_guard lock(mutex_);
  return initCalls_;
}

// ---------------------------------------------------------------- installed clients

namespace {
// The slots are read and written without a lock, so Get, Install and the reset belong on one
// thread.
struct Slots {
  std::shared_ptr<SimulatedAnalyticsService> defaultAnalytics;
  std::shared_ptr<AnalyticsClient> analytics;
  std::shared_ptr<RemoteConfigClient> remote;
  std::shared_ptr<AttributionClient> attribution;
  std::shared_ptr<SocialClient> social;
};
Slots& S() {
  static auto* s = new Slots();  // outlives static destructors
  return *s;
}
// One simulated service stands for both the analytics and the remote-config client.
std::shared_ptr<SimulatedAnalyticsService> DefaultAnalytics() {
  // Kept in a slot of its own, so both clients find the same instance whichever is asked for
  // first, and values fetched through one are not split from the other.
  if (!S().defaultAnalytics) S().defaultAnalytics = std::make_shared<SimulatedAnalyticsService>();
  return S().defaultAnalytics;
}
}  // namespace

// Creating the default also starts its timeline, which connects frame hooks, so the first Get
// belongs after World::Reset.
std::shared_ptr<AnalyticsClient> AnalyticsClient::Get() {
  if (!S().analytics) S().analytics = DefaultAnalytics();
  return S().analytics;
}
// Replaces the analytics slot only; the remote-config client stays as it is. Installing null
// empties the slot, and the next Get creates the default again.
void AnalyticsClient::Install(std::shared_ptr<AnalyticsClient> client) { S().analytics = std::move(client); }

std::shared_ptr<RemoteConfigClient> RemoteConfigClient::Get() {
  if (!S().remote) S().remote = DefaultAnalytics();
  return S().remote;
}
void RemoteConfigClient::Install(std::shared_ptr<RemoteConfigClient> client) { S().remote = std::move(client); }

std::shared_ptr<AttributionClient> AttributionClient::Get() {
  if (!S().attribution) S().attribution = std::make_shared<SimulatedAttributionService>();
  return S().attribution;
}
void AttributionClient::Install(std::shared_ptr<AttributionClient> client) { S().attribution = std::move(client); }

std::shared_ptr<SocialClient> SocialClient::Get() {
  if (!S().social) S().social = std::make_shared<SimulatedSocialService>();
  return S().social;
}
void SocialClient::Install(std::shared_ptr<SocialClient> client) { S().social = std::move(client); }

// Only the slots' references are dropped: a service lives on while a caller still holds it. The
// next Get of each client builds a new one with default settings.
void ResetServiceClients() { S() = Slots{}; }

// Both slots share the one instance, which replaces whatever was installed; pointers obtained from
// an earlier Get still refer to the old service.
void InstallSimulatedAnalytics(SimulatedAnalyticsScript script) {
  auto service = std::make_shared<SimulatedAnalyticsService>(std::move(script));
  S().analytics = service;
  S().remote = service;
}

}  // namespace engine
