#pragma once
#include <cstdint>
#include <vector>

namespace engine::window {

// Durations of frames, kept as a histogram: each Add is a counter bump into storage
// made once, so a run of any length costs nothing per frame and keeps its median.
class FrameStats {
 public:
  // Resolution of the median, and the longest time it can name exactly; longer
  // frames still count, and `worst` keeps their exact time.
  static constexpr double kBinSeconds = 0.00005;
  static constexpr int kBins = 5000;  // 0 .. 250 ms

  FrameStats();
  void Add(double seconds);
  int64_t count() const { return count_; }
  // The middle frame's time (the lower middle for an even count), to kBinSeconds; 0
  // with no frame.
  double median() const { return percentile(0.5); }
  // The time `share` (0..1) of the frames took at most: the frame of that rank, counting
  // from the fastest, to kBinSeconds (the 99th percentile is percentile(0.99)).
  double percentile(double share) const;
  double worst() const { return worst_; }
  // Which frame that was, counting from 1 (0 with no frame).
  int64_t worstFrame() const { return worstFrame_; }

 private:
  std::vector<uint32_t> bins_;  // the last one holds everything past the range
  int64_t count_ = 0;
  double worst_ = 0;
  int64_t worstFrame_ = 0;
};

}  // namespace engine::window
