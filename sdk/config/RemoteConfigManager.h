#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "sdk/config/RemoteConfigDefaultSettings.h"

namespace engine {
class RemoteConfigClient;
}
class FirebaseManager;

// Typed remote values with fall-backs. It fetches once, after the analytics back-end
// has answered, stores a copy of every value ("tv_rc_" + key) and answers each read
// with the live value, else the stored copy, else a default (typed reads: the caller's,
// then the declared one; strings: the declared one wins over the caller's).
class RemoteConfigManager : public engine::MonoSingleton<RemoteConfigManager> {
 public:
  // Set in the editor; found on the same object (or in the scene) when left empty.
  engine::Ref<FirebaseManager> firebaseManager;
  // Set in the editor; loaded from "sdk/remote_config_defaults" when empty at wake.
  std::shared_ptr<RemoteConfigDefaultSettings> defaultValues;

  void Awake() override;
  // The live values go with the manager: once it is gone, reads fall back.
  void OnDestroy() override;

  // Logs "RemoteConfig: Initializing" and fetches once the analytics back-end answers.
  void Initialize(std::function<void()> onInitialized = nullptr);

  // Empty until a fetch attempt has ended.
  static std::optional<bool> IsInitialized();
  // Raised on the main thread after every fetch attempt; never cleared.
  static engine::Event<>& OnInitialized() { return onInitialized_; }

  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int64_t GetLong(const std::string& key, std::optional<int64_t> defaultValue = std::nullopt);
  static double GetDouble(const std::string& key, std::optional<double> defaultValue = std::nullopt);
  static bool GetBoolean(const std::string& key, std::optional<bool> defaultValue = std::nullopt);

 private:
  using Value = std::variant<std::string, int64_t, double, bool>;
  static const Value* Declared(const std::string& key);
  static std::optional<std::string> Stored(const std::string& key);
  // The client's text for a key, once a fetch has succeeded.
  static std::optional<std::string> Live(const std::string& key);
  static std::shared_ptr<engine::RemoteConfigClient> Client();
  static void SetState(std::optional<bool> v);
  void StartFetch();
  static void Finish(engine::Ref<RemoteConfigManager> self, std::shared_ptr<engine::RemoteConfigClient> client);

  std::map<std::string, Value> valDefaults;
  // The callbacks given to Initialize, and the wait for the back-end: they go with
  // this manager.
  std::vector<engine::Connection> initCallers_;
  engine::Connection backendReady_;
  bool fetching_ = false;
  // Written by the fetch's continuations on the service's thread, read on the main thread.
  static inline std::atomic<int> isInitialized_{-1};
  static inline std::mutex clientMutex_;
  static inline std::shared_ptr<engine::RemoteConfigClient> remoteConfig_;
  static inline engine::Event<> onInitialized_;
};
