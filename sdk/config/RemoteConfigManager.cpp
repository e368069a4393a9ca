#include "sdk/config/RemoteConfigManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/analytics_clients.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/Keys.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/config/NumberUtils.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Declared long defaults: an optional sign and white space around.
std::optional<int64_t> ParseDeclaredLong(const std::string& text) {
  std::string t = Trim(text);
  // from_chars accepts a minus but not a plus, so a leading plus is removed first. The end check
  // below refuses trailing text such as "12abc".
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string DoubleText(double d) { return NumberUtils::ConvertNumberToString(d); }

const char* kFailed = "RemoteConfig: Initialization failed. Reason: ";

// A client that completes a task twice is heard once.
template <typename F>
auto Once(F f) {
  // The flag sits behind a shared pointer so that copies of the callable share it, and the atomic
  // exchange lets a single call through even when two threads arrive together.
  return [f = std::move(f), done = std::make_shared<std::atomic<bool>>(false)](auto... args) {
    if (!done->exchange(true)) f(args...);
  };
}

}  // namespace

std::optional<bool> RemoteConfigManager::IsInitialized() {
  int v = isInitialized_.load(std::memory_order_acquire);
  if (v < 0) return std::nullopt;
  return v == 1;
}

void RemoteConfigManager::SetState(std::optional<bool> v) {
  // Three states are packed into one atomic int: -1 for no result yet, 0 for failed, 1 for
  // succeeded. The release store pairs with the acquire load in IsInitialized.
  isInitialized_.store(v ? (*v ? 1 : 0) : -1, std::memory_order_release);
}

std::shared_ptr<engine::RemoteConfigClient> RemoteConfigManager::Client() {
  // The caller gets its own shared pointer, so the client stays alive during a read even if the
  // member is reset meanwhile.
  std::lock_guard lock(clientMutex_);
  return remoteConfig_;
}

void RemoteConfigManager::Awake() {
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  // The state, the client and the event are static and outlive an instance, so a newly woken
  // manager resets them before use.
  SetState(std::nullopt);
  {
    std::lock_guard lock(clientMutex_);
    remoteConfig_.reset();
  }
  onInitialized_.Clear();
  if (!firebaseManager) firebaseManager = GetComponent<FirebaseManager>();
  if (!firebaseManager) firebaseManager = engine::FindObjectOfType<FirebaseManager>(true);
  if (!defaultValues)
    defaultValues = std::make_shared<RemoteConfigDefaultSettings>(
        RemoteConfigDefaultSettings::Load("sdk/remote_config_defaults"));
  valDefaults.clear();
  // A Long, Double or Boolean row whose text does not parse is left out of the map, so reads treat
  // its key as undeclared. When a key is repeated, the later usable row wins.
  for (const RemoteParam& row : defaultValues->remoteDefaults) {
    switch (row.type) {
      case RemoteParamType::String: valDefaults[row.key] = row.value; break;
      case RemoteParamType::Long:
        if (auto v = ParseDeclaredLong(row.value)) valDefaults[row.key] = *v;
        break;
      case RemoteParamType::Double: {
        double nan = std::numeric_limits<double>::quiet_NaN();
        double v = NumberUtils::ConvertStringToDouble(row.value, nan);
        if (!std::isnan(v)) valDefaults[row.key] = v;
        break;
      }
      case RemoteParamType::Boolean: {
        std::string t = Trim(row.value);
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (t == "true" || t == "false") valDefaults[row.key] = t == "true";
        break;
      }
    }
  }
}

void RemoteConfigManager::OnDestroy() {
  if (!IsInstance()) return;
  SetState(std::nullopt);
  std::lock_guard lock(clientMutex_);
  remoteConfig_.reset();
}

