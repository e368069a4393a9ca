#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "sdk/config/RemoteConfigDefaultSettings.h"

// Typed remote values with fall-backs. Until the remote-configuration service is
// connected, a read answers the stored copy of the last fetched value ("tv_rc_" + key),
// else the caller's default, else the declared default (strings: the declared default
// wins over the caller's), else 0 / false / "".
class RemoteConfigManager : public engine::MonoSingleton<RemoteConfigManager> {
 public:
  // Set in the editor; loaded from "sdk/remote_config_defaults" when empty at wake.
  std::shared_ptr<RemoteConfigDefaultSettings> defaultValues;

  void Awake() override;

  // No service to fetch from yet: the attempt ends on the main thread in a later frame,
  // as a successful fetch with nothing new.
  void Initialize(std::function<void()> onInitialized = nullptr);

  static std::optional<bool> IsInitialized() { return isInitialized_; }
  static engine::Event<>& OnInitialized() { return onInitialized_; }

  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int64_t GetLong(const std::string& key, std::optional<int64_t> defaultValue = std::nullopt);
  static double GetDouble(const std::string& key, std::optional<double> defaultValue = std::nullopt);
  static bool GetBoolean(const std::string& key, std::optional<bool> defaultValue = std::nullopt);

 private:
  using Value = std::variant<std::string, int64_t, double, bool>;
  static const Value* Declared(const std::string& key);
  static std::optional<std::string> Stored(const std::string& key);

  std::map<std::string, Value> valDefaults;
  // The callbacks given to Initialize: they go with this manager.
  std::vector<engine::Connection> initCallers_;
  static inline std::optional<bool> isInitialized_;
  static inline engine::Event<> onInitialized_;
};
