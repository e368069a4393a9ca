/*
 * Checks the analytics client's dependencies, holds events until the check succeeds, then sends
 * them with parameters converted to the client's types. The client may answer on another thread,
 * so the answer is posted to the main thread, which stores the client, publishes the state, raises
 * the callbacks and flushes the queue. The atomic state guards the client pointer: LogEvent and
 * SetUserProperty use the pointer only after reading the state as ready.
 */
#include "sdk/analytics/FirebaseManager.h"

#include "engine/services/analytics_clients.h"
#include "sdk/analytics/EventUtils.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/MainThreadExecutor.h"

namespace {
bool Debug() { return DataSdkManager::Analytics::IsDebugLogEnabled(); }

// Whether a byte begins a character (UTF-8 continuation bytes do not).
bool Starts(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
size_t Characters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += Starts(c);
  return n;
}
}  // namespace

// The acquire load pairs with the release store in Initialize: a thread that reads 1 here also
// sees the client pointer written before it.
std::optional<bool> FirebaseManager::IsInitialized() const {
  int v = isInitialized_.load(std::memory_order_acquire);
  if (v < 0) return std::nullopt;
  return v == 1;
}

void FirebaseManager::Awake() {
  Component::Awake();
  _queuedEvents.clear();
}

// A call finds one of three cases: ready, where it is answered again through Complete; check
// running, where its callback just joins the others; or neither, where a check starts. A failed
// check falls in the last case, so calling again retries it.
void FirebaseManager::Initialize(std::function<void()> onInitialized) {
  if (onInitialized) initCallers_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  if (IsInitialized() == true) {
    if (Debug()) TavrikLogger::LogWarning("FirebaseManager: Firebase was previously initialized");
    Complete(true);
    return;
  }
  if (checking_) return;  // the running check answers this caller too
  checking_ = true;
  if (Debug()) TavrikLogger::Log("FirebaseManager: Initializing");
  auto client = engine::AnalyticsClient::Get();
  engine::Ref<FirebaseManager> self(this);
  // Shared, because the callback outlives this call and its copies must see the same flag. The
  // exchange sets it and tells whether it was already set in one atomic step.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  client->CheckAndFixDependencies([self, client, answered](engine::DependencyStatus status) {
    if (answered->exchange(true)) return;  // a client that answers twice is heard once
    const bool ok = status == engine::DependencyStatus::Available;
    if (!ok)
      TavrikLogger::LogError(std::string("FirebaseManager: Could not resolve all Firebase dependencies: ") +
                             engine::DependencyStatusName(status));
    if (Debug()) TavrikLogger::Log(std::string("FirebaseManager: Initialization ") + (ok ? "succeeded" : "failed"));
    // The state flips on the main thread, just before the queue is flushed, so no event
    // logged meanwhile can overtake the queued ones.
    MainThreadExecutor::Execute([self, client, ok] {
      // The component may have been destroyed while the answer was on its way.
      if (!self) return;
      self->checking_ = false;
      if (ok) {
        // Has to be stored before the state turns to 1, since LogEvent then uses the pointer
        // without testing it.
        self->app = client;
        client->SetCrashReportingFatal(true);
      }
      self->isInitialized_.store(ok ? 1 : 0, std::memory_order_release);
      self->OnInitialized.Raise();
      self->OnInitialized.Clear();
      // Runs after a failure too. LogEvent then puts each event back in the queue, in the same
      // order, so they are kept for a later attempt.
      self->Flush();
    });
  });
}

// Answers an Initialize call that comes when the client is already up. It posts to the main thread
// so that callbacks run there, as they do after a first check.
void FirebaseManager::Complete(bool succeeded) {
  if (Debug()) TavrikLogger::Log(std::string("FirebaseManager: Initialization ") + (succeeded ? "succeeded" : "failed"));
  engine::Ref<FirebaseManager> self(this);
  MainThreadExecutor::Execute([self] {
    if (!self) return;
    self->OnInitialized.Raise();
    self->OnInitialized.Clear();
    self->Flush();
  });
}

