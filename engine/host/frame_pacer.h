// When the windowed host starts its next frame.
#pragma once

namespace pb {
class Engine;
}

namespace pb::host {

// Seconds between the starts of two frames: the scene's rate (Time::target_frame_rate, else 60 a
// second, so a menu never spins a core where vsync is not honoured); Time::ambient_frame_rate
// while an ambient screen shows and nobody has touched it for `full_rate_after_input`; the full
// rate again as soon as input is fed, so the frame that answers a touch comes no later than it
// would have at the full rate.
class FramePacer {
 public:
  static constexpr int default_frame_rate = 60;
  // Long enough for what a touch sets off (a pressed button, a dialog coming in) to play smoothly.
  static constexpr double full_rate_after_input = 2.0;

  // Notes input fed so far or a touch held, at `now` (seconds on the host's clock).
  void watch(Engine& engine, double now);
  // The budget of the frame about to start, at `now`; watches for input first.
  [[nodiscard]] double budget(Engine& engine, double now);

 private:
  double last_input_ = -full_rate_after_input;  // on the host's clock
};

}  // namespace pb::host
