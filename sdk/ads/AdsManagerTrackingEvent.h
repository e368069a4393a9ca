#pragma once

// The ad layer's analytics. Not connected yet: switching it on logs nothing.
class AdsManagerTrackingEvent {
 public:
  static void Initialize(bool isBannerActive, bool isIntersActive, bool isRewardActive, bool isOpenAdActive,
                         bool isNativeActive);
  // Load time in whole seconds: 0 or less gives 0, up to 1 gives 1, above 1 truncated.
  static int RoundTime(float seconds);
};
