#include "sdk/ads/AdsManagerTrackingEvent.h"

void AdsManagerTrackingEvent::Initialize(bool, bool, bool, bool, bool) {}

int AdsManagerTrackingEvent::RoundTime(float seconds) {
  if (seconds <= 0) return 0;
  if (seconds <= 1) return 1;
  return static_cast<int>(seconds);
}
