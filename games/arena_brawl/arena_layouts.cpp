// Arena shapes as data, and the floor, obstacles and sky built from them.
#include "games/arena_brawl/arena_layouts.h"

#include <cmath>
#include <numbers>

#include "engine/gfx/mesh.h"
#include "engine/gfx/renderers.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"

namespace pb::arena {

namespace {

using Outline = std::vector<vec2>;

// Twice the signed area of the triangle: positive when c lies to the side the outlines turn to.
float turn(vec2 a, vec2 b, vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool inside(const Outline& o, vec2 p, float margin) {
  for (std::size_t i = 0; i < o.size(); ++i) {
    const vec2 a = o[i];
    const vec2 b = o[(i + 1) % o.size()];
    const float len = glm::length(b - a);
    if (len <= 0.0f) continue;
    if (turn(a, b, p) / len < margin) return false;
  }
  return true;
}

// Outlines go round with the angle growing from +x towards +z.
Outline regular(int sides, float radius, vec2 centre = vec2(0.0f), float start_degrees = 0.0f) {
  Outline o;
  for (int i = 0; i < sides; ++i) {
    const float a = glm::radians(start_degrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides));
    o.push_back(centre + radius * vec2(std::cos(a), std::sin(a)));
  }
  return o;
}
Outline disc(float radius, vec2 centre = vec2(0.0f)) { return regular(36, radius, centre); }
Outline rect(vec2 centre, vec2 size) {
  const vec2 h = size * 0.5f;
  return {centre + vec2(h.x, -h.y), centre + vec2(h.x, h.y), centre + vec2(-h.x, h.y), centre + vec2(-h.x, -h.y)};
}
// A wheel: a rim between two radii in segments, each a convex quad.
void add_rim(std::vector<Outline>& floor, float inner, float outer, int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec2 d0(std::cos(a0), std::sin(a0));
    const vec2 d1(std::cos(a1), std::sin(a1));
    floor.push_back({d0 * outer, d1 * outer, d1 * inner, d0 * inner});
  }
}
std::vector<vec2> circle_points(int count, float radius, float start_degrees = 90.0f, vec2 centre = vec2(0.0f)) {
  std::vector<vec2> p;
  for (int i = 0; i < count; ++i) {
    const float a = glm::radians(start_degrees + 360.0f * static_cast<float>(i) / static_cast<float>(count));
    p.push_back(centre + radius * vec2(std::cos(a), std::sin(a)));
  }
  return p;
}
ArenaObstacle pillar(vec2 at, float height = 2.6f) { return {at, vec3(1.4f, height, 1.4f), 0.0f, true}; }
ArenaObstacle wall(vec2 at, float length, float yaw) { return {at, vec3(length, 1.1f, 0.6f), yaw, false}; }

// How far (x, z) lies from an obstacle's footprint; 0 inside it.
float clearance(const ArenaObstacle& o, vec2 p) {
  const vec3 local = glm::inverse(quat_from_euler(vec3(0.0f, o.yaw, 0.0f))) * vec3(p.x - o.at.x, 0.0f, p.y - o.at.y);
  if (o.pillar) return std::max(0.0f, glm::length(vec2(local.x, local.z)) - 0.5f * o.size.x);
  const vec2 outside = glm::max(glm::abs(vec2(local.x, local.z)) - 0.5f * vec2(o.size.x, o.size.z), vec2(0.0f));
  return glm::length(outside);
}

}  // namespace

std::vector<vec2> spread_spawns(const ArenaLayout& layout, int count) {
  // Candidates on a half-metre grid, well inside the floor and clear of the obstacles.
  constexpr float kGrid = 0.5f;
  constexpr float kEdgeMargin = 1.2f;
  constexpr float kObstacleMargin = 1.0f;
  std::vector<vec2> free;
  for (float x = -20.0f; x <= 20.0f; x += kGrid) {
    for (float z = -20.0f; z <= 20.0f; z += kGrid) {
      const vec2 p(x, z);
      if (!on_floor(layout, p, kEdgeMargin)) continue;
      bool clear = true;
      for (const ArenaObstacle& o : layout.obstacles) clear = clear && clearance(o, p) >= kObstacleMargin;
      if (clear) free.push_back(p);
    }
  }
  // Each spot in turn is the free point farthest from the start and the spots already taken; a
  // point nearer the start than kSpawnDistance is never taken while a farther one is free.
  std::vector<vec2> spots;
  std::vector<float> nearest(free.size());
  for (std::size_t i = 0; i < free.size(); ++i) nearest[i] = glm::distance(free[i], layout.start);
  const auto score = [&](std::size_t i) {
    const float from_start = glm::distance(free[i], layout.start);
    return from_start >= kSpawnDistance ? nearest[i] : nearest[i] - 1000.0f + from_start;
  };
  for (int k = 0; k < count && !free.empty(); ++k) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < free.size(); ++i) {
      if (score(i) > score(best)) best = i;
    }
    spots.push_back(free[best]);
    for (std::size_t i = 0; i < free.size(); ++i) nearest[i] = std::min(nearest[i], glm::distance(free[i], free[best]));
  }
  return spots;
}

