#pragma once
#include <chrono>
#include <cstdint>

// Time and screen helpers.
class SdkUtil {
 public:
  using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

  // Milliseconds since 1970-01-01 00:00 UTC, from the engine's clock.
  static int64_t CurrentTimeMilis();
  // Up to 1000000000000 the value is read as seconds, above it as milliseconds.
  static DateTime timeStamp2DateTime(int64_t value);
  // A tablet-like shape: the longer side over the shorter is below 1.65.
  static bool isiPad(int width, int height);
  // The same for the main camera's screen; false without one.
  static bool isiPad();
};
