// Spline: a smooth curve through control points, sampled uniformly by arc length.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace pb {

// A point on a curve found by a query: where along it (as a fraction 0..1 and as a distance from the
// start) and the point itself.
struct SplineHit {
  float fraction = 0.0f;
  float distance = 0.0f;
  vec3 point{0.0f};
};

// Centripetal Catmull-Rom through every control point (no cusps or self-loops on uneven spacing).
// An open curve runs from the first point to the last; a closed one returns to the first. The curve
// is measured once, when its points are set, into an arc-length table, so sampling by fraction is
// uniform in distance: fraction 0.5 lies half the length along. A straight run of evenly spaced
// points is sampled exactly. Fractions and distances outside the curve are clamped on an open curve
// and wrap around on a closed one.
class Spline {
 public:
  Spline() = default;
  // Consecutive points closer than 1e-5 count once (and a closed curve's repeated first point).
  // Fewer than two distinct points log an error: the curve is then that point (or the origin).
  explicit Spline(std::vector<vec3> points, bool closed = false);
  void set_points(std::vector<vec3> points, bool closed = false);

  [[nodiscard]] const std::vector<vec3>& points() const { return points_; }
  [[nodiscard]] bool closed() const { return closed_; }
  [[nodiscard]] float length() const { return table_.empty() ? 0.0f : table_.back().distance; }

  [[nodiscard]] vec3 point_at(float fraction) const { return point_at_distance(fraction * length()); }
  [[nodiscard]] vec3 point_at_distance(float distance) const;
  // Unit direction of travel (towards the end); +z for a curve without length.
  [[nodiscard]] vec3 tangent_at(float fraction) const { return tangent_at_distance(fraction * length()); }
  [[nodiscard]] vec3 tangent_at_distance(float distance) const;
  // The point of the curve nearest `p`.
  [[nodiscard]] SplineHit nearest(const vec3& p) const;

  // A distance on the curve: clamped to 0..length when open, wrapped into 0..length when closed.
  [[nodiscard]] float normalise_distance(float distance) const;

  // Samples per segment in the arc-length table.
  static constexpr int samples_per_segment = 64;

 private:
  struct Segment {
    vec3 a, b, c, d;  // p(t) = a t^3 + b t^2 + c t + d, t in 0..1
  };
  struct Sample {
    float distance;
    vec3 point;
  };
  // (segment, t) of a normalised distance.
  void locate(float distance, std::size_t& segment, float& t) const;
  [[nodiscard]] vec3 eval(std::size_t segment, float t) const;
  [[nodiscard]] vec3 derivative(std::size_t segment, float t) const;

  std::vector<vec3> points_;
  bool closed_ = false;
  std::vector<Segment> segments_;
  std::vector<Sample> table_;  // samples_per_segment per segment, plus the end
};

}  // namespace pb
