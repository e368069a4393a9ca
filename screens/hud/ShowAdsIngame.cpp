#include "screens/hud/ShowAdsIngame.h"

#include "engine/core/time.h"

void ShowAdsIngame::Update() {
  // Scaled time: the countdown stands still while the game is paused.
  timeShowAds -= engine::Time::deltaTime();
  if (timeShowAds < 0) {
    timeShowAds = kPeriod;
    engine::Time::setTimeScale(1);
  }
}

void ShowAdsIngame::DelayShowAds() { engine::Time::setTimeScale(1); }
