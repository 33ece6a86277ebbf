// The tower-smash templates: one ring per shape ("tower/ring8", "tower/ring12", "tower/ring16") and
// the bounce splash ("tower/splash").
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace pb::tower {

inline constexpr std::array<int, 3> kRingShapes{8, 12, 16};
inline constexpr const char* kSplashTemplate = "tower/splash";

inline constexpr float kRingInnerRadius = 0.45f;
inline constexpr float kRingOuterRadius = 1.85f;
inline constexpr float kRingHeight = 0.26f;
// Where the ball stands: straight in front of the pillar, towards the camera.
inline constexpr float kBallRadius = 0.3f;
inline constexpr float kBallDistance = 1.25f;
// The ball looks for an obstacle under it within this radius of its centre, at the ring's height.
inline constexpr float kGroundProbeRadius = 0.1f;

[[nodiscard]] std::string ring_template_name(int segments);
void register_templates(Registry& registry);

struct RingMeshes {
  std::shared_ptr<Mesh> look;      // centred on +X; every segment is this mesh turned about the pillar
  std::vector<vec3> hit_vertices;  // the flat wedge the ball's probe meets, in the segment's frame
};

// The materials and meshes every level of one engine shares, made at its first use there.
struct TowerLook {
  std::shared_ptr<Material> safe;
  std::shared_ptr<Material> obstacle;
  std::shared_ptr<Material> ball;
  std::shared_ptr<Material> pillar;
  std::shared_ptr<Material> splat;
  std::shared_ptr<Material> shadow;
  std::shared_ptr<Mesh> splat_disc;
  std::shared_ptr<Mesh> shadow_disc;
  std::shared_ptr<Mesh> ball_sphere;
  std::shared_ptr<Mesh> piece_sphere;
  std::shared_ptr<Mesh> quad;
  std::shared_ptr<Mesh> column;
  std::map<int, RingMeshes> rings;  // by segment count, made as each shape is first built
};
[[nodiscard]] TowerLook& tower_look(Engine& engine);

}  // namespace pb::tower
