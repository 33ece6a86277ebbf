// JoystickModel: an on-screen stick's two axes from a drag around its origin.
#pragma once

#include "engine/core/math.h"

namespace pb {

// Screen pixels, y down (as Input). The axes read -1..1: horizontal positive to the right, vertical
// positive UP the screen (a drag towards the top of the screen gives vertical > 0), so a game can
// map vertical straight onto world forward. Within dead_zone pixels of the origin both axes are 0;
// from there the deflection grows linearly and reaches 1 at `range` pixels, beyond which the stick
// stays at full deflection in the drag's direction (the axes vector never leaves the unit circle,
// so a diagonal drag at full range reads about 0.707 on each axis).
class JoystickModel {
 public:
  struct Settings {
    float range = 150.0f;
    float dead_zone = 10.0f;
  };

  JoystickModel() = default;
  // Bad settings (range not above dead_zone, negative or not finite) log an error and keep the
  // previous ones.
  explicit JoystickModel(const Settings& settings);
  void set_settings(const Settings& settings);
  [[nodiscard]] const Settings& settings() const { return settings_; }

  // The finger went down at `origin` (the stick's centre for a fixed stick, the touch point for a
  // floating one).
  void begin(vec2 origin);
  void drag(vec2 position);
  // The finger lifted: both axes return to 0.
  void end();

  [[nodiscard]] bool active() const { return active_; }
  [[nodiscard]] vec2 origin() const { return origin_; }
  [[nodiscard]] float horizontal() const { return axes_.x; }
  [[nodiscard]] float vertical() const { return axes_.y; }
  [[nodiscard]] vec2 axes() const { return axes_; }
  // Where to draw the knob relative to the origin, in screen pixels (y down), at most `range` away.
  [[nodiscard]] vec2 knob_offset() const { return knob_; }

 private:
  Settings settings_;
  bool active_ = false;
  vec2 origin_{0.0f};
  vec2 axes_{0.0f};
  vec2 knob_{0.0f};
};

}  // namespace pb
