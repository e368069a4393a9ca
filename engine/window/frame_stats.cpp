#include "engine/window/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

FrameStats::FrameStats() : bins_(kBins + 1, 0) {}

void FrameStats::Add(double seconds) {
  if (!(seconds >= 0)) seconds = 0;  // a clock step back (or NaN) counts as nothing
  const double bin = std::floor(seconds / kBinSeconds);
  ++bins_[bin >= kBins ? static_cast<size_t>(kBins) : static_cast<size_t>(bin)];
  ++count_;
  if (count_ == 1 || seconds > worst_) {
    worst_ = seconds;
    worstFrame_ = count_;
  }
}

double FrameStats::percentile(double share) const {
  if (count_ == 0) return 0;
  // 1-based; the median's is the lower middle.
  const auto rank = std::clamp(static_cast<int64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(count_))),
                               int64_t{1}, count_);
  int64_t seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += bins_[static_cast<size_t>(i)];
    // The bin's middle, never past the slowest frame seen.
    if (seen >= rank) return std::min((i + 0.5) * kBinSeconds, worst_);
  }
  return worst_;  // the rank lies past the range
}

}  // namespace engine::window
