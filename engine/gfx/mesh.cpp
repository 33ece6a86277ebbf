// Procedural mesh generators; each face's winding is chosen from its outward direction.
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/gfx/gpu_trash.h"

namespace pb {

namespace {
// Generates meshes by adding vertices and then joining their indices into triangles. Each
// generator passes add_triangle or add_quad a rough outward direction, which settles the winding,
// so corner order only has to go round the face. Vertices are repeated where normals or texture
// coordinates differ, as at hard edges and at the seam of a full turn. Cylinder and capsule share
// revolve, while the disc and the rounded shapes with no usable radius fall back on the plain
// generators. Sizes are full extents centred on the origin, except for sectors, which are centred
// in height only, and extrusions, which follow their path.
float rad(float degrees) { return degrees * kPi / 180.0f; }
// Angle 0 lies on +X and a quarter turn on +Z, so growing angles turn from X towards Z.
vec3 on_circle(float radians) { return {std::cos(radians), 0.0f, std::sin(radians)}; }
}  // namespace

// Only queues the names, because a mesh can die when no context is current. Meshes that were not
// uploaded, or whose context is gone, queue nothing.
Mesh::~Mesh() {
  gfx::release_buffer_name(gpu_vbo, gpu_context);
  gfx::release_buffer_name(gpu_ibo, gpu_context);
  gfx::release_vertex_array_name(gpu_vao, gpu_context);
}

// Scans the positions on each call, so it follows later edits to the mesh. An empty mesh gives
// zero for both bounds.
vec3 Mesh::bounds_min() const {
  if (positions.empty()) return vec3(0.0f);
  vec3 m = positions[0];
  for (const vec3& p : positions) m = glm::min(m, p);
  return m;
}

vec3 Mesh::bounds_max() const {
  if (positions.empty()) return vec3(0.0f);
  vec3 m = positions[0];
  for (const vec3& p : positions) m = glm::max(m, p);
  return m;
}

// Appends to the three arrays together so that one index serves them all. The normal may have any
// length; one too short to have a direction becomes straight up.
std::uint32_t Mesh::add_vertex(const vec3& position, const vec3& normal, const vec2& uv) {
  positions.push_back(position);
  const float len = glm::length(normal);
  normals.push_back(len > 1e-8f ? normal / len : vec3_up);
  uvs.push_back(uv);
  return static_cast<std::uint32_t>(positions.size() - 1);
}

// Keeps triangles counter-clockwise as seen from the outward side. For a = (0,0,0), b = (1,0,0), c
// = (0,0,1) the cross product is (0,-1,0); with outward up the dot product is -1, so b and c
// change places.
void Mesh::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const vec3& outward) {
  const vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
  // The cross product's length is twice the area, and its square is compared here, so lengths
  // under 1e-7 count as degenerate.
  if (glm::dot(n, n) < 1e-14f) return;  // degenerate: adds nothing to the surface
  if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

// The corners must follow the outline, since the split runs along a-c. Each half is oriented and
// checked on its own, so a quad with two corners together still yields one triangle.
void Mesh::add_quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const vec3& outward) {
  add_triangle(a, b, c, outward);
  add_triangle(a, c, d, outward);
}

namespace meshes {

// Uses four vertices per face, 24 in total, because the three faces meeting at a corner need
// different normals.
std::shared_ptr<Mesh> box(const vec3& size) {
  auto m = std::make_shared<Mesh>("Box");
  const vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      // The two axes across the face, in cyclic order: for axis 1 (Y) they are u = 2 (Z) and v = 0
      // (X).
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::uint32_t idx[4];
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) {
        // Starts at the centre of the face; the two assignments after it move the point to a
        // corner.
        vec3 p = n * h;
        p[u] = corners[k][0] * h[u];
        p[v] = corners[k][1] * h[v];
        idx[k] = m->add_vertex(p, n, {corners[k][0] * 0.5f + 0.5f, corners[k][1] * 0.5f + 0.5f});
      }
      m->add_quad(idx[0], idx[1], idx[2], idx[3], n);
    }
  }
  return m;
}

