// The navigation system: a walkable mesh built from the scene's NavSurfaces, queries on it, and the crowd
// that moves NavAgents.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace pb {

class NavAgent;

// How the mesh is built and how many agents it carries. Lengths are world units, angles degrees.
// Changes take effect at the next build.
struct NavSettings {
  float agent_radius = 0.5f;     // walkable area keeps this far from edges and obstacles
  float agent_height = 2.0f;     // clearance needed under overhangs
  float agent_max_climb = 0.4f;  // highest step walked up
  float agent_max_slope = 45.0f;
  float cell_size = 0.2f;  // horizontal voxel; grows on its own for very large scenes
  float cell_height = 0.1f;
  float min_region_area = 1.0f;  // walkable islands smaller than this (square units) are dropped
  int max_agents = 128;
  // How far (horizontally; twice that vertically) a destination may lie from the mesh.
  float destination_search = 5.0f;
  // How far an agent's object may be from the mesh when the agent is enabled.
  float placement_search = 5.0f;
};

// Geometry the mesh is built from, on its object. A box (centre and size in the object's space) or a
// triangle mesh in the object's space; the object's world transform applies at build time. Triangles
// wind counter-clockwise seen from their front (a floor is seen from above). Non-walkable surfaces
// are obstacles: they cut holes in the mesh and nothing is walkable on top of them. Editing a surface
// after the build changes nothing until Navigation::rebuild.
class NavSurface : public Component {
 public:
  NavSurface() = default;
  NavSurface(const vec3& centre, const vec3& size, bool walkable = true);
  NavSurface(std::vector<vec3> vertices, std::vector<int> indices, bool walkable = true);

  void set_box(const vec3& centre, const vec3& size);
  void set_mesh(std::vector<vec3> vertices, std::vector<int> indices);
  void set_walkable(bool walkable) { walkable_ = walkable; }
  [[nodiscard]] bool walkable() const { return walkable_; }
  [[nodiscard]] bool is_box() const { return box_; }
  [[nodiscard]] vec3 box_centre() const { return centre_; }
  [[nodiscard]] vec3 box_size() const { return size_; }
  [[nodiscard]] const std::vector<vec3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<int>& indices() const { return indices_; }

  void describe(DumpFields& out) const override;

 private:
  bool box_ = true;
  bool walkable_ = true;
  vec3 centre_{0.0f};
  vec3 size_{1.0f, 0.1f, 1.0f};
  std::vector<vec3> vertices_;
  std::vector<int> indices_;
};

class Navigation : public System {
 public:
  Navigation();
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  [[nodiscard]] const NavSettings& settings() const { return settings_; }
  void set_settings(const NavSettings& settings);

  // Builds the mesh from every enabled NavSurface on an active object and places every enabled agent
  // again (at the mesh point nearest its object, keeping its destination if the new mesh has it). False when nothing
  // walkable was found or the build failed (logged); the old mesh is gone either way.
  bool rebuild();
  [[nodiscard]] bool has_mesh() const;
  // Walkable polygons of the current mesh (0 without one).
  [[nodiscard]] int polygon_count() const;

  // The point of the mesh nearest `position` no farther than `max_distance`, over all areas.
  [[nodiscard]] std::optional<vec3> nearest_point(const vec3& position, float max_distance) const;
  // Whether `position` lies on the mesh, within `tolerance` (mostly a vertical allowance).
  [[nodiscard]] bool is_on_mesh(const vec3& position, float tolerance = 0.25f) const;
  // Whether a walk from `from` to `to` (each snapped to the mesh within `snap`) stays on connected
  // polygons all the way.
  [[nodiscard]] bool reachable(const vec3& from, const vec3& to, float snap = 1.0f) const;

  // Agents the crowd currently moves.
  [[nodiscard]] int crowd_size() const;

  void frame_pass(float scaled_dt, float unscaled_dt) override;
  void on_scene_built() override;
  void on_scene_unloaded() override;

  struct Impl;

 private:
  friend class NavAgent;
  friend struct NavigationImplAccess;
  void attach(NavAgent& agent);
  void detach(NavAgent& agent);
  void resume_walk(NavAgent& agent, const vec3& destination);

  NavSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pb
