/*
 * Paces a loop by sleeping until a deadline that moves on by one period per call.
 */
#include "engine/core/frame_pacer.h"

#include <thread>

#include "engine/core/time.h"

namespace engine {

void FramePacer::Wait(Clock::time_point start) {
  const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 30;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1000000 / fps));
  const auto done = Clock::now();
  deadline_ = started_ ? deadline_ + period : start + period;
  started_ = true;
  // At 60 fps the period is 16666 us: ending 20 ms past the new deadline starts anew, 10 ms does
  // not.
  if (deadline_ + period < done) deadline_ = done;
  std::this_thread::sleep_until(deadline_);
}

}  // namespace engine