// Too few segments or rings are raised to the smallest counts that enclose a volume. Each ring has
// segments + 1 vertices: the last repeats the first position with u = 1, so the texture does not
// run backwards across the seam.
std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>("Sphere");
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m->add_vertex(n * radius, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
    }
  }
  // Vertices lie ring after ring: with 4 segments, ring 2 and step 3 give 2 * 5 + 3 = 13.
  const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // The sphere is centred on the origin, so the sum of two opposite corners points outwards.
      const vec3 out = m->positions[at(r, s)] + m->positions[at(r + 1, s + 1)];
      // The pole rows lose one triangle each to degeneracy, which add_triangle drops.
      m->add_quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s), out);
    }
  }
  return m;
}

namespace {
// A closed surface of revolution about Y from a profile of (radius, y, normal radius, normal y)
// samples, top to bottom. Flat caps are added where the profile starts or ends off the axis.
std::shared_ptr<Mesh> revolve(const char* name, const std::vector<vec4>& profile, int segments) {
  // The profile needs at least two rows, as the v coordinate divides by rows - 1.
  auto m = std::make_shared<Mesh>(name);
  const int rows = static_cast<int>(profile.size());
  std::vector<std::uint32_t> first(rows);
  for (int r = 0; r < rows; ++r) {
    first[r] = static_cast<std::uint32_t>(m->positions.size());
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const vec3 dir = on_circle(theta);
      const vec3 p = dir * profile[r].x + vec3(0.0f, profile[r].y, 0.0f);
      const vec3 n = dir * profile[r].z + vec3(0.0f, profile[r].w, 0.0f);
      m->add_vertex(p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = first[r] + s, b = first[r] + s + 1, c = first[r + 1] + s + 1, d = first[r + 1] + s;
      // Normals give the outward direction here, because positions also carry the height along the
      // axis, which says nothing about which way a wall faces.
      const vec3 out = m->normals[a] + m->normals[c];
      m->add_quad(a, b, c, d, out);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const vec4& row = profile[end == 0 ? 0 : rows - 1];
    // A profile that ends on the axis is already closed there and gets no cap.
    if (row.x <= 1e-6f) continue;
    const vec3 n{0.0f, end == 0 ? 1.0f : -1.0f, 0.0f};
    // The cap has its own centre and rim, since sharing the wall's vertices would round the edge
    // in the shading.
    const std::uint32_t centre = m->add_vertex({0.0f, row.y, 0.0f}, n, {0.5f, 0.5f});
    const std::uint32_t ring = static_cast<std::uint32_t>(m->positions.size());
    for (int s = 0; s <= segments; ++s) {
      const vec3 dir = on_circle(2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments));
      m->add_vertex(dir * row.x + vec3(0.0f, row.y, 0.0f), n, {dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f});
    }
    for (int s = 0; s < segments; ++s) m->add_triangle(centre, ring + s, ring + s + 1, n);
  }
  return m;
}
}  // namespace

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // Both rows have horizontal normals, which keeps the wall smooth, and both end off the axis, so
  // revolve adds the two flat caps.
  return revolve("Cylinder", {{radius, h, 1, 0}, {radius, -h, 1, 0}}, segments);
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  // Height includes the hemispheres: radius 0.5 and height 2 leave a half body of 0.5, with the
  // poles at 1 and -1. A height below twice the radius gives a sphere of that radius, taller than
  // asked.
  const float half_body = std::max(0.0f, height * 0.5f - radius);
  std::vector<vec4> profile;
  for (int r = 0; r <= rings; ++r) {  // top hemisphere, pole to equator
    const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::sin(phi), half_body + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
  // The equator is sampled again at the lower height, and the band between the two equator rows
  // forms the straight body. With no body the rows coincide and add_triangle drops the band.
  for (int r = 0; r <= rings; ++r) {  // bottom hemisphere, equator to pole
    const float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({radius * std::sin(phi), -half_body + radius * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
  // The sine of a rounded pi is not exactly zero. Setting the pole radii to 0 brings each pole row
  // to one point and makes revolve skip the caps.
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return revolve("Capsule", profile, segments);
}

// The major radius reaches the centre of the tube, so the outer edge lies at major + minor. Both
// directions repeat their first vertices at the end to close the texture.
std::shared_ptr<Mesh> torus(float major_radius, float minor_radius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  auto m = std::make_shared<Mesh>("Torus");
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const vec3 dir = on_circle(theta);
    for (int k = 0; k <= sides; ++k) {
      const float phi = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
      // At phi = 0 the normal points away from the axis, at a quarter turn it points up, and at a
      // half turn it faces the hole.
      const vec3 n = dir * std::cos(phi) + vec3(0.0f, std::sin(phi), 0.0f);
      m->add_vertex(dir * major_radius + n * minor_radius, n,
                    {static_cast<float>(s) / segments, static_cast<float>(k) / sides});
    }
  }
  const auto at = [&](int s, int k) { return static_cast<std::uint32_t>(s * (sides + 1) + k); };
  for (int s = 0; s < segments; ++s) {
    for (int k = 0; k < sides; ++k) {
      // Directions from the origin would be wrong on the side facing the hole, so the vertex
      // normals decide the winding.
      const vec3 out = m->normals[at(s, k)] + m->normals[at(s + 1, k + 1)];
      m->add_quad(at(s, k), at(s + 1, k), at(s + 1, k + 1), at(s, k + 1), out);
    }
  }
  return m;
}

std::shared_ptr<Mesh> ring_sector(float inner_radius, float outer_radius, float height, float start_degrees,
                                  float sweep_degrees, int segments) {
  segments = std::max(segments, 1);
  // Bad radii give an empty mesh and a logged error, so callers still receive an object and not
  // null.
  if (outer_radius <= inner_radius || outer_radius <= 0.0f) {
    Log::error("meshes::ring_sector: outer radius {} is not beyond inner radius {}", outer_radius, inner_radius);
    return std::make_shared<Mesh>("RingSector");
  }
  // Clamped after the check above, so an inner radius of -1 with an outer one of 2 makes a disc.
  inner_radius = std::max(0.0f, inner_radius);
  sweep_degrees = std::clamp(sweep_degrees, -360.0f, 360.0f);
  auto m = std::make_shared<Mesh>(inner_radius > 0.0f ? "RingSector" : "DiscSector");
  const float h = height * 0.5f;
  // A full turn, in either direction, meets itself and needs no end caps. The tolerance absorbs
  // rounding in the degrees.
  const bool full = std::abs(std::abs(sweep_degrees) - 360.0f) < 1e-3f;
  // Step 0 is the start and step `segments` the end: a sweep of 90 from 0 in 3 segments gives 0,
  // 30, 60 and 90 degrees.
  const auto angle = [&](int s) { return rad(start_degrees + sweep_degrees * static_cast<float>(s) / segments); };

  // Top and bottom faces.
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? h : -h;
    const vec3 n{0.0f, side == 0 ? 1.0f : -1.0f, 0.0f};
    if (inner_radius > 0.0f) {
      std::uint32_t prev_in = 0, prev_out = 0;
      for (int s = 0; s <= segments; ++s) {
        const vec3 dir = on_circle(angle(s));
        const std::uint32_t in =
            m->add_vertex(dir * inner_radius + vec3(0, y, 0), n, {dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f});
        const std::uint32_t out =
            m->add_vertex(dir * outer_radius + vec3(0, y, 0), n, {dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f});
        if (s > 0) m->add_quad(prev_in, prev_out, out, in, n);
        prev_in = in;
        prev_out = out;
      }
    } else {
      // With no hole the face is a fan around one centre vertex, which avoids quads whose inner
      // edge has no length.
      const std::uint32_t centre = m->add_vertex({0, y, 0}, n, {0.5f, 0.5f});
      std::uint32_t prev = 0;
      for (int s = 0; s <= segments; ++s) {
        const vec3 dir = on_circle(angle(s));
        const std::uint32_t v =
            m->add_vertex(dir * outer_radius + vec3(0, y, 0), n, {dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f});
        if (s > 0) m->add_triangle(centre, prev, v, n);
        prev = v;
      }
    }
  }
  // Outer and inner walls (smooth about the axis).
  for (int wall = 0; wall < (inner_radius > 0.0f ? 2 : 1); ++wall) {
    const float r = wall == 0 ? outer_radius : inner_radius;
    // Turns the inner wall's normals towards the axis, which is outwards from the solid.
    const float sign = wall == 0 ? 1.0f : -1.0f;
    std::uint32_t prev_top = 0, prev_bottom = 0;
    for (int s = 0; s <= segments; ++s) {
      const vec3 dir = on_circle(angle(s));
      const float u = static_cast<float>(s) / segments;
      const std::uint32_t top = m->add_vertex(dir * r + vec3(0, h, 0), dir * sign, {u, 1.0f});
      const std::uint32_t bottom = m->add_vertex(dir * r + vec3(0, -h, 0), dir * sign, {u, 0.0f});
      if (s > 0) {
        // The direction halfway along the segment just closed: with 30 degree steps, s = 1 gives
        // 30 - 15 = 15 degrees. A negative sweep works too, as the half step has the sweep's sign.
        const vec3 mid = on_circle(angle(s) - rad(sweep_degrees) * 0.5f / segments) * sign;
        m->add_quad(prev_top, top, bottom, prev_bottom, mid);
      }
      prev_top = top;
      prev_bottom = bottom;
    }
  }
  // End caps of a partial sweep.
  if (!full) {
    for (int end = 0; end < 2; ++end) {
      const float a = angle(end == 0 ? 0 : segments);
      const vec3 dir = on_circle(a);
      // The cap faces away from the sector: backwards at the start, forwards at the end.
      const vec3 tangent{-std::sin(a), 0.0f, std::cos(a)};
      // The tangent points towards growing angles. For a positive sweep the start gets -1 and the
      // end +1; a negative sweep swaps them, so each cap still faces out of the solid.
      const float forward = (sweep_degrees >= 0.0f) == (end == 1) ? 1.0f : -1.0f;
      const vec3 n = tangent * forward;
      const std::uint32_t a0 = m->add_vertex(dir * inner_radius + vec3(0, h, 0), n, {0, 1});
      const std::uint32_t a1 = m->add_vertex(dir * outer_radius + vec3(0, h, 0), n, {1, 1});
      const std::uint32_t a2 = m->add_vertex(dir * outer_radius + vec3(0, -h, 0), n, {1, 0});
      const std::uint32_t a3 = m->add_vertex(dir * inner_radius + vec3(0, -h, 0), n, {0, 0});
      m->add_quad(a0, a1, a2, a3, n);
    }
  }
  return m;
}

std::shared_ptr<Mesh> rounded_box(const vec3& size, float radius, int segments) {
  segments = std::max(segments, 1);
  const vec3 h = glm::max(size * 0.5f, vec3(0.0f));
  // The radius cannot exceed the smallest half size. A cube of size 2 with radius 1 or more
  // therefore becomes a sphere.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  // Beyond this branch each half size is greater than 1e-6, which the divisions by `half` below
  // rely on.
  if (radius <= 1e-6f) {
    auto plain = box(size);
    plain->name = "RoundedBox";
    return plain;
  }
  auto m = std::make_shared<Mesh>("RoundedBox");
  const vec3 inner = h - vec3(radius);
  // Grid lines across each face: the rounding band at both ends in `segments` steps (spaced by
  // angle, so the curve is even), and the flat middle as one span.
  std::vector<float> steps;  // -1..1 across a face, in units of its half size
  // For half size 1, radius 0.25 and 2 segments the lines fall at about -1, -0.93, -0.75, 0.75,
  // 0.93 and 1. The list is reused between calls, so callers take a copy.
  auto along = [&](float half, float inner_half) {
    steps.clear();
    for (int i = 0; i <= segments; ++i) {
      const float a = (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(segments);
      steps.push_back((-inner_half - radius * std::cos(a)) / half);
    }
    for (int i = segments; i >= 0; --i) {
      const float a = (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(segments);
      const float x = (inner_half + radius * std::cos(a)) / half;
      // When the radius takes up the whole half size, both bands meet at 0; the repeated line is
      // skipped, as it would add a strip of no width.
      if (x > steps.back() + 1e-6f) steps.push_back(x);
    }
    return steps;
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const std::vector<float> us = along(h[u], inner[u]);
    const std::vector<float> vs = along(h[v], inner[v]);
    for (int sign = -1; sign <= 1; sign += 2) {
      const auto first = static_cast<std::uint32_t>(m->positions.size());
      for (float fv : vs) {
        for (float fu : us) {
          vec3 p(0.0f);
          p[axis] = static_cast<float>(sign) * h[axis];
          p[u] = fu * h[u];
          p[v] = fv * h[v];
          // Pull the point on the plain box onto the rounded one: nearest point of the inner box,
          // then out by the radius.
          const vec3 core = glm::clamp(p, -inner, inner);
          // With half sizes of 1 and radius 0.25, the edge point (1, 1, 0) has core (0.75, 0.75,
          // 0) and normal (0.71, 0.71, 0), and lands near (0.93, 0.93, 0). The neighbouring face
          // reaches the same point and normal, so no seam shows in the shading.
          vec3 n = p - core;
          const float len = glm::length(n);
          n = len > 1e-7f ? n / len : vec3(0.0f);
          if (len <= 1e-7f) n[axis] = static_cast<float>(sign);
          m->add_vertex(core + n * radius, n, {fu * 0.5f + 0.5f, fv * 0.5f + 0.5f});
        }
      }
      const auto row = static_cast<std::uint32_t>(us.size());
      for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
          // Vertices of a face are stored row by row, so adding `row` moves one line along v and
          // adding 1 moves one along u.
          const std::uint32_t a = first + j * row + i;
          const vec3 out = m->normals[a] + m->normals[a + row + 1];
          m->add_quad(a, a + 1, a + row + 1, a + row, glm::dot(out, out) > 1e-8f ? out : m->normals[a]);
        }
      }
    }
  }
  return m;
}

std::shared_ptr<Mesh> rounded_ring_sector(float inner_radius, float outer_radius, float height, float start_degrees,
                                          float sweep_degrees, float radius, int segments, int bevel_segments) {
  segments = std::max(segments, 1);
  bevel_segments = std::max(bevel_segments, 1);
  if (outer_radius <= inner_radius || outer_radius <= 0.0f) {
    Log::error("meshes::rounded_ring_sector: outer radius {} is not beyond inner radius {}", outer_radius,
               inner_radius);
    return std::make_shared<Mesh>("RoundedRingSector");
  }
  inner_radius = std::max(0.0f, inner_radius);
  sweep_degrees = std::clamp(sweep_degrees, -360.0f, 360.0f);
  const float hh = std::max(height, 0.0f) * 0.5f;
  // The bevel may use at most half the ring's width and half its height. For radii 1 and 3 and
  // height 1 the limit is min(1, 0.5) = 0.5.
  radius = std::clamp(radius, 0.0f, std::min((outer_radius - inner_radius) * 0.5f, hh));
  if (radius <= 1e-6f) {
    auto plain = ring_sector(inner_radius, outer_radius, height, start_degrees, sweep_degrees, segments);
    plain->name = "RoundedRingSector";
    return plain;
  }
  auto m = std::make_shared<Mesh>("RoundedRingSector");
  // The cross-section (distance from the axis, height) as a rounded rectangle, counter-clockwise
  // from the outer wall's bottom, with the outward normal at each point.
  struct ProfilePoint {
    vec2 p, n;
  };
  std::vector<ProfilePoint> profile;
  // These are the centres of the four corner arcs, set in from the outline by the radius.
  const vec2 corners[4] = {{outer_radius - radius, -hh + radius},
                           {outer_radius - radius, hh - radius},
                           {inner_radius + radius, hh - radius},
                           {inner_radius + radius, -hh + radius}};
  for (int c = 0; c < 4; ++c) {
    // The arcs start at -90, 0, 90 and 180 degrees. Each ends with the normal the next one begins
    // with, so joining them yields the flat sides without extra points.
    const float from = kPi * 0.5f * static_cast<float>(c - 1);
    for (int i = 0; i <= bevel_segments; ++i) {
      const float a = from + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(bevel_segments);
      const vec2 n{std::cos(a), std::sin(a)};
      profile.push_back({corners[c] + n * radius, n});
    }
  }
  const auto np = static_cast<std::uint32_t>(profile.size());
  const bool full = std::abs(std::abs(sweep_degrees) - 360.0f) < 1e-3f;
  const auto angle = [&](int s) { return rad(start_degrees + sweep_degrees * static_cast<float>(s) / segments); };
  // Walls: the profile swept about +Y, one ring of vertices per step.
  for (int s = 0; s <= segments; ++s) {
    const vec3 dir = on_circle(angle(s));
    for (std::uint32_t k = 0; k < np; ++k) {
      const ProfilePoint& q = profile[k];
      m->add_vertex(dir * q.p.x + vec3(0, q.p.y, 0), dir * q.n.x + vec3(0, q.n.y, 0),
                    {static_cast<float>(s) / segments, static_cast<float>(k) / static_cast<float>(np)});
    }
  }
  for (int s = 0; s < segments; ++s) {
    for (std::uint32_t k = 0; k < np; ++k) {
      const std::uint32_t a = static_cast<std::uint32_t>(s) * np + k;
      // The profile closes on itself, so the last point joins the first of the same ring. With np
      // = 16, s = 1 and k = 15, a is 31 and b is 16; the next ring holds 47 and 32.
      const std::uint32_t b = static_cast<std::uint32_t>(s) * np + (k + 1) % np;
      const vec3 out = m->normals[a] + m->normals[b + np];
      // Without a hole the inner side collapses onto the axis, and add_triangle drops its empty
      // triangles.
      m->add_quad(a, b, b + np, a + np, glm::dot(out, out) > 1e-8f ? out : m->normals[a]);
    }
  }
  // Flat end caps of a partial sweep: a fan over the convex cross-section.
  if (!full) {
    const vec2 mid{(inner_radius + outer_radius) * 0.5f, 0.0f};
    for (int end = 0; end < 2; ++end) {
      const float a = angle(end == 0 ? 0 : segments);
      const vec3 dir = on_circle(a);
      const vec3 tangent{-std::sin(a), 0.0f, std::cos(a)};  // the way the sweep turns
      // Starts from the turning direction, reversed for the start cap and reversed again for a
      // negative sweep, so both caps face out of the solid.
      const vec3 n = tangent * (end == 0 ? -1.0f : 1.0f) * (sweep_degrees < 0.0f ? -1.0f : 1.0f);
      const std::uint32_t centre = m->add_vertex(dir * mid.x, n, {0.5f, 0.5f});
      const auto first = static_cast<std::uint32_t>(m->positions.size());
      for (const ProfilePoint& q : profile) {
        m->add_vertex(dir * q.p.x + vec3(0, q.p.y, 0), n,
                      {(q.p.x - inner_radius) / (outer_radius - inner_radius), q.p.y / (2.0f * hh) + 0.5f});
      }
      // The modulo closes the fan, as the outline does not repeat its first point.
      for (std::uint32_t k = 0; k < np; ++k) m->add_triangle(centre, first + k, first + (k + 1) % np, n);
    }
  }
  return m;
}

// An inner radius of zero selects the fan faces and leaves out the inner wall. A radius of zero or
// less gives ring_sector's empty mesh and logged error.
std::shared_ptr<Mesh> disc_sector(float radius, float height, float start_degrees, float sweep_degrees, int segments) {
  return ring_sector(0.0f, radius, height, start_degrees, sweep_degrees, segments);
}

std::shared_ptr<Mesh> extrude(const std::vector<vec2>& profile_in, const std::vector<vec3>& path, bool capped) {
  auto m = std::make_shared<Mesh>("Extrusion");
  if (profile_in.size() < 3 || path.size() < 2) {
    Log::error("meshes::extrude: needs a profile of 3+ points and a path of 2+ (got {} and {})", profile_in.size(),
               path.size());
    return m;
  }
  // Orient the profile counter-clockwise so its edge normals (dy, -dx) point outwards.
  std::vector<vec2> profile = profile_in;
  // The sum is twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) gives +2 and is
  // kept. Its bottom edge then has normal (0, -1), pointing out; a negative sum means clockwise
  // and is reversed.
  float area = 0.0f;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const vec2& a = profile[i];
    const vec2& b = profile[(i + 1) % profile.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0.0f) std::reverse(profile.begin(), profile.end());
  const std::size_t np = profile.size(), nq = path.size();

  // A frame per path point: tangent along the path, side and up across it, carried along the
  // path by rotating the previous frame so the profile does not twist.
  std::vector<vec3> sides(nq), ups(nq);
  // The path must begin with two distinct points, since this step supplies the first direction.
  vec3 prev_t = glm::normalize(path[1] - path[0]);
  // World up cannot serve as a reference on a nearly vertical path, where it would be almost
  // parallel to the tangent, so Z takes its place.
  vec3 up = std::abs(prev_t.y) > 0.99f ? vec3(0, 0, 1) : vec3_up;
  for (std::size_t i = 0; i < nq; ++i) {
    vec3 t;
    if (i == 0)
      t = path[1] - path[0];
    else if (i == nq - 1)
      t = path[i] - path[i - 1];
    else
      t = glm::normalize(path[i] - path[i - 1]) + glm::normalize(path[i + 1] - path[i]);
    // At an inner point the tangent halves the bend. If the path doubles straight back the two
    // directions cancel, and the previous tangent is kept.
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : prev_t;
    const vec3 axis = glm::cross(prev_t, t);
    if (glm::length(axis) > 1e-6f) {
      // Rounding can push the dot product of two unit vectors just past 1, where acos returns no
      // number.
      const float ang = std::acos(std::clamp(glm::dot(prev_t, t), -1.0f, 1.0f));
      up = glm::angleAxis(ang, glm::normalize(axis)) * up;
    }
    // Removes the part of up that lies along the tangent, so small errors do not build up along
    // the path.
    up = glm::normalize(up - t * glm::dot(up, t));
    // This order makes side, up and tangent right-handed: up +Y and tangent +Z give side +X. The
    // caps rely on it to recover the tangent.
    sides[i] = glm::normalize(glm::cross(up, t));
    ups[i] = up;
    prev_t = t;
  }
  const auto place = [&](std::size_t q, const vec2& p) { return path[q] + sides[q] * p.x + ups[q] * p.y; };

  // Walls: each profile edge is a flat band with its own vertices.
  for (std::size_t e = 0; e < np; ++e) {
    const vec2 a = profile[e], b = profile[(e + 1) % np];
    const vec2 n2 = glm::normalize(vec2(b.y - a.y, -(b.x - a.x)));
    std::uint32_t prev_a = 0, prev_b = 0;
    // Texture v is the distance along the path, so a pattern keeps its scale over long and short
    // steps; u runs 0 to 1 across each edge.
    float travelled = 0.0f;
    for (std::size_t q = 0; q < nq; ++q) {
      if (q > 0) travelled += glm::distance(path[q], path[q - 1]);
      const vec3 n = sides[q] * n2.x + ups[q] * n2.y;
      const std::uint32_t va = m->add_vertex(place(q, a), n, {0.0f, travelled});
      const std::uint32_t vb = m->add_vertex(place(q, b), n, {1.0f, travelled});
      if (q > 0) m->add_quad(prev_a, prev_b, vb, va, n);
      prev_a = va;
      prev_b = vb;
    }
  }
  if (capped) {
    // The caps fan out from the average of the points, so that point must see each whole edge from
    // inside, as it does in a convex profile.
    vec2 centre(0.0f);
    for (const vec2& p : profile) centre += p;
    centre /= static_cast<float>(np);
    for (int end = 0; end < 2; ++end) {
      const std::size_t q = end == 0 ? 0 : nq - 1;
      // Side cross up gives the tangent back; the start cap faces against it and the end cap along
      // it.
      const vec3 t = glm::normalize(glm::cross(sides[q], ups[q]));
      const vec3 n = end == 0 ? -t : t;
      const std::uint32_t c = m->add_vertex(place(q, centre), n, {0.5f, 0.5f});
      const std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
      // Cap texture coordinates are in profile units around 0.5, so a profile wider than 1 goes
      // beyond the 0 to 1 range.
      for (const vec2& p : profile) m->add_vertex(place(q, p), n, p - centre + vec2(0.5f));
      for (std::size_t e = 0; e < np; ++e) {
        m->add_triangle(c, first + static_cast<std::uint32_t>(e), first + static_cast<std::uint32_t>((e + 1) % np), n);
      }
    }
  }
  return m;
}

// Lies in the XY plane and faces -Z. The corners as listed wind towards +Z, so add_triangle swaps
// two in each half; there is no back face.
std::shared_ptr<Mesh> quad(const vec2& size) {
  auto m = std::make_shared<Mesh>("Quad");
  const vec2 h = size * 0.5f;
  const vec3 n{0.0f, 0.0f, -1.0f};
  const std::uint32_t a = m->add_vertex({-h.x, -h.y, 0}, n, {0, 0});
  const std::uint32_t b = m->add_vertex({h.x, -h.y, 0}, n, {1, 0});
  const std::uint32_t c = m->add_vertex({h.x, h.y, 0}, n, {1, 1});
  const std::uint32_t d = m->add_vertex({-h.x, h.y, 0}, n, {0, 1});
  m->add_quad(a, b, c, d, n);
  return m;
}

}  // namespace meshes
}  // namespace pb
