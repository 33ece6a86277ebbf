// JoystickModel: dead zone, linear deflection, clamping at the range.
#include "engine/input/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace pb {

// Turns a drag around an origin into two axes and a knob offset. begin sets the origin and
// activates the stick, drag recomputes both outputs from the current position alone, and end
// zeroes them; a drag while inactive changes nothing. Settings are checked before they are stored,
// so drag can rely on the range exceeding the dead zone.
JoystickModel::JoystickModel(const Settings& settings) { set_settings(settings); }

void JoystickModel::set_settings(const Settings& settings) {
  const bool ok = std::isfinite(settings.range) && std::isfinite(settings.dead_zone) && settings.dead_zone >= 0.0f &&
                  settings.range > settings.dead_zone;
  if (!ok) {
    Log::error(
        "JoystickModel: range {} and dead zone {} are not usable (need 0 <= dead zone < range); keeping {} and {}.",
        settings.range, settings.dead_zone, settings_.range, settings_.dead_zone);
    return;
  }
  settings_ = settings;
}

void JoystickModel::begin(vec2 origin) {
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
    Log::error("JoystickModel: origin is not a number; the stick stays idle.");
    return;
  }
  active_ = true;
  origin_ = origin;
  axes_ = vec2(0.0f);
  knob_ = vec2(0.0f);
}

void JoystickModel::drag(vec2 position) {
  if (!active_) return;
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    Log::error("JoystickModel: drag position is not a number; ignored.");
    return;
  }
  const vec2 offset = position - origin_;
  const float distance = glm::length(offset);
  // This also catches a distance of 0, which the division below could not take.
  if (distance <= settings_.dead_zone) {
    axes_ = vec2(0.0f);
    knob_ = offset;
    return;
  }
  const vec2 dir = offset / distance;
  // With the defaults, 80 pixels gives (80 - 10) / (150 - 10) = 0.5, and 150 or more gives 1.
  const float deflection = std::min((distance - settings_.dead_zone) / (settings_.range - settings_.dead_zone), 1.0f);
  axes_ = vec2(dir.x, -dir.y) * deflection;  // screen y runs down; the vertical axis runs up
  knob_ = dir * std::min(distance, settings_.range);
}

void JoystickModel::end() {
  active_ = false;
  axes_ = vec2(0.0f);
  knob_ = vec2(0.0f);
}

}  // namespace pb