void RemoteConfigManager::Initialize(std::function<void()> onInitialized) {
  TavrikLogger::Log("RemoteConfig: Initializing");
  // Connected before the check below, because a caller who joins a fetch under way returns there.
  if (onInitialized) initCallers_.push_back(onInitialized_.Connect(std::move(onInitialized)));
  if (fetching_) return;  // the fetch under way answers this caller too
  fetching_ = true;
  // An empty state means the back-end has not answered, so the fetch waits for its event. Once it
  // has answered, StartFetch runs at once and sorts out success from failure.
  if (firebaseManager && !firebaseManager->IsInitialized().has_value()) {
    engine::Ref<RemoteConfigManager> self(this);
    backendReady_ = firebaseManager->OnInitialized.Connect([self] {
      if (self) self->StartFetch();
    });
    return;
  }
  StartFetch();
}

void RemoteConfigManager::StartFetch() {
  engine::Ref<RemoteConfigManager> self(this);
  // Comparing the optional with true refuses an empty state as well as false.
  if (!firebaseManager || firebaseManager->IsInitialized() != true) {
    TavrikLogger::LogError(std::string(kFailed) + "Unable to initialize Firebase");
    SetState(false);
    // Finish is queued rather than called, so whoever called Initialize is not answered from
    // inside that call. The null client makes Finish skip the copying.
    MainThreadExecutor::Execute([self] { Finish(self, nullptr); });
    return;
  }
  auto client = engine::RemoteConfigClient::Get();
  {
    std::lock_guard lock(clientMutex_);
    remoteConfig_ = client;
  }
  // The client takes its defaults as text. Booleans are written in lower case here, whereas
  // GetString spells a declared one "True" or "False".
  std::map<std::string, std::string> defaults;
  for (const auto& [key, value] : valDefaults) {
    if (auto* s = std::get_if<std::string>(&value)) defaults[key] = *s;
    else if (auto* l = std::get_if<int64_t>(&value)) defaults[key] = std::to_string(*l);
    else if (auto* b = std::get_if<bool>(&value)) defaults[key] = *b ? "true" : "false";
    else defaults[key] = DoubleText(std::get<double>(value));
  }
  // Each step runs on the service's thread and touches only the state and the client;
  // the end is posted to the main thread.
  auto fail = [self, client](const std::string& reason) {
    TavrikLogger::LogError(kFailed + reason);
    // Set before Finish is posted, because Finish reads the state to tell success from failure.
    SetState(false);
    MainThreadExecutor::Execute([self, client] { Finish(self, client); });
  };
  // Each step starts from the completion of the one before. The fetch result alone decides between
  // failure and success; the task states of the first and last steps are not examined.
  client->SetDefaults(std::move(defaults), Once([self, client, fail](engine::ServiceTaskState) {
    client->Fetch(0, Once([self, client, fail](engine::ServiceTaskState state) {
      if (state != engine::ServiceTaskState::RanToCompletion) {
        fail(std::string("FetchAsync incomplete: Status '") + engine::ServiceTaskStateName(state) + "'");
        return;
      }
      // A completed task is not enough: the client's own record of the last fetch must report
      // success too. The reason stays empty when it does.
      std::string reason;
      try {
        auto info = client->Info();
        if (!info) reason = "ConfigInfo is null";
        else if (info->lastFetchStatus != engine::LastFetchStatus::Success)
          reason = engine::LastFetchStatusName(info->lastFetchStatus);
      } catch (const std::exception&) {
        reason = "ConfigInfo is null";
      }
      if (!reason.empty()) {
        fail("Fetch " + reason);
        return;
      }
      client->Activate(Once([self, client](engine::ServiceTaskState) {
        // The state turns true only once activation has answered, so during a first fetch Live
        // gives nothing and reads use the fall-backs.
        SetState(true);
        MainThreadExecutor::Execute([self, client] { Finish(self, client); });
      }));
    }));
  }));
}

