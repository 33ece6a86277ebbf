// Triangle meshes and the procedural shapes every game's content is built from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pb {

// Positions, unit normals and texture coordinates per vertex; three indices per triangle.
// Front faces wind so that cross(b - a, c - a) points out of the surface. Shared between
// renderers through shared_ptr; after editing the arrays call apply() so the GPU copy follows.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name(std::move(name)) {}
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<std::uint32_t> indices;

  [[nodiscard]] std::size_t vertex_count() const { return positions.size(); }
  [[nodiscard]] std::size_t triangle_count() const { return indices.size() / 3; }
  // Axis-aligned bounds of the positions (both zero for an empty mesh).
  [[nodiscard]] vec3 bounds_min() const;
  [[nodiscard]] vec3 bounds_max() const;
  void apply() { ++version; }

  // --- building: a vertex, and triangles wound to face along the given outward direction.
  std::uint32_t add_vertex(const vec3& position, const vec3& normal, const vec2& uv);
  void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const vec3& outward);
  // a, b, c, d around the quad's rim in either direction.
  void add_quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const vec3& outward);

  // --- for the renderer
  std::uint32_t version = 1;
  std::uint32_t gpu_version = 0;
  std::uint32_t gpu_vao = 0, gpu_vbo = 0, gpu_ibo = 0;
  std::uint64_t gpu_context = 0;
  // Local bounds as of `bounds_version` (culling reads them without walking the positions).
  std::uint32_t bounds_version = 0;
  vec3 cached_bounds_min{0.0f}, cached_bounds_max{0.0f};
};

// Every shape is centred on its local origin, with Y up; angles are degrees about +Y, 0 along +X,
// increasing towards +Z. Segment counts below their minimum are raised to it.
namespace meshes {
std::shared_ptr<Mesh> box(const vec3& size = vec3(1.0f));
// A box whose edges and corners are rounded with `radius` (kept within half the smallest side;
// 0 gives a plain box), each rounding in `segments` steps, with smooth normals around the rounding.
std::shared_ptr<Mesh> rounded_box(const vec3& size = vec3(1.0f), float radius = 0.1f, int segments = 3);
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Total height includes both hemispheres (height >= 2 * radius).
std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
std::shared_ptr<Mesh> torus(float major_radius = 1.0f, float minor_radius = 0.25f, int segments = 32, int sides = 16);
// A slice of a thick ring: between two radii, `height` tall, from
// start_degrees sweeping sweep_degrees (360: the full ring, no end caps).
std::shared_ptr<Mesh> ring_sector(float inner_radius, float outer_radius, float height, float start_degrees,
                                  float sweep_degrees, int segments = 16);
// A ring sector whose four long edges (top and bottom, inner and outer) are rounded with `radius`
// (kept within half the wall's thickness and height), each in `bevel_segments` steps; the end caps
// of a partial sweep are flat.
std::shared_ptr<Mesh> rounded_ring_sector(float inner_radius, float outer_radius, float height, float start_degrees,
                                          float sweep_degrees, float radius = 0.1f, int segments = 16,
                                          int bevel_segments = 3);
// A slice of a thick disc: a ring sector with no hole.
std::shared_ptr<Mesh> disc_sector(float radius, float height, float start_degrees, float sweep_degrees,
                                  int segments = 16);
// A closed 2D profile (x to the path's side, y to its up) swept along a path of at least two
// points; `capped` closes both ends. A profile of fewer than three points gives an empty mesh.
std::shared_ptr<Mesh> extrude(const std::vector<vec2>& profile, const std::vector<vec3>& path, bool capped = true);
// A flat quad in the XY plane facing -Z (towards a default camera), for sprites.
std::shared_ptr<Mesh> quad(const vec2& size = vec2(1.0f));
}  // namespace meshes

}  // namespace pb