namespace {

constexpr float kPlayScale = 0.6f;
constexpr int kClouds = 56;

std::vector<ArenaLayout> build_layouts() {
  std::vector<ArenaLayout> all(kArenaCount);
  const auto named = [&](int n, const char* shape, Color top, Color side) -> ArenaLayout& {
    ArenaLayout& l = all[static_cast<std::size_t>(n - 1)];
    l.scene = arena_scene_name(n);
    l.shape = shape;
    l.top = top;
    l.side = side;
    return l;
  };
  const Color rock = Color::rgba8(132, 98, 76);
  const Color slate = Color::rgba8(104, 100, 120);

  ArenaLayout& a1 = named(1, "round", Color::rgba8(128, 210, 110), rock);
  a1.floor = {disc(9.0f)};
  a1.opponents = 3;
  a1.start = {0.0f, -5.0f};

  ArenaLayout& a2 = named(2, "square", Color::rgba8(240, 212, 140), rock);
  a2.floor = {rect(vec2(0.0f), vec2(17.0f))};
  a2.opponents = 3;
  a2.start = {0.0f, -4.7f};

  ArenaLayout& a3 = named(3, "cross", Color::rgba8(170, 200, 250), slate);
  a3.floor = {rect(vec2(0.0f), vec2(23.0f, 7.0f)), rect(vec2(0.0f), vec2(7.0f, 23.0f))};
  a3.opponents = 4;
  a3.start = {0.0f, -5.8f};

  ArenaLayout& a4 = named(4, "ring with a hole", Color::rgba8(200, 170, 240), slate);
  // The middle is wide enough to start on, the hole round it still too wide to step over.
  add_rim(a4.floor, 7.5f, 13.5f, 24);
  a4.floor.push_back(disc(4.5f));
  a4.floor.push_back(rect(vec2(6.0f, 0.0f), vec2(4.0f, 3.4f)));
  a4.floor.push_back(rect(vec2(-6.0f, 0.0f), vec2(4.0f, 3.4f)));
  a4.opponents = 4;

  ArenaLayout& a5 = named(5, "two islands and a bridge", Color::rgba8(120, 214, 170), rock);
  a5.floor = {disc(6.5f, vec2(-9.0f, 0.0f)), disc(6.5f, vec2(9.0f, 0.0f)), rect(vec2(0.0f), vec2(8.0f, 3.4f))};
  a5.opponents = 5;
  a5.start = {-9.0f, 0.0f};

  ArenaLayout& a6 = named(6, "narrowing strip", Color::rgba8(250, 180, 150), rock);
  a6.floor = {{{9.0f, -12.0f}, {2.5f, 12.0f}, {-2.5f, 12.0f}, {-9.0f, -12.0f}}};
  a6.opponents = 5;
  a6.start = {0.0f, 3.3f};

  ArenaLayout& a7 = named(7, "round with pillars", Color::rgba8(150, 220, 120), rock);
  a7.floor = {disc(11.0f)};
  for (const vec2 p : circle_points(4, 6.0f, 45.0f)) a7.obstacles.push_back(pillar(p));
  a7.opponents = 6;
  a7.start = {0.0f, -6.5f};

  ArenaLayout& a8 = named(8, "walled square", Color::rgba8(230, 226, 150), rock);
  a8.floor = {rect(vec2(0.0f), vec2(24.0f))};
  a8.obstacles = {wall({5.0f, 5.0f}, 5.0f, 45.0f), wall({-5.0f, 5.0f}, 5.0f, -45.0f), wall({5.0f, -5.0f}, 5.0f, -45.0f),
                  wall({-5.0f, -5.0f}, 5.0f, 45.0f)};
  a8.opponents = 6;

  ArenaLayout& a9 = named(9, "octagon with pillars", Color::rgba8(150, 200, 240), slate);
  a9.floor = {regular(8, 12.5f, vec2(0.0f), 22.5f)};
  for (const vec2 p : circle_points(6, 6.5f, 0.0f)) a9.obstacles.push_back(pillar(p, 3.0f));
  a9.opponents = 7;

  ArenaLayout& a10 = named(10, "great cross", Color::rgba8(240, 170, 200), slate);
  a10.floor = {rect(vec2(0.0f), vec2(30.0f, 8.0f)), rect(vec2(0.0f), vec2(8.0f, 30.0f)), rect(vec2(0.0f), vec2(13.0f))};
  for (const vec2 p : {vec2(4.5f, 4.5f), vec2(-4.5f, 4.5f), vec2(4.5f, -4.5f), vec2(-4.5f, -4.5f)})
    a10.obstacles.push_back(pillar(p));
  a10.opponents = 7;

  ArenaLayout& a11 = named(11, "great round with walls", Color::rgba8(140, 216, 150), rock);
  a11.floor = {disc(13.5f)};
  a11.obstacles = {wall({0.0f, 5.5f}, 8.0f, 0.0f), wall({0.0f, -5.5f}, 8.0f, 0.0f), wall({7.0f, 0.0f}, 4.0f, 90.0f),
                   wall({-7.0f, 0.0f}, 4.0f, 90.0f)};
  a11.opponents = 8;

  ArenaLayout& a12 = named(12, "flower", Color::rgba8(250, 200, 120), rock);
  a12.floor = {disc(8.0f)};
  for (const vec2 c : circle_points(4, 10.5f, 0.0f)) a12.floor.push_back(disc(5.5f, c));
  a12.opponents = 8;
  // Drawn at a comfortable size, played tighter: throws of 4-6 m must reach the edge often enough
  // that a match ends within two minutes.
  for (ArenaLayout& l : all) {
    for (Outline& o : l.floor) {
      for (vec2& p : o) p *= kPlayScale;
    }
    for (ArenaObstacle& ob : l.obstacles) {
      ob.at *= kPlayScale;
      if (!ob.pillar) ob.size.x *= kPlayScale;  // walls keep their height, so they still block throws
    }
    l.start *= kPlayScale;
    l.spawns = spread_spawns(l, l.opponents);
  }
  return all;
}

// The meshes and materials of the floors, obstacles and clouds, one set per engine.
struct WorldLook {
  std::shared_ptr<Mesh> cloud = meshes::sphere(1.0f, 16, 10);
  std::shared_ptr<Mesh> wall_box = meshes::box(vec3(1.0f));
  std::shared_ptr<Mesh> pillar = meshes::cylinder(0.5f, 1.0f, 20);
  std::shared_ptr<Mesh> cap = meshes::cylinder(0.6f, 0.16f, 20);
  std::shared_ptr<Material> cloud_white = std::make_shared<Material>("arena/cloud", Color{1.0f, 1.0f, 1.0f, 0.9f});
  std::shared_ptr<Material> stone = std::make_shared<Material>("arena/stone", Color::rgba8(236, 232, 224));
  std::shared_ptr<Material> stone_trim = std::make_shared<Material>("arena/trim", Color::rgba8(255, 120, 90));
};

}  // namespace

