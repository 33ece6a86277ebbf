// Vector maths on GLM, and the one Euler convention of the engine: degrees, z applied first, then x,
// then y, with angles read back in 0..360.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pb {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// The rotation for Euler angles in degrees: roll about z, then pitch about x, then yaw about y.
[[nodiscard]] quat quat_from_euler(const vec3& degrees);

// The Euler angles (degrees, each in 0..360) of a rotation; quat_from_euler of them gives it back.
[[nodiscard]] vec3 euler_from_quat(const quat& rotation);

// An angle in degrees moved into 0..360 (360 itself reads as 0).
[[nodiscard]] float wrap_degrees(float degrees);

// The signed difference b - a of two angles in degrees, in -180..180.
[[nodiscard]] float delta_degrees(float a, float b);

// Whether every component is a finite number (no NaN, no infinity): outside values are checked
// with it before they reach a library that would be poisoned by one.
[[nodiscard]] inline bool finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
[[nodiscard]] inline bool finite(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline constexpr float kPi = 3.14159265358979f;

inline constexpr vec3 vec3_up{0.0f, 1.0f, 0.0f};
inline constexpr vec3 vec3_forward{0.0f, 0.0f, 1.0f};
inline constexpr vec3 vec3_right{1.0f, 0.0f, 0.0f};

}  // namespace pb
