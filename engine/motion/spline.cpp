// Spline: centripetal Catmull-Rom segments as cubics, the arc-length table, nearest-point search.
#include "engine/motion/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace pb {

namespace {

constexpr float min_spacing = 1e-5f;

}  // namespace

Spline::Spline(std::vector<vec3> points, bool closed) { set_points(std::move(points), closed); }

void Spline::set_points(std::vector<vec3> points, bool closed) {
  closed_ = closed;
  points_.clear();
  points_.reserve(points.size());
  std::size_t dropped = 0;
  for (const vec3& p : points) {
    if (!finite(p)) {
      ++dropped;
      continue;
    }
    if (!points_.empty() && glm::distance(points_.back(), p) < min_spacing) continue;
    points_.push_back(p);
  }
  if (dropped > 0) Log::error("Spline: {} control point(s) are not numbers and were left out.", dropped);
  if (closed_ && points_.size() > 2 && glm::distance(points_.front(), points_.back()) < min_spacing) points_.pop_back();

  segments_.clear();
  table_.clear();
  const std::size_t n = points_.size();
  if (n < 2) {
    Log::error("Spline: a path needs at least two distinct control points, got {}; it is a single point.", n);
    table_.push_back({0.0f, n == 1 ? points_[0] : vec3(0.0f)});
    return;
  }

  const std::size_t count = closed_ ? n : n - 1;
  segments_.reserve(count);
  auto at = [&](std::ptrdiff_t i) -> vec3 {
    const auto sn = static_cast<std::ptrdiff_t>(n);
    if (closed_) return points_[static_cast<std::size_t>(((i % sn) + sn) % sn)];
    // An open curve's ends continue straight: phantom points mirror the neighbour.
    if (i < 0) return 2.0f * points_[0] - points_[1];
    if (i >= sn) return 2.0f * points_[n - 1] - points_[n - 2];
    return points_[static_cast<std::size_t>(i)];
  };
  for (std::size_t s = 0; s < count; ++s) {
    const auto i = static_cast<std::ptrdiff_t>(s);
    const vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Centripetal knots: intervals grow with the square root of the chord.
    const float dt1 = std::sqrt(glm::distance(p1, p2));
    float dt0 = std::sqrt(glm::distance(p0, p1));
    float dt2 = std::sqrt(glm::distance(p2, p3));
    if (dt0 < 1e-4f) dt0 = dt1;
    if (dt2 < 1e-4f) dt2 = dt1;
    // Tangents of the non-uniform curve at p1 and p2, rescaled to the segment's own 0..1 parameter.
    const vec3 m1 = ((p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1) * dt1;
    const vec3 m2 = ((p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2) * dt1;
    segments_.push_back({2.0f * p1 - 2.0f * p2 + m1 + m2, -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2, m1, p1});
  }

  table_.reserve(count * samples_per_segment + 1);
  float total = 0.0f;
  vec3 previous = segments_[0].d;
  for (std::size_t s = 0; s < count; ++s) {
    for (int k = 0; k < samples_per_segment; ++k) {
      const vec3 p = eval(s, static_cast<float>(k) / samples_per_segment);
      total += glm::distance(previous, p);
      table_.push_back({total, p});
      previous = p;
    }
  }
  const vec3 end = eval(count - 1, 1.0f);
  total += glm::distance(previous, end);
  table_.push_back({total, end});
}

vec3 Spline::eval(std::size_t segment, float t) const {
  const Segment& g = segments_[segment];
  return ((g.a * t + g.b) * t + g.c) * t + g.d;
}

vec3 Spline::derivative(std::size_t segment, float t) const {
  const Segment& g = segments_[segment];
  return (3.0f * g.a * t + 2.0f * g.b) * t + g.c;
}

float Spline::normalise_distance(float distance) const {
  const float len = length();
  if (!std::isfinite(distance) || len <= 0.0f) return 0.0f;
  if (!closed_) return std::clamp(distance, 0.0f, len);
  float d = std::fmod(distance, len);
  if (d < 0.0f) d += len;
  if (d >= len) d = 0.0f;
  return d;
}

void Spline::locate(float distance, std::size_t& segment, float& t) const {
  // First sample beyond the distance; the one before it starts the interval that holds it.
  const auto it =
      std::upper_bound(table_.begin(), table_.end(), distance, [](float d, const Sample& s) { return d < s.distance; });
  std::size_t j = it == table_.begin() ? 0 : static_cast<std::size_t>(it - table_.begin()) - 1;
  j = std::min(j, table_.size() - 2);
  const float span = table_[j + 1].distance - table_[j].distance;
  const float u = span > 0.0f ? std::clamp((distance - table_[j].distance) / span, 0.0f, 1.0f) : 0.0f;
  segment = j / samples_per_segment;
  t = (static_cast<float>(j % samples_per_segment) + u) / samples_per_segment;
}

vec3 Spline::point_at_distance(float distance) const {
  if (segments_.empty()) return table_.empty() ? vec3(0.0f) : table_[0].point;
  std::size_t segment = 0;
  float t = 0.0f;
  locate(normalise_distance(distance), segment, t);
  return eval(segment, t);
}

vec3 Spline::tangent_at_distance(float distance) const {
  if (segments_.empty()) return vec3_forward;
  std::size_t segment = 0;
  float t = 0.0f;
  locate(normalise_distance(distance), segment, t);
  const vec3 d = derivative(segment, t);
  const float len = glm::length(d);
  if (len > 1e-6f) return d / len;
  const vec3 chord = eval(segment, 1.0f) - eval(segment, 0.0f);
  const float chord_len = glm::length(chord);
  return chord_len > 1e-6f ? chord / chord_len : vec3_forward;
}

SplineHit Spline::nearest(const vec3& p) const {
  SplineHit hit;
  if (segments_.empty()) {
    hit.point = table_.empty() ? vec3(0.0f) : table_[0].point;
    return hit;
  }
  if (!finite(p)) {
    Log::error("Spline: nearest point asked for a position that is not a number; answering the start.");
    hit.point = point_at_distance(0.0f);
    return hit;
  }
  // Coarse: the nearest point of the sampled polyline.
  float best = std::numeric_limits<float>::max();
  float best_distance = 0.0f;
  for (std::size_t j = 0; j + 1 < table_.size(); ++j) {
    const vec3 a = table_[j].point;
    const vec3 ab = table_[j + 1].point - a;
    const float ab2 = glm::dot(ab, ab);
    const float u = ab2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / ab2, 0.0f, 1.0f) : 0.0f;
    const vec3 q = a + ab * u;
    const float d2 = glm::dot(p - q, p - q);
    if (d2 < best) {
      best = d2;
      best_distance = table_[j].distance + u * (table_[j + 1].distance - table_[j].distance);
    }
  }
  // Fine: slide along the curve until the offset to `p` is square to the tangent (Newton steps
  // with the curve's unit speed), kept within the neighbourhood of the polyline's answer. Comparing
  // squared distances instead would stall at float precision well short of the true point.
  const float len = length();
  const float step = 2.0f * len / static_cast<float>(table_.size() - 1);
  float lo = best_distance - step;
  float hi = best_distance + step;
  if (!closed_) {
    lo = std::max(lo, 0.0f);
    hi = std::min(hi, len);
  }
  float s = best_distance;
  for (int i = 0; i < 8; ++i) {
    const float move = glm::dot(p - point_at_distance(s), tangent_at_distance(s));
    const float next = std::clamp(s + move, lo, hi);
    if (std::abs(next - s) < 1e-7f * (1.0f + len)) break;
    s = next;
  }
  auto dist2 = [&](float d) {
    const vec3 q = point_at_distance(d);
    return glm::dot(p - q, p - q);
  };
  // Never worse than the coarse answer (a Newton step can overshoot on a tight bend).
  if (dist2(s) > dist2(best_distance) * (1.0f + 1e-5f) + 1e-10f) s = best_distance;
  hit.distance = normalise_distance(s);
  hit.fraction = len > 0.0f ? hit.distance / len : 0.0f;
  hit.point = point_at_distance(hit.distance);
  return hit;
}

}  // namespace pb
