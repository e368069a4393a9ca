#include "sdk/analytics/AnalyticsManager.h"

#include <algorithm>

#include "sdk/analytics/TavrikLogger.h"

void AnalyticsManager::LogEvent(const std::string& eventName, const Params& paramValues, bool isLogAll,
                                std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer) {
  Logged e{eventName, paramValues, isLogFirebase.value_or(isLogAll), isLogAppsflyer.value_or(isLogAll), false};
  e.toAttribution = e.toAppsflyer;
  std::string line = "AnalyticsManager:LogEvent: " + eventName;
  for (const auto& [k, v] : paramValues) line += " " + k + "=" + v;
  TavrikLogger::Log(line);
  recorded.push_back(std::move(e));
}

int AnalyticsManager::Count(const std::string& eventName) {
  return static_cast<int>(
      std::count_if(recorded.begin(), recorded.end(), [&](const Logged& r) { return r.name == eventName; }));
}
