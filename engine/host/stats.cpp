// --stats figures.
#include "engine/host/stats.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/alloc_stats.h"

namespace pb::host {

namespace {
// Measures each frame between a begin and an end call, as differences of a steady clock and of the
// global allocation counter, and appends the results to sample vectors. Draw calls arrive
// separately, so their vector may be shorter than the frame one. The report then reduces the
// vectors to medians, a 99th percentile and averages.
std::uint64_t now_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

float percentile(std::vector<float> v, double q) {
  if (v.empty()) return 0.0f;
  const auto k = static_cast<std::size_t>(std::llround(q * static_cast<double>(v.size() - 1)));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}
}  // namespace

void FrameStats::begin_frame() {
  if (!measuring_) return;
  start_allocs_ = alloc::count();
  start_ns_ = now_ns();
}

void FrameStats::end_frame() {
  if (!measuring_) return;
  const std::uint64_t ns = now_ns() - start_ns_;
  const std::uint64_t allocations = alloc::count() - start_allocs_;
  // Pushes only into reserved space, so recording never reallocates; once it is full, later frames
  // are left out of the report.
  if (frame_ms_.size() < frame_ms_.capacity()) {
    frame_ms_.push_back(static_cast<float>(ns) / 1e6f);
    allocs_.push_back(static_cast<std::uint32_t>(allocations));
  }
}

void FrameStats::count_draw_calls(std::uint32_t calls) {
  if (!measuring_) return;
  if (draw_calls_.size() < draw_calls_.capacity()) draw_calls_.push_back(static_cast<float>(calls));
}

std::string FrameStats::report() const {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Allocations during the first second (60 frames) are loading, not the steady state.
  constexpr std::size_t warmup = 60;
  std::uint64_t steady_allocs = 0;
  std::uint32_t worst = 0;
  for (std::size_t i = warmup; i < allocs_.size(); ++i) {
    steady_allocs += allocs_[i];
    worst = std::max(worst, allocs_[i]);
  }
  // Guards the unsigned subtraction: a run of 40 frames would otherwise wrap around instead of
  // giving 0 steady frames.
  const std::size_t steady_frames = allocs_.size() > warmup ? allocs_.size() - warmup : 0;
  std::string allocations =
      alloc::hooked()
          ? fmt::format("{:.3f} per frame after the first second (worst frame {})",
                        steady_frames ? static_cast<double>(steady_allocs) / static_cast<double>(steady_frames) : 0.0,
                        worst)
          : std::string("not counted in this executable");
  // Linux gives ru_maxrss in KiB, hence the division by 1024 for MiB.
  std::string text =
      fmt::format("frames: {}\nframe time: median {:.3f} ms, p99 {:.3f} ms\nallocations: {}\npeak memory: {:.1f} MiB\n",
                  frame_ms_.size(), percentile(frame_ms_, 0.5), percentile(frame_ms_, 0.99), allocations,
                  static_cast<double>(usage.ru_maxrss) / 1024.0);
  if (!draw_calls_.empty()) {
    text += fmt::format("draw calls: median {:.0f} per drawn frame ({} frames drawn)\n", percentile(draw_calls_, 0.5),
                        draw_calls_.size());
  }
  return text;
}

}  // namespace pb::host