void RemoteConfigManager::Finish(engine::Ref<RemoteConfigManager> self, std::shared_ptr<engine::RemoteConfigClient> client) {
  if (!self) return;
  // Cleared before the event is raised, so that a listener may call Initialize again and start a
  // new fetch.
  self->fetching_ = false;
  const bool ok = IsInitialized() == true;
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrikLogger::Log(std::string("RemoteConfig: Initialization ") + (ok ? "succeeded" : "failed"));
  // Listeners run before the copies are written; after a success their reads find the new values
  // through Live.
  onInitialized_.Raise();
  if (!ok || !client) return;
  for (const std::string& key : client->Keys())
    if (auto v = client->GetValue(key)) engine::PlayerPrefs::SetString(Keys::Prefs::ConvertKeyRemote(key), *v);
}

// ---------------------------------------------------------------- reads

const RemoteConfigManager::Value* RemoteConfigManager::Declared(const std::string& key) {
  // The result points into the manager's own map and is null without a manager or a declared row.
  // Use it at once, since Awake clears that map.
  auto* self = Instance();
  if (!self) return nullptr;
  auto it = self->valDefaults.find(key);
  return it == self->valDefaults.end() ? nullptr : &it->second;
}

std::optional<std::string> RemoteConfigManager::Stored(const std::string& key) {
  std::string k = Keys::Prefs::ConvertKeyRemote(key);
  // HasKey separates a stored empty text from no copy at all.
  if (!engine::PlayerPrefs::HasKey(k)) return std::nullopt;
  return engine::PlayerPrefs::GetString(k);
}

std::optional<std::string> RemoteConfigManager::Live(const std::string& key) {
  if (IsInitialized() != true) return std::nullopt;
  auto client = Client();
  if (!client) return std::nullopt;
  return client->GetValue(key);
}

int64_t RemoteConfigManager::GetLong(const std::string& key, std::optional<int64_t> defaultValue) {
  int64_t def = 0;
  // A declared value counts only when its type matches exactly: a key declared as Double leaves 0
  // here, with no conversion.
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<int64_t>(*d)) def = std::get<int64_t>(*d);
  // An empty live text falls through to the stored copy, but an unreadable one does not: live
  // "abc" gives the default even if "5" is stored.
  if (auto live = Live(key); live && !live->empty()) return NumberUtils::ConvertStringToLong(*live, def);
  if (auto s = Stored(key)) return NumberUtils::ConvertStringToLong(*s, def);
  return def;
}

double RemoteConfigManager::GetDouble(const std::string& key, std::optional<double> defaultValue) {
  double def = 0;
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<double>(*d)) def = std::get<double>(*d);
  if (auto live = Live(key); live && !live->empty()) return NumberUtils::ConvertStringToDouble(*live, def);
  if (auto s = Stored(key)) return NumberUtils::ConvertStringToDouble(*s, def);
  return def;
}

bool RemoteConfigManager::GetBoolean(const std::string& key, std::optional<bool> defaultValue) {
  bool def = false;
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<bool>(*d)) def = std::get<bool>(*d);
  if (auto live = Live(key); live && !live->empty()) return NumberUtils::ConvertStringToBool(*live, def);
  // An empty live text is passed over above, yet an empty stored one reads as false here, even
  // when the default is true.
  if (auto s = Stored(key)) return NumberUtils::ConvertStringToBool(*s, def);
  return def;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
  // Unlike the typed reads, an empty live text is returned as it is. Below, a declared value of
  // another type is turned into text: a declared Long 5 gives "5".
  if (auto live = Live(key)) return *live;
  std::string def = defaultValue;
  if (auto* d = Declared(key)) {
    if (auto* s = std::get_if<std::string>(d)) def = *s;
    else if (auto* l = std::get_if<int64_t>(d)) def = std::to_string(*l);
    else if (auto* b = std::get_if<bool>(d)) def = *b ? "True" : "False";
    else def = DoubleText(std::get<double>(*d));
  }
  if (auto s = Stored(key)) return *s;
  return def;
}
