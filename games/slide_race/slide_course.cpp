/*
 * Turns a table of course pieces into a path and builds the slide's geometry around it.
 * course_points walks the table into points, and the functions that take a Spline work by distance
 * along that axis. frame_at gives the local directions at a distance, surface_point places an
 * angle on the round trough, and wall_span says how far the walls reach there. The meshes combine
 * these three, so the inside, outside and lips meet along the same edges. landing_legs reads the
 * same table, so an edit to the pieces moves both the path and the legs.
 */
#include "games/slide_race/slide_course.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/gfx/mesh.h"

namespace pb::slide {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
// Aimed spacing of mesh rows in metres. The row count is rounded down and the rows are then spread
// evenly, so 100 m gives 67 rows about 1.52 m apart.
constexpr float kMeshStep = 1.5f;

// One piece of course: a run of `length` metres turning by `turn` degrees (positive to the
// rider's right) and dropping `drop` metres (negative climbs).
struct Piece {
  // Measured on the flat, with the drop on top: 12 m dropping 4 m is about 12.65 m along the
  // slope.
  float length;
  float turn;
  float drop;
  bool landing = false;  // runs beside an earlier, higher leg, so a shoot-out can drop into it
};

// Legs A and D wiggle away from their neighbours; B and C run straight with steep drops.
constexpr std::array kPieces{
    // start
    Piece{10, 0, 0.3f},
    // leg A, +z
    Piece{20, 0, 1.2f},
    Piece{30, -12, 2.0f},
    Piece{30, 24, 2.0f},
    Piece{30, -12, 2.0f},
    Piece{15, 0, 1.0f},
    Piece{12, 0, 4.0f},
    Piece{33, 0, 1.5f},
    // hairpin to the right
    Piece{22, 180, 1.5f},
    // leg B, -z
    Piece{25, 0, 1.5f, true},
    Piece{12, 0, 4.0f, true},
    Piece{40, 0, 2.5f, true},
    Piece{12, 0, 4.0f, true},
    Piece{40, 0, 2.5f, true},
    Piece{41, 0, 2.0f, true},
    // hairpin to the left
    Piece{22, -180, 1.5f},
    // leg C, +z
    Piece{20, 0, 1.0f, true},
    Piece{30, 0, 2.0f, true},
    Piece{12, 0, 4.0f, true},
    Piece{40, 0, 2.5f, true},
    Piece{12, 0, 4.0f, true},
    Piece{56, 0, 3.0f, true},
    // hairpin to the right
    Piece{22, 180, 1.5f},
    // leg D, -z
    Piece{20, 0, 1.0f, true},
    Piece{30, -12, 2.0f, true},
    Piece{30, 24, 2.0f, true},
    Piece{30, -12, 2.0f, true},
    Piece{12, 0, 4.0f, true},
    Piece{48, 0, 2.5f, true},
    // the last turn towards the pool, the run-out and a kicker
    Piece{25, -90, 2.0f},
    Piece{20, 0, 1.5f},
    Piece{10, 0, -0.8f},
};

constexpr vec3 kStart{0.0f, 100.0f, 0.0f};

// Zero along +z and growing towards +x, the same sense in which course_points turns its heading.
float heading_of(const vec3& t) { return std::atan2(t.x, t.z); }

// Lays a grid of vertices along the axis and joins neighbours into quads. The two angles count
// only when follow_walls is false. columns must be at least 2, since the spacing divides by
// columns - 1.
void add_strip(Mesh& mesh, const Spline& axis, float radius, bool facing_axis, float from_degrees, float to_degrees,
               bool follow_walls, int columns) {
  const float length = axis.length();
  const int rows = std::max(2, static_cast<int>(length / kMeshStep) + 1);
  // Indices start after the vertices already in the mesh, so several strips can share one.
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (int r = 0; r < rows; ++r) {
    const float d = length * static_cast<float>(r) / static_cast<float>(rows - 1);
    const CourseFrame f = frame_at(axis, d);
    const WallSpan span = follow_walls ? wall_span(axis, d) : WallSpan{from_degrees, to_degrees};
    for (int c = 0; c < columns; ++c) {
      const float a = span.left + (span.right - span.left) * static_cast<float>(c) / static_cast<float>(columns - 1);
      const vec3 p = surface_point(f, a, radius);
      const vec3 out = glm::normalize(p - f.point);
      mesh.add_vertex(p, facing_axis ? -out : out,
                      vec2(static_cast<float>(c) / static_cast<float>(columns - 1), d * 0.1f));
    }
  }
  const auto cols = static_cast<std::uint32_t>(columns);
  for (int r = 0; r + 1 < rows; ++r) {
    for (std::uint32_t c = 0; c + 1 < cols; ++c) {
      // a and b are the same column in neighbouring rows: with 19 columns, b is 19 past a.
      const std::uint32_t a = first + static_cast<std::uint32_t>(r) * cols + c;
      const std::uint32_t b = a + cols;
      const vec3 n = mesh.normals[a];
      mesh.add_quad(a, a + 1, b + 1, b, n);
    }
  }
}

// The flat band on top of each wall, joining the inside to the outside.
void add_lips(Mesh& mesh, const Spline& axis, float inner, float outer) {
  const float length = axis.length();
  const int rows = std::max(2, static_cast<int>(length / kMeshStep) + 1);
  for (int side = 0; side < 2; ++side) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int r = 0; r < rows; ++r) {
      const float d = length * static_cast<float>(r) / static_cast<float>(rows - 1);
      const CourseFrame f = frame_at(axis, d);
      const WallSpan span = wall_span(axis, d);
      const float a = side == 0 ? span.left : span.right;
      const vec3 p = surface_point(f, a, inner);
      const vec3 q = surface_point(f, a, outer);
      // A step of one degree further up the wall gives the direction the wall rises in, which is
      // the way the lip faces. The lip has its own vertices, so this normal does not blend with
      // those of the walls.
      const vec3 along = surface_point(f, a + (side == 0 ? -1.0f : 1.0f), inner) - p;
      const vec3 n = glm::normalize(along);
      mesh.add_vertex(p, n, vec2(0.0f, d * 0.1f));
      mesh.add_vertex(q, n, vec2(1.0f, d * 0.1f));
    }
    for (int r = 0; r + 1 < rows; ++r) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(r) * 2;
      mesh.add_quad(a, a + 1, a + 3, a + 2, mesh.normals[a]);
    }
  }
}

}  // namespace

