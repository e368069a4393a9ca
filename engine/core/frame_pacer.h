#pragma once
#include <chrono>

namespace engine {

// Paces a real-time frame loop at the target frame rate (30 when none is set), for the
// headless loop and the window alike. A steady beat: each deadline one period after the
// last, so oversleeping does not add up; after a frame that ran late by more than a
// period it starts anew rather than rushing frames to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Sleeps until the next frame is due; `start` is when the frame just run began.
  void Wait(Clock::time_point start);

 private:
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine
