#include "sdk/analytics/AnalyticsManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"

void AnalyticsManager::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters,
                                bool isLogAppsflyer) {
  std::string text = eventName;
  for (const auto& [k, v] : parameters) text += fmt::format(" {}={}", k, v);
  engine::Log::Info("analytics: {}", text);
  recorded.push_back({eventName, parameters, isLogAppsflyer});
}

int AnalyticsManager::Count(const std::string& eventName) {
  return static_cast<int>(
      std::count_if(recorded.begin(), recorded.end(), [&](const Recorded& r) { return r.name == eventName; }));
}