std::vector<vec3> course_points() {
  std::vector<vec3> points{kStart};
  vec3 at = kStart;
  float heading = 0.0f;
  for (const Piece& piece : kPieces) {
    // Steps are close to 3 m and fit the piece exactly. A 22 m hairpin of 180 degrees takes 7
    // steps of about 3.14 m, turning about 25.7 degrees in each.
    const int steps = std::max(1, static_cast<int>(std::round(piece.length / 3.0f)));
    const float step = piece.length / static_cast<float>(steps);
    const float turn = piece.turn * kDeg / static_cast<float>(steps);
    const float drop = piece.drop / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
      // The midpoint heading keeps arcs true to their radius.
      const float h = heading + turn * 0.5f;
      at += vec3(std::sin(h) * step, -drop, std::cos(h) * step);
      heading += turn;
      points.push_back(at);
    }
  }
  return points;
}

// Joins consecutive landing pieces into one leg and lets any other piece end it. With the present
// table the legs are 202 to 372, 394 to 564 and 586 to 756, summed from the pieces' flat lengths.
std::vector<LandingLeg> landing_legs() {
  std::vector<LandingLeg> legs;
  float d = 0.0f;
  bool open = false;
  for (const Piece& piece : kPieces) {
    if (piece.landing && !open) legs.push_back({d, d});
    open = piece.landing;
    d += piece.length;
    if (open) legs.back().to = d;
  }
  return legs;
}

