// The slide's course: its centre line, the racers' lanes and the half-pipe meshes swept along it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/motion/spline.h"

namespace pb {
class Mesh;
}

namespace pb::slide {

// The trough is a circle of this radius about the centre line; a rider hangs this far below it.
inline constexpr float kSlideRadius = 3.0f;
// Where the walls end, in degrees from straight down (more on the outside of a banked turn).
inline constexpr float kWallDegrees = 82.0f;

// A place on the centre line: the point, the direction of travel, the rider's right and up.
struct CourseFrame {
  vec3 point{0.0f};
  vec3 tangent{0.0f, 0.0f, 1.0f};
  vec3 side{1.0f, 0.0f, 0.0f};
  vec3 up{0.0f, 1.0f, 0.0f};
};

// The centre line's control points, about three metres apart: four long legs joined by hairpins,
// each leg lower than the last and running beside it, then a turn and a kicker into the pool.
[[nodiscard]] std::vector<vec3> course_points();

// Stretches of the centre line (distances) beside an earlier, higher stretch: where a shoot-out
// can drop back into the slide.
struct LandingLeg {
  float from;
  float to;
};
[[nodiscard]] std::vector<LandingLeg> landing_legs();

[[nodiscard]] CourseFrame frame_at(const Spline& axis, float distance);
// The trough's surface point at `degrees` from straight down (positive towards the rider's right).
[[nodiscard]] vec3 surface_point(const CourseFrame& f, float degrees, float radius = kSlideRadius);

// A lane from `start` to the end of the course, `lateral` metres to the right of the centre line
// and raised so that a rider hanging kSlideRadius below it sits on the trough there.
[[nodiscard]] std::vector<vec3> lane_points(const Spline& axis, float start, float lateral);

// How far the walls reach at `distance`: the outer wall of a turn climbs higher (degrees from down,
// left wall negative).
struct WallSpan {
  float left = -kWallDegrees;
  float right = kWallDegrees;
};
[[nodiscard]] WallSpan wall_span(const Spline& axis, float distance);

// The trough's inside and outside surfaces with the lips between them, and the water film along
// its bottom.
[[nodiscard]] std::shared_ptr<Mesh> slide_inner_mesh(const Spline& axis);
[[nodiscard]] std::shared_ptr<Mesh> slide_outer_mesh(const Spline& axis);
[[nodiscard]] std::shared_ptr<Mesh> water_mesh(const Spline& axis);

}  // namespace pb::slide