std::string arena_scene_name(int n) { return (n >= 9 ? "S" : "s") + std::to_string(n); }

const std::vector<ArenaLayout>& arena_layouts() {
  static const auto* layouts = new std::vector<ArenaLayout>(build_layouts());
  return *layouts;
}

bool on_floor(const ArenaLayout& layout, vec2 p, float margin) {
  // A point on the seam of two pieces lies on the edge of both, where rounding (which differs
  // where multiplies and adds are fused, as on ARM) may put it a hair outside each: the seam is
  // given a tenth of a millimetre.
  constexpr float kSeam = 1e-4f;
  const auto covered = [&](vec2 q) {
    for (const Outline& o : layout.floor) {
      if (inside(o, q, -kSeam)) return true;
    }
    return false;
  };
  if (!covered(p)) return false;
  // Pieces join edge to edge, so the margin is judged round the point rather than per piece.
  for (int i = 0; i < 12 && margin > 0.0f; ++i) {
    const float a = glm::radians(30.0f * static_cast<float>(i));
    if (!covered(p + margin * vec2(std::cos(a), std::sin(a)))) return false;
  }
  return true;
}

void build_arena_world(Engine& engine, const ArenaLayout& layout) {
  // The top: one fan per piece; the underside tapers to a rocky point so the arena floats.
  auto top = std::make_shared<Mesh>("arena/top");
  auto rock = std::make_shared<Mesh>("arena/rock");
  std::vector<vec3> nav_vertices;
  std::vector<int> nav_indices;
  std::vector<std::uint32_t> solid_indices;
  const vec3 up(0.0f, 1.0f, 0.0f);
  for (const Outline& o : layout.floor) {
    vec2 centre(0.0f);
    for (const vec2 p : o) centre += p;
    centre /= static_cast<float>(o.size());
    const auto base = static_cast<std::uint32_t>(top->positions.size());
    const int nav_base = static_cast<int>(nav_vertices.size());
    for (const vec2 p : o) {
      top->add_vertex(vec3(p.x, 0.0f, p.y), up, p * 0.25f);
      nav_vertices.emplace_back(p.x, 0.0f, p.y);
    }
    for (std::uint32_t i = 1; i + 1 < o.size(); ++i) {
      top->add_triangle(base, base + i, base + i + 1, up);
      // Seen from above the fan must turn the other way round for its normal to point up.
      nav_indices.insert(nav_indices.end(),
                         {nav_base, nav_base + static_cast<int>(i) + 1, nav_base + static_cast<int>(i)});
      solid_indices.insert(solid_indices.end(), {base, base + i, base + i + 1});
    }
    const float depth = 2.5f + 0.12f * glm::length(o.front() - centre);
    for (std::size_t i = 0; i < o.size(); ++i) {
      const vec2 a = o[i];
      const vec2 b = o[(i + 1) % o.size()];
      const vec2 a_low = centre + (a - centre) * 0.45f;
      const vec2 b_low = centre + (b - centre) * 0.45f;
      const vec3 pa(a.x, 0.0f, a.y), pb(b.x, 0.0f, b.y);
      const vec3 qa(a_low.x, -depth, a_low.y), qb(b_low.x, -depth, b_low.y);
      const vec3 out = glm::normalize(glm::cross(pb - pa, qa - pa));
      const vec3 outward =
          glm::dot(out, vec3(a.x + b.x - 2.0f * centre.x, 0.0f, a.y + b.y - 2.0f * centre.y)) >= 0.0f ? out : -out;
      const auto i0 = rock->add_vertex(pa, outward, vec2(0.0f));
      const auto i1 = rock->add_vertex(pb, outward, vec2(1.0f, 0.0f));
      const auto i2 = rock->add_vertex(qb, outward, vec2(1.0f, 1.0f));
      const auto i3 = rock->add_vertex(qa, outward, vec2(0.0f, 1.0f));
      rock->add_quad(i0, i1, i2, i3, outward);
    }
  }
  Object& floor = engine.create_object("Arena");
  floor.set_tag("Arena");
  floor.add_component<MeshRenderer>(top, std::make_shared<Material>("arena/top", layout.top));
  floor.add_component<MeshCollider>(top->positions, solid_indices);
  floor.add_component<NavSurface>(std::move(nav_vertices), std::move(nav_indices));
  Object& underside = engine.create_object("Rock", &floor);
  underside.add_component<MeshRenderer>(rock, std::make_shared<Material>("arena/rock", layout.side));

  const WorldLook& s = engine.cache<WorldLook>();
  for (const ArenaObstacle& ob : layout.obstacles) {
    Object& o = engine.create_object(ob.pillar ? "Pillar" : "Wall");
    o.set_tag("Wall");
    o.set_position(vec3(ob.at.x, ob.size.y * 0.5f, ob.at.y));
    o.set_angles(vec3(0.0f, ob.yaw, 0.0f));
    o.add_component<BoxCollider>(ob.size);
    o.add_component<NavSurface>(vec3(0.0f), ob.size, false);
    Object& look = engine.create_object("Look", &o);
    look.set_local_scale(ob.size);
    look.add_component<MeshRenderer>(ob.pillar ? s.pillar : s.wall_box, s.stone);
    Object& trim = engine.create_object("Trim", &o);
    trim.set_local_position(vec3(0.0f, ob.size.y * 0.5f, 0.0f));
    if (ob.pillar) {
      trim.set_local_scale(vec3(ob.size.x, 1.0f, ob.size.z));
      trim.add_component<MeshRenderer>(s.cap, s.stone_trim);
    } else {
      trim.set_local_scale(vec3(ob.size.x + 0.1f, 0.14f, ob.size.z + 0.1f));
      trim.add_component<MeshRenderer>(s.wall_box, s.stone_trim);
    }
  }

  // A sea of clouds far below, so a fall reads as a fall into the sky and the view beyond the
  // arena's far side (the top of a tall screen) holds clouds rather than empty blue.
  for (int i = 0; i < kClouds; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;
    const float r = 9.0f + 92.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(kClouds));
    Object& cloud = engine.create_object("Cloud");
    cloud.set_position(vec3(std::cos(a) * r, -18.0f - 4.0f * static_cast<float>(i % 3) - 0.08f * r,
                            std::sin(a) * r * 0.8f + 0.25f * r));
    const float k = 2.2f + 0.6f * static_cast<float>(i % 4) + 0.05f * r;
    cloud.set_local_scale(vec3(k * 1.8f, k * 0.6f, k));
    cloud.add_component<MeshRenderer>(s.cloud, s.cloud_white);
  }
}

}  // namespace pb::arena