CourseFrame frame_at(const Spline& axis, float distance) {
  CourseFrame f;
  f.point = axis.point_at_distance(distance);
  f.tangent = axis.tangent_at_distance(distance);
  // The side stays level and points to the rider's right, so the frame never rolls in a turn. A
  // vertical tangent leaves no such direction, and +x is used instead.
  vec3 side = glm::cross(vec3(0.0f, 1.0f, 0.0f), f.tangent);
  f.side = glm::length(side) > 1e-5f ? glm::normalize(side) : vec3(1.0f, 0.0f, 0.0f);
  f.up = glm::normalize(glm::cross(f.tangent, f.side));
  return f;
}

// Zero degrees is the bottom of the trough, positive angles climb the right wall, and 90 is level
// with the axis.
vec3 surface_point(const CourseFrame& f, float degrees, float radius) {
  const float a = degrees * kDeg;
  return f.point + (f.side * std::sin(a) - f.up * std::cos(a)) * radius;
}

std::vector<vec3> lane_points(const Spline& axis, float start, float lateral) {
  std::vector<vec3> out;
  const float length = axis.length();
  // How much higher a round floor is at this offset than at its middle: with a radius of 5, an
  // offset of 3 gives 1. An offset beyond the radius is held to a lift of one full radius.
  const float lift = kSlideRadius - std::sqrt(std::max(0.0f, kSlideRadius * kSlideRadius - lateral * lateral));
  for (float d = start;; d += 3.0f) {
    // The end of the axis is included even off the 3 m rhythm: from 0 on a 10 m axis the points
    // fall at 0, 3, 6, 9 and 10. A start past the end gives just the end point.
    const bool last = d >= length;
    const CourseFrame f = frame_at(axis, std::min(d, length));
    out.push_back(f.point + f.side * lateral + f.up * lift);
    if (last) break;
  }
  return out;
}

// Compares the headings 3 m ahead and 3 m behind. The 22 m hairpin turns about 8.2 degrees per
// metre, which asks for 28.6 and is held at 28; a 24 degree bend over 30 m raises the wall only
// about 2.8.
WallSpan wall_span(const Spline& axis, float distance) {
  const float ahead = heading_of(axis.tangent_at_distance(distance + 3.0f));
  const float behind = heading_of(axis.tangent_at_distance(distance - 3.0f));
  float change = ahead - behind;
  // Headings jump at 180 degrees, the very direction legs B and D run in. From 178 to -178 reads
  // as -356, and the wrap makes it the true 4.
  if (change > std::numbers::pi_v<float>) change -= 2.0f * std::numbers::pi_v<float>;
  if (change < -std::numbers::pi_v<float>) change += 2.0f * std::numbers::pi_v<float>;
  // Degrees of turn per metre, scaled into how far the outer wall climbs (up to 28 degrees more).
  const float bank = std::clamp(change / kDeg / 6.0f * 3.5f, -28.0f, 28.0f);
  WallSpan span;
  if (bank > 0.0f) span.left -= bank;  // a right turn throws riders to the left wall
  if (bank < 0.0f) span.right -= bank;
  return span;
}

std::shared_ptr<Mesh> slide_inner_mesh(const Spline& axis) {
  auto mesh = std::make_shared<Mesh>("slide/inner");
  // The angles are zero because the strip follows the walls and ignores them.
  add_strip(*mesh, axis, kSlideRadius, true, 0.0f, 0.0f, true, 19);
  return mesh;
}

std::shared_ptr<Mesh> slide_outer_mesh(const Spline& axis) {
  auto mesh = std::make_shared<Mesh>("slide/outer");
  add_strip(*mesh, axis, kSlideRadius + 0.35f, false, 0.0f, 0.0f, true, 13);
  add_lips(*mesh, axis, kSlideRadius, kSlideRadius + 0.35f);
  return mesh;
}

std::shared_ptr<Mesh> water_mesh(const Spline& axis) {
  auto mesh = std::make_shared<Mesh>("slide/water");
  // The water lies 0.05 inside the slide's surface so the two don't coincide, and keeps to 38
  // degrees either side of the bottom even where a wall climbs.
  add_strip(*mesh, axis, kSlideRadius - 0.05f, true, -38.0f, 38.0f, false, 7);
  return mesh;
}

}  // namespace pb::slide
