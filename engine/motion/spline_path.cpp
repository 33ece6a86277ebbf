// SplinePath: world-space queries over a local-space Spline.
#include "engine/motion/spline_path.h"

#include <fmt/format.h>

#include <cmath>

namespace pb {

SplinePath::SplinePath(std::vector<vec3> local_points, bool closed) : spline_(std::move(local_points), closed) {}

void SplinePath::set_points(std::vector<vec3> local_points, bool closed) {
  spline_.set_points(std::move(local_points), closed);
}

// Averages the absolute axis scales, so a mirrored object still gives a positive factor. The 1e-6
// floor keeps the divisions by scale() below from dividing by zero. At world scale (2, 2, 2), a
// world distance of 6 becomes 3 on the local curve.
float SplinePath::scale() const {
  const vec3 s = glm::abs(object().world_scale());
  const float mean = (s.x + s.y + s.z) / 3.0f;
  return mean > 1e-6f ? mean : 1e-6f;
}

vec3 SplinePath::point_at(float fraction) const { return object().local_to_world(spline_.point_at(fraction)); }

vec3 SplinePath::point_at_distance(float distance) const {
  return object().local_to_world(spline_.point_at_distance(distance / scale()));
}

vec3 SplinePath::tangent_at(float fraction) const {
  // The direction is normalised again after the transform, so callers get unit length whatever the
  // object's transform did to it.
  return glm::normalize(object().transform_direction(spline_.tangent_at(fraction)));
}

vec3 SplinePath::tangent_at_distance(float distance) const {
  return glm::normalize(object().transform_direction(spline_.tangent_at_distance(distance / scale())));
}

SplineHit SplinePath::nearest(const vec3& world_point) const {
  SplineHit hit = spline_.nearest(object().world_to_local(world_point));
  // The distance is converted to world units, while the fraction is a ratio of two local lengths
  // and needs no scaling.
  hit.distance *= scale();
  hit.point = object().local_to_world(hit.point);
  return hit;
}

float SplinePath::normalise_distance(float distance) const {
  // One factor is used both ways, so wrapping or clamping happens against the local length and the
  // result comes back in world units.
  const float k = scale();
  return spline_.normalise_distance(distance / k) * k;
}

void SplinePath::describe(DumpFields& out) const {
  out.add("spline_points", fmt::format("{}", spline_.points().size()));
  out.add("spline_length", fmt::format("{:.3f}", length()));
  out.add("spline_closed", spline_.closed() ? "true" : "false");
}

}  // namespace pb
