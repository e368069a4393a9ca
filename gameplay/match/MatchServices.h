#pragma once
// What the match asks of the services layer that has no home of its own yet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics/TrackingData.h"

// The ads facade's interstitial: the callback runs whatever the ad's outcome.
class MatchAds {
 public:
  static void ShowInterstitial(const std::string& placement, std::function<void()> callback);
  // The placements asked for, newest last; only checks read it.
  static inline std::vector<std::string> requested;
};

// Tells the analytics vocabulary which match is in play (the controller's mode and the
// level counter its events report).
std::shared_ptr<const TrackingData::Game> MatchTrackingGame();
