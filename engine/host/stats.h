// Frame-time and allocation figures for --stats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pb::host {

class FrameStats {
 public:
  // Without `measuring` every call is a no-op: a run without --stats reads no clock per frame.
  explicit FrameStats(bool measuring) : measuring_(measuring) {
    if (!measuring) return;
    frame_ms_.reserve(1 << 16);
    allocs_.reserve(1 << 16);
    draw_calls_.reserve(1 << 16);
  }
  void begin_frame();
  void end_frame();
  // The draw calls of a frame that was drawn (frames without a call to this are not counted).
  void count_draw_calls(std::uint32_t calls);
  // Median and 99th percentile frame time, allocations per frame after the first second, peak memory,
  // and the median draw calls of drawn frames.
  [[nodiscard]] std::string report() const;

 private:
  std::vector<float> frame_ms_;
  std::vector<std::uint32_t> allocs_;
  std::vector<float> draw_calls_;
  std::uint64_t start_ns_ = 0;
  std::uint64_t start_allocs_ = 0;
  bool measuring_;
};

}  // namespace pb::host
