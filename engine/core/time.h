#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

namespace engine {

// Where time comes from. Tests and simulations use ManualClock and step frames with a
// fixed delta; the desktop runner uses SystemClock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double Now() const = 0;
  // Wall clock, seconds since the Unix epoch (UTC).
  virtual double UnixSeconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  double Now() const override;
  double UnixSeconds() const override;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double unixStart = 1767225600.0 /* 2026-01-01 UTC */) : unix_(unixStart) {}
  double Now() const override { return now_; }
  double UnixSeconds() const override { return unix_ + now_; }
  void Advance(double seconds) { now_ += seconds; }
  // Moves the wall clock alone (a changed device date).
  void ShiftWallClock(double seconds) { unix_ += seconds; }

 private:
  double now_ = 0;
  double unix_;
};

// Read-only view of the frame's time, filled by the world once per frame.
class Time {
 public:
  static float deltaTime() { return delta_; }
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static float time() { return time_; }
  static float unscaledTime() { return unscaledTime_; }
  static float fixedDeltaTime() { return kFixedDelta; }
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // Real seconds since start, read from the clock at the moment of the call.
  static float realtimeSinceStartup();
  static int64_t frameCount() { return frameCount_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static double UnixSeconds();
  static std::tm UtcNow();
  static std::tm LocalNow();

  static constexpr float kFixedDelta = 0.02f;
  static constexpr float kMaxDelta = 1.0f / 3.0f;

 private:
  friend class World;
  static inline float delta_ = 0;
  static inline float unscaledDelta_ = 0;
  static inline float time_ = 0;
  static inline float unscaledTime_ = 0;
  static inline float timeScale_ = 1;
  static inline int64_t frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

}  // namespace engine
