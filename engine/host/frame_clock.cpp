// Frame lengths for the hosts.
#include "engine/host/frame_clock.h"

#include <algorithm>

#include "engine/core/random.h"

namespace pb::host {

FrameClock::FrameClock(const Options& options)
    : base_(options.fps ? static_cast<float>(1.0 / *options.fps) : 1.0f / 60.0f),
      jitter_(options.frame_jitter),
      chosen_(options.fps.has_value() || options.frame_jitter.has_value()) {}

float FrameClock::next_frame() {
  if (!jitter_) return base_;
  const float extra = Random::range(static_cast<float>(jitter_->min_ms), static_cast<float>(jitter_->max_ms));
  // The command line keeps 1/fps + min above zero; the floor only guards float rounding.
  return std::max(base_ + extra / 1000.0f, 1e-5f);
}

}  // namespace pb::host
