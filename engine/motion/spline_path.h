// SplinePath: the component a scene puts on an object to hold a path in that object's space.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/motion/spline.h"

namespace pb {

// Control points are in the object's local space; every query below answers in world space, so a
// path moves, turns and scales with its object. Distances are world units: the local curve is
// scaled by the object's mean world scale (exact for the uniform scales paths are authored with).
class SplinePath : public Component {
 public:
  SplinePath() = default;
  explicit SplinePath(std::vector<vec3> local_points, bool closed = false);

  void set_points(std::vector<vec3> local_points, bool closed = false);
  [[nodiscard]] const Spline& spline() const { return spline_; }
  [[nodiscard]] bool closed() const { return spline_.closed(); }

  [[nodiscard]] float length() const { return spline_.length() * scale(); }
  [[nodiscard]] vec3 point_at(float fraction) const;
  [[nodiscard]] vec3 point_at_distance(float distance) const;
  [[nodiscard]] vec3 tangent_at(float fraction) const;
  [[nodiscard]] vec3 tangent_at_distance(float distance) const;
  [[nodiscard]] SplineHit nearest(const vec3& world_point) const;
  // Clamped to 0..length on an open path, wrapped on a closed one.
  [[nodiscard]] float normalise_distance(float distance) const;

  void describe(DumpFields& out) const override;

 private:
  [[nodiscard]] float scale() const;
  Spline spline_;
};

}  // namespace pb
