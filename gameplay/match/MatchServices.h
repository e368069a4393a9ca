#pragma once
// What the match asks of the services layer (analytics, ads, missions), in the
// smallest form that lets a headless match run: the SDK and meta work replace each
// call with the real one of the same name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/data/GameEnum.h"

struct LoggedEvent {
  std::string name;
  std::map<std::string, std::string> params;
};

// The game's analytics vocabulary and its play-time clock.
class MatchTracking {
 public:
  static std::string FormatLevel(int level);
  static Level_type GetLevelType(GameEnum::GameMode mode);
  static void ResetTracking();
  static int TimePlay();
  static std::string ModeName(GameEnum::GameMode mode);
  // Events sent to both back-ends, newest last.
  static void LogEvent(const std::string& name, const std::map<std::string, std::string>& params);
  static inline std::vector<LoggedEvent> logged;
};

// The ads facade's interstitial: the callback runs whatever the ad's outcome.
class MatchAds {
 public:
  static void ShowInterstitial(const std::string& placement, std::function<void()> callback);
  static inline std::vector<std::string> requested;
};

