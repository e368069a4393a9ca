#include "sdk/analytics/AnalyticsManager.h"

#include "sdk/analytics/TavrikLogger.h"

namespace {
std::vector<AnalyticsManager::Logged>& Events() {
  static std::vector<AnalyticsManager::Logged> events;
  return events;
}
}  // namespace

void AnalyticsManager::LogEvent(const std::string& eventName, const Params& paramValues, bool isLogAll,
                                std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer) {
  Logged e{eventName, paramValues, isLogFirebase.value_or(isLogAll), isLogAppsflyer.value_or(isLogAll)};
  std::string line = "AnalyticsManager:LogEvent: " + eventName;
  for (const auto& [k, v] : paramValues) line += " " + k + "=" + v;
  TavrikLogger::Log(line);
  Events().push_back(std::move(e));
}

const std::vector<AnalyticsManager::Logged>& AnalyticsManager::logged() { return Events(); }
void AnalyticsManager::ClearLogged() { Events().clear(); }
