#pragma once

// The ad layer's analytics: one event per load and show stage of each format, the
// counters of full-screen ads shown (stored and mirrored as user properties) and one
// revenue record per paid impression.
class AdsManagerTrackingEvent {
 public:
  // Subscribes the handlers of each format whose switch is on (native: revenue only).
  static void Initialize(bool isBannerActive, bool isIntersActive, bool isRewardActive, bool isOpenAdActive,
                         bool isNativeActive);
  // Drops every subscription (the ads facade calls it when it goes).
  static void Shutdown();
  // Load time in whole seconds: 0 or less gives 0, up to 1 gives 1, above 1 truncated.
  static int RoundTime(float seconds);
};
