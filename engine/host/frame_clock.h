// How long each frame of a run lasts, as --fps and --frame-jitter ask.
#pragma once

#include "engine/host/command_line.h"

namespace pb::host {

// 1/fps seconds a frame (1/60 unless told), plus, when asked, a jitter in milliseconds drawn from
// the one random generator, so a run at any frame rate plays the same again with the same seed.
class FrameClock {
 public:
  explicit FrameClock(const Options& options);

  // --fps or --frame-jitter was given: the window keeps to this clock instead of the scene's target.
  [[nodiscard]] bool chosen() const { return chosen_; }
  // The length of the next frame in seconds; without jitter always the same value.
  [[nodiscard]] float next_frame();

 private:
  float base_;
  std::optional<FrameJitter> jitter_;
  bool chosen_;
};

}  // namespace pb::host
