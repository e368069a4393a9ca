#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

enum class RemoteParamType : int32_t { String = 0, Long = 1, Double = 2, Boolean = 3 };

// One declared remote-configuration default, the value written as text.
struct RemoteParam {
  std::string key;
  RemoteParamType type = RemoteParamType::String;
  std::string value;
};

// The declared defaults of the remote configuration (a designer data asset).
struct RemoteConfigDefaultSettings {
  std::vector<RemoteParam> remoteDefaults;

  // Rows that are not records of key, type and value are logged and skipped.
  static RemoteConfigDefaultSettings FromJson(const nlohmann::json& j, const std::string& file);
  static RemoteConfigDefaultSettings Load(const std::string& resourceName);
};
