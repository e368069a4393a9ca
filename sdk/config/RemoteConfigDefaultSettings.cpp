#include "sdk/config/RemoteConfigDefaultSettings.h"

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "sdk/analytics/TavrikLogger.h"

namespace {
// Accepts the type as its number or its exact, case-sensitive name. The index into kNames is cast
// to the enumeration, so the names must stay in the order of its values.
bool ParseType(const nlohmann::json& v, RemoteParamType& out) {
  static const char* kNames[] = {"String", "Long", "Double", "Boolean"};
  if (v.is_number_integer()) {
    int i = v.get<int>();
    if (i < 0 || i > 3) return false;
    out = static_cast<RemoteParamType>(i);
    return true;
  }
  if (!v.is_string()) return false;
  for (int i = 0; i < 4; ++i) {
    if (v.get<std::string>() == kNames[i]) {
      out = static_cast<RemoteParamType>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

RemoteConfigDefaultSettings RemoteConfigDefaultSettings::FromJson(const nlohmann::json& j, const std::string& file) {
  RemoteConfigDefaultSettings s;
  if (!j.is_object() || !j.contains("remoteDefaults") || !j["remoteDefaults"].is_array()) {
    TavrikLogger::LogError(file + ": expected an object with a list 'remoteDefaults'; no declared defaults");
    return s;
  }
  const auto& rows = j["remoteDefaults"];
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    RemoteParam p;
    // The order of the tests matters: a const JSON object may be indexed only with a key that
    // exists, so contains comes before each lookup.
    bool ok = row.is_object() && row.contains("key") && row["key"].is_string() && row.contains("type") &&
              ParseType(row["type"], p.type) && row.contains("value") && row["value"].is_string();
    if (!ok) {
      TavrikLogger::LogError(file + ": remoteDefaults[" + std::to_string(i) +
                             "] should hold a text key, a type (String, Long, Double, Boolean) and a text value; it is skipped");
      continue;
    }
    p.key = row["key"].get<std::string>();
    p.value = row["value"].get<std::string>();
    s.remoteDefaults.push_back(std::move(p));
  }
  return s;
}

RemoteConfigDefaultSettings RemoteConfigDefaultSettings::Load(const std::string& resourceName) {
  auto j = engine::Resources::LoadJson(resourceName);
  if (!j) {
    TavrikLogger::LogError("RemoteConfigDefaultSettings:Load: '" + resourceName +
                           "' is missing or not valid JSON; no declared defaults");
    return {};
  }
  return FromJson(*j, resourceName);
}
