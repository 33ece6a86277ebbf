// Frame and physics time as the games read it.
#pragma once

#include <cstdint>

namespace pb {

class Time {
 public:
  // Scaled seconds of this frame; inside a physics step, the fixed step instead.
  [[nodiscard]] float delta() const { return in_physics_step_ ? fixed_delta_ : delta_; }
  // Seconds of this frame regardless of the time scale (capped like delta).
  [[nodiscard]] float unscaled_delta() const { return unscaled_delta_; }
  [[nodiscard]] float fixed_delta() const { return fixed_delta_; }
  void set_fixed_delta(float seconds) { fixed_delta_ = seconds > 0.0001f ? seconds : 0.0001f; }

  // Scaled seconds since start; inside a physics step, the time of that step.
  [[nodiscard]] double time() const { return in_physics_step_ ? fixed_time_ : time_; }
  [[nodiscard]] double unscaled_time() const { return unscaled_time_; }
  // Seconds of wall time since start-up; the headless host advances it exactly with its frames.
  [[nodiscard]] double real_time_since_startup() const { return real_time_; }

  // 1 is real speed, 0.5 half speed, 0 freezes scaled time and physics.
  [[nodiscard]] float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

  [[nodiscard]] std::uint64_t frame_count() const { return frame_count_; }
  [[nodiscard]] bool in_physics_step() const { return in_physics_step_; }

  // Frames per second the windowed host paces to; -1 follows the display.
  [[nodiscard]] int target_frame_rate() const { return target_frame_rate_; }
  void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

  // An active AmbientScreen says that all that moves is slow ambience: the windowed host then
  // runs at most `ambient_frame_rate` frames a second while nobody touches the screen.
  [[nodiscard]] bool ambient() const { return ambient_screens_ > 0; }
  static constexpr int ambient_frame_rate = 30;

  // Longest frame the game sees; a stall longer than this is felt as a slow frame, not a jump.
  static constexpr float max_delta = 1.0f / 3.0f;

 private:
  friend class Engine;
  friend class AmbientScreen;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float fixed_delta_ = 0.02f;
  double time_ = 0.0;
  double fixed_time_ = 0.0;
  double unscaled_time_ = 0.0;
  double real_time_ = 0.0;
  float time_scale_ = 1.0f;
  std::uint64_t frame_count_ = 0;
  bool in_physics_step_ = false;
  int target_frame_rate_ = -1;
  int ambient_screens_ = 0;  // active AmbientScreen components
};

}  // namespace pb
