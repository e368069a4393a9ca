#pragma once
// The analytics facade in its smallest form: every event is written to the log and
// kept in order, so the game's screens can log and their checks can read what was
// sent. The SDK's analytics work replaces it with the real facade and back-ends.
#include <map>
#include <string>
#include <vector>

class AnalyticsManager {
 public:
  struct Recorded {
    std::string name;
    std::map<std::string, std::string> params;
    bool toAttribution = false;
  };

  // To the analytics back-end and, with isLogAppsflyer, to the attribution one too.
  static void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters = {},
                       bool isLogAppsflyer = false);

  static inline std::vector<Recorded> recorded;
  // How many events of that name were sent so far.
  static int Count(const std::string& eventName);
};
