#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// The one entry for analytics events. The back-ends are not connected yet: an event is
// logged as a line and kept in a list that tests read.
class AnalyticsManager {
 public:
  using Params = std::map<std::string, std::string>;
  struct Logged {
    std::string name;
    Params params;
    bool toFirebase = false;
    bool toAppsflyer = false;
    bool toAttribution = false;
  };
  using Recorded = Logged;

  // The analytics service gets it when isLogFirebase is true, or unset with isLogAll;
  // the attribution service likewise with isLogAppsflyer.
  static void LogEvent(const std::string& eventName, const Params& paramValues = {}, bool isLogAll = false,
                       std::optional<bool> isLogFirebase = std::nullopt,
                       std::optional<bool> isLogAppsflyer = std::nullopt);

  static inline std::vector<Logged> recorded;
  static const std::vector<Logged>& logged() { return recorded; }
  static void ClearLogged() { recorded.clear(); }
  // How many events of that name were sent so far.
  static int Count(const std::string& eventName);
};
