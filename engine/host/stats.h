// Frame-time and allocation figures for --stats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pb::host {

class FrameStats {
 public:
  FrameStats() {
    frame_ms_.reserve(1 << 16);
    allocs_.reserve(1 << 16);
  }
  void begin_frame();
  void end_frame();
  // Median and 99th percentile frame time, allocations per frame after the first second, peak memory.
  [[nodiscard]] std::string report() const;

 private:
  std::vector<float> frame_ms_;
  std::vector<std::uint32_t> allocs_;
  std::uint64_t start_ns_ = 0;
  std::uint64_t start_allocs_ = 0;
};

}  // namespace pb::host
