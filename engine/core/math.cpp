// Euler conversions in the engine's one rotation order.
#include "engine/core/math.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace pb {

quat quat_from_euler(const vec3& degrees) {
  const vec3 r = glm::radians(degrees);
  // R = Ry(yaw) * Rx(pitch) * Rz(roll): z is applied first.
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

vec3 euler_from_quat(const quat& rotation) {
  float yaw = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
  return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)), wrap_degrees(glm::degrees(roll))};
}

float wrap_degrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod of a tiny negative number plus 360 can round to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  // Snap float noise around whole turns so 359.99997 reads as 0 after a full rotation.
  if (360.0f - d < 1e-4f) d = 0.0f;
  return d;
}

float delta_degrees(float a, float b) {
  float d = wrap_degrees(b - a);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace pb
