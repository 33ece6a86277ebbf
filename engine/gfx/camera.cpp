// Camera matrices and the world/screen conversions (no GL involved).
#include "engine/gfx/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/gfx/screen.h"

namespace pb {

Camera::~Camera() { gfx::ComponentList<Camera>::remove(list_slot_); }
void Camera::on_enable() { gfx::ComponentList<Camera>::add(this, list_slot_); }
void Camera::on_disable() { gfx::ComponentList<Camera>::remove(list_slot_); }

mat4 Camera::view_matrix() const {
  // The engine's forward is +Z; GL's camera looks down -Z, so view space mirrors Z.
  const Object& o = object();
  const mat4 world = glm::translate(mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  // The object's scale is left out, so it cannot distort the view. A point 5 in front has z = 5
  // after the inverse and -5 after the mirror.
  return glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

mat4 Camera::projection_matrix(float aspect) const {
  const float n = near_clip > 1e-4f ? near_clip : 1e-4f;
  // A far clip at or before the near one is moved just past it: near 0.3 with far 0.1 gives f =
  // 0.301.
  const float f = far_clip > n + 1e-3f ? far_clip : n + 1e-3f;
  if (orthographic()) {
    const float h = orthographic_size;
    return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
  }
  return glm::perspective(glm::radians(field_of_view), aspect, n, f);
}

vec3 Camera::world_to_viewport(const vec3& world) const {
  const vec4 clip = view_projection(Screen::aspect()) * vec4(world, 1.0f);
  // Measured along the forward axis rather than taken from the clip z, so it is in world units for
  // both projections and negative behind the camera.
  const float depth = glm::dot(world - object().position(), object().forward());
  // In perspective, w is zero for a point in the camera's own plane; the screen centre is returned
  // instead of dividing by it.
  if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depth};
  const vec3 ndc = vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

vec3 Camera::world_to_screen(const vec3& world) const {
  const vec3 v = world_to_viewport(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

CameraRay Camera::screen_to_world_ray(const vec2& screen) const {
  const mat4 inv = glm::inverse(view_projection(Screen::aspect()));
  const vec2 ndc{screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f,
                 screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f};
  // Unprojects the same pixel at both ends of the depth range, -1 near and 1 far; dividing by w
  // undoes the perspective.
  vec4 a = inv * vec4(ndc, -1.0f, 1.0f);
  vec4 b = inv * vec4(ndc, 1.0f, 1.0f);
  const vec3 near_point = vec3(a) / a.w;
  const vec3 far_point = vec3(b) / b.w;
  return {near_point, glm::normalize(far_point - near_point)};
}

vec3 Camera::screen_to_world(const vec3& screen) const {
  const CameraRay ray = screen_to_world_ray({screen.x, screen.y});
  // Walk along the ray until the point is `z` in front of the camera.
  const vec3 fwd = object().forward();
  const float along = glm::dot(ray.direction, fwd);
  const float start = glm::dot(ray.origin - object().position(), fwd);
  if (std::abs(along) < 1e-8f) return ray.origin;
  // Off-centre rays gain depth more slowly than length: with start 0.3, along 0.8 and z = 10, the
  // walk is 9.7 / 0.8 = 12.125.
  return ray.point((screen.z - start) / along);
}

Camera* Camera::primary(Engine& engine) {
  Camera* first = nullptr;
  Camera* best = nullptr;
  for (Camera* c : gfx::ComponentList<Camera>::members(&engine)) {
    // Lists are unordered; pick deterministically by depth, then by the object's name.
    auto better = [](Camera* x, Camera* y) {
      if (!y) return true;
      if (x->depth != y->depth) return x->depth < y->depth;
      if (x->object().name() != y->object().name()) return x->object().name() < y->object().name();
      return x->creation_order() < y->creation_order();
    };
    // Both candidates are tracked in one pass, so a preferred camera at depth 5 still beats an
    // unmarked one at depth 0.
    if (c->preferred && better(c, best)) best = c;
    if (better(c, first)) first = c;
  }
  return best ? best : first;
}

}  // namespace pb
