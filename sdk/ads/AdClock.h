#pragma once
#include "engine/core/time.h"
#include "sdk/config/DataSdkManager.h"

// The ad layer's one clock: real seconds since start-up, so that timeouts and expiry run
// on while the game's time is scaled or paused.
namespace ad_clock {
// A request time that was never set.
inline constexpr float kUnset = DataSdkManager::MinRealtimeFromStart;
inline float Now() { return engine::Time::realtimeSinceStartup(); }
}  // namespace ad_clock
