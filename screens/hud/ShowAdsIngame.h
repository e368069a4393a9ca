#pragma once
#include "engine/core/object.h"

// On the in-match screen: puts the game's time scale back to 1 once a minute of
// game time, in case something left it slowed or paused around an ad.
class ShowAdsIngame : public engine::Component {
 public:
  static constexpr float kPeriod = 60;
  float timeShowAds = kPeriod;

  void Update() override;
  void DelayShowAds();
};
