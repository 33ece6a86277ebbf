// Ring and splash templates, built from ring and disc sectors.
#include "games/tower_smash/templates.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "games/tower_smash/vorlix_particle_disabler.h"
#include "games/tower_smash/vorlix_platform.h"

namespace pb::tower {

namespace {

constexpr float kSegmentCentre = (kRingInnerRadius + kRingOuterRadius) * 0.5f;

// A flat wedge at the ring's height whose sides run through the pillar's axis, narrowed on each
// side by the angle the probe's radius spans where the ball stands: a probe centre meets it exactly
// while it is over the drawn sector. Sides through the axis keep their angles when the ring is
// squashed about that axis, so the hit follows the sector at rest and squashed alike.
std::vector<vec3> hit_wedge(float sweep) {
  const float half = glm::radians(sweep * 0.5f) - std::asin(kGroundProbeRadius / kBallDistance);
  std::vector<vec3> v;
  for (const float radius : {kRingInnerRadius, kRingOuterRadius}) {
    for (const float side : {-1.0f, 1.0f}) {
      v.emplace_back(radius * std::cos(half) - kSegmentCentre, 0.0f, side * radius * std::sin(half));
    }
  }
  return v;  // inner -, inner +, outer -, outer +
}

const RingMeshes& ring_meshes(Engine& engine, int segments) {
  std::map<int, RingMeshes>& cache = tower_look(engine).rings;
  auto it = cache.find(segments);
  if (it != cache.end()) return it->second;
  const float sweep = 360.0f / static_cast<float>(segments);
  const int steps = std::max(2, 64 / segments);
  RingMeshes m;
  m.look = meshes::ring_sector(kRingInnerRadius, kRingOuterRadius, kRingHeight, -sweep * 0.5f, sweep, steps);
  // Centred on its own origin, so each segment's object stands where the segment is (the smash
  // sends segments left or right of the ring's centre by where they stand).
  for (vec3& p : m.look->positions) p.x -= kSegmentCentre;
  m.look->apply();
  m.hit_vertices = hit_wedge(sweep);
  return cache.emplace(segments, std::move(m)).first->second;
}

void build_ring(Object& root, int segments) {
  Engine& engine = *root.engine();
  root.set_name("Ring");
  const RingMeshes& m = ring_meshes(engine, segments);
  const float sweep = 360.0f / static_cast<float>(segments);
  VorlixPlatform& platform = root.add_component<VorlixPlatform>();
  for (int k = 0; k < segments; ++k) {
    Object& part = engine.create_object("Segment", &root);
    // Angles grow from +X towards +Z; a turn about +Y by -a brings the segment's middle to angle a,
    // so segment k covers k * sweep to (k + 1) * sweep.
    part.set_local_angles(vec3(0.0f, -sweep * (static_cast<float>(k) + 0.5f), 0.0f));
    part.set_local_position(part.local_rotation() * vec3(kSegmentCentre, 0.0f, 0.0f));
    part.add_component<MeshRenderer>(m.look, tower_look(engine).safe);
    part.add_component<MeshCollider>(m.hit_vertices, std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1});
    platform.platformParts.emplace_back(&part);
  }
}

void build_splash(Object& root) {
  Engine& engine = *root.engine();
  root.set_name("Splash");
  ParticleSystem& drops = root.add_component<ParticleSystem>();
  drops.autoplay = false;
  drops.looping = false;
  drops.duration = 0.1f;
  drops.rate = 0.0f;
  drops.burst = 12;
  drops.lifetime = 0.45f;
  drops.lifetime_spread = 0.3f;
  drops.speed = 2.4f;
  drops.speed_spread = 0.4f;
  drops.spread_degrees = 75.0f;
  drops.birth_size = 0.12f;
  drops.end_size = 0.02f;
  drops.birth_color = Color{1.0f, 1.0f, 1.0f, 0.95f};
  drops.end_color = Color{1.0f, 1.0f, 1.0f, 0.0f};
  drops.gravity_scale = 0.8f;
  drops.max_particles = 24;
  Object& splat = engine.create_object("Splat", &root);
  const TowerLook& look = tower_look(engine);
  splat.add_component<MeshRenderer>(look.splat_disc, look.splat);
  root.add_component<VorlixParticleDisabler>();
}

}  // namespace

TowerLook& tower_look(Engine& engine) {
  TowerLook& l = engine.cache<TowerLook>();
  if (l.safe) return l;
  l.safe = std::make_shared<Material>("tower/safe", Color::white());
  l.obstacle = std::make_shared<Material>("tower/obstacle", Color::rgba8(34, 32, 44));
  l.ball = std::make_shared<Material>("tower/ball", Color::rgba8(250, 70, 108));
  l.pillar = std::make_shared<Material>("tower/pillar", Color::rgba8(84, 88, 116));
  l.splat = std::make_shared<Material>("tower/splat", Color::rgba8(250, 70, 108, 220));
  l.splat->set_transparent(true);
  // A soft shadow on the ring under the ball: where it will land reads at a glance.
  l.shadow = std::make_shared<Material>("tower/shadow", Color{0.05f, 0.04f, 0.12f, 0.32f}, Shading::Unlit);
  l.shadow->set_transparent(true);
  l.splat_disc = meshes::disc_sector(0.3f, 0.01f, 0.0f, 360.0f, 20);
  l.shadow_disc = meshes::disc_sector(kBallRadius * 0.9f, 0.004f, 0.0f, 360.0f, 24);
  l.ball_sphere = meshes::sphere(kBallRadius, 24, 16);
  l.piece_sphere = meshes::sphere(0.1f, 10, 8);
  l.quad = meshes::quad(vec2(1.0f));
  l.column = meshes::cylinder(kRingInnerRadius, 2.0f, 28);
  return l;
}

std::string ring_template_name(int segments) { return "tower/ring" + std::to_string(segments); }

void register_templates(Registry& registry) {
  for (int segments : kRingShapes) {
    registry.add_template(ring_template_name(segments), [segments](Object& root) { build_ring(root, segments); });
  }
  registry.add_template(kSplashTemplate, build_splash);
}

}  // namespace pb::tower