void FirebaseManager::Flush() {
  std::vector<QueuedEvent> copy = _queuedEvents.TakeAll();
  // A queued event carries no number flag, so held events go out with their numbers as text.
  for (const auto& e : copy) LogEvent(e.EventName, e.Params, false);
}

// Lengths are counted in characters, not bytes. A text of 66 letters is cut to 64; one of 70
// characters with 10 outer spaces is stripped to 60 and returned whole.
std::string FirebaseManager::TrimParamValue(const std::string& text) {
  // A text within the limit is returned untouched, outer spaces included.
  if (text.empty() || Characters(text) <= static_cast<size_t>(LimitLengthParamValue)) return text;
  size_t a = 0, b = text.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (a < b && space(text[a])) ++a;
  while (b > a && space(text[b - 1])) --b;
  std::string t = text.substr(a, b - a);
  size_t chars = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // The counter moves only on a byte that begins a character. It reads 64 at the start of the
    // 65th, so the cut falls between characters and does not split a multi-byte one.
    if (Starts(t[i]) && chars++ == static_cast<size_t>(LimitLengthParamValue - 1)) return t.substr(0, i);
  }
  return t;
}

void FirebaseManager::LogEvent(const std::string& eventName, const std::optional<EventParams>& paramValues,
                               bool isParamHasNumber) {
  if (IsInitialized() != true) {
    if (Debug())
      TavrikLogger::Log("FirebaseManager:LogEvent: Event is queued: " + EventUtils::ConvertEventToString(eventName, paramValues));
    if (!_queuedEvents.Push({eventName, paramValues}, LimitQueuedEvents))
      TavrikLogger::LogWarning("FirebaseManager:LogEvent: QueuedEvents has reached the limit of " + std::to_string(LimitQueuedEvents));
    return;
  }
  if (Debug()) TavrikLogger::Log("FirebaseManager:LogEvent: " + EventUtils::ConvertEventToString(eventName, paramValues));
  std::vector<engine::ServiceParameter> list;
  if (paramValues) {
    for (const auto& [name, value] : *paramValues) {
      // A missing value is left out altogether, while the attribution back-end sends it as empty
      // text.
      if (std::holds_alternative<std::monostate>(value)) continue;
      // Numbers keep their type only when the caller asks for it; otherwise they become text and
      // pass through the same length limit.
      if (isParamHasNumber && std::holds_alternative<int64_t>(value)) list.push_back({name, std::get<int64_t>(value)});
      else if (isParamHasNumber && std::holds_alternative<double>(value)) list.push_back({name, std::get<double>(value)});
      else list.push_back({name, TrimParamValue(ParamText(value))});
    }
  }
  app->LogEvent(eventName, list);
}

void FirebaseManager::LogEvent(const std::string& eventName, const std::string& paramName, const ParamValue& paramValue,
                               bool) {
  LogEvent(eventName, EventParams{{paramName, paramValue}}, false);
}

void FirebaseManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                                   const std::string& adSource, const std::string& adUnit, const std::string& adFormat) {
  // The flag at the end lets the revenue go out as a floating number when the event is sent
  // directly; the other parameters are text.
  LogEvent("ad_impression",
           EventParams{{"ad_platform", std::string(EnumName(adPlatform))},
                       {"ad_source", adSource},
                       {"ad_unit_name", adUnit},
                       {"ad_format", adFormat},
                       {"currency", currency},
                       {"value", revenue}},
           true);
}

void FirebaseManager::SetUserProperty(const std::string& name, const std::string& value) {
  const std::string text = "{" + name + ":" + value + "}";
  // Properties are not queued as events are: one set before the client is ready is reported as an
  // error and dropped.
  if (IsInitialized() != true) {
    TavrikLogger::LogError("FirebaseManager:SetProperty: " + text + " was failed:  Firebase is not Initialized");
    return;
  }
  if (Debug()) TavrikLogger::Log("FirebaseManager:SetProperty: " + text);
  app->SetUserProperty(name, value);
}
