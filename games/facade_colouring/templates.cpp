// The roller template (drum, handle, collider, both movement behaviours, paint particles) and the
// paint piece template.
#include "games/facade_colouring/templates.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/swipe_logger.h"

namespace pb::facade {

namespace {

// Every roller and paint piece of an engine's levels shares them, and a level recolours them at
// creation.
struct Shared {
  std::shared_ptr<Material> roller = std::make_shared<Material>("facade/roller", Color::rgba8(197, 44, 44));
  std::shared_ptr<Material> trail = std::make_shared<Material>("facade/trail", Color::rgba8(241, 67, 67));
  std::shared_ptr<Material> handle = std::make_shared<Material>("facade/handle", Color::rgba8(96, 98, 112));
  std::shared_ptr<Mesh> drum = meshes::cylinder(0.3f, 0.9f, 20);
  std::shared_ptr<Mesh> cap = meshes::cylinder(0.12f, 1.0f, 12);
  std::shared_ptr<Mesh> stick = meshes::box(vec3(0.08f, 0.08f, 0.55f));
  // A paint piece reaches from half a cell behind to three quarters ahead of where it is left:
  // the pieces of one roll, 0.25 apart, join into one stripe from the first cell's back edge to the
  // last cell's front edge (the last piece is left a step before the roller stops), and nothing
  // spills into the cells around.
  std::shared_ptr<Mesh> piece = paint_piece_mesh();

  Shared() {
    // Fresh paint is wet: a tight, bright highlight where the light catches it.
    trail->set_specular(0.6f);
    trail->set_shininess(56.0f);
    roller->set_specular(0.4f);
  }

  static std::shared_ptr<Mesh> paint_piece_mesh() {
    auto m = meshes::box(vec3(1.0f, 0.04f, 1.25f));
    for (vec3& p : m->positions) p.z += 0.125f;
    m->apply();
    return m;
  }
};

Shared& shared(Engine& engine) { return engine.cache<Shared>(); }

void build_roller(Object& root) {
  Engine& engine = *root.engine();
  Shared& s = shared(engine);
  root.set_name("Roller");
  root.set_tag("Player");
  Object& drum = engine.create_object("Drum", &root);
  drum.set_local_angles(vec3(0.0f, 0.0f, 90.0f));
  drum.add_component<MeshRenderer>(s.drum, s.roller);
  Object& cap = engine.create_object("Axle", &root);
  cap.set_local_angles(vec3(0.0f, 0.0f, 90.0f));
  cap.add_component<MeshRenderer>(s.cap, s.handle);
  Object& stick = engine.create_object("Handle", &root);
  stick.set_local_position(vec3(0.0f, 0.2f, -0.5f));
  stick.add_component<MeshRenderer>(s.stick, s.handle);

  // Low and small: it meets the cell markers under the roller but lies below the forward ray.
  SphereCollider& body = root.add_component<SphereCollider>(0.25f);
  body.set_center(vec3(0.0f, -0.3f, 0.0f));
  root.add_component<AudioSource>();

  ParticleSystem& dust = root.add_component<ParticleSystem>();
  dust.autoplay = false;
  dust.looping = false;
  dust.rate = 0.0f;
  dust.lifetime = 0.55f;
  dust.speed = 1.8f;
  dust.spread_degrees = 70.0f;
  dust.birth_size = 0.24f;
  dust.end_size = 0.05f;
  dust.birth_color = Color{1.0f, 1.0f, 1.0f, 0.8f};
  dust.max_particles = 64;

  // The keys' behaviour steps first: it reads the keyboard in its own step, so a key that takes
  // the roll over from the swipes does so before the swipes' step could roll it a second time in
  // the same frame.
  const Template* paint = engine.registry().find_template(kTrailTemplate);
  Move& keys = root.add_component<Move>();
  keys.paint = paint;
  keys.particles = &dust;
  SwipeLogger& swipe = root.add_component<SwipeLogger>();
  swipe.paint = paint;
  swipe.particles = &dust;
}

void build_trail(Object& root) {
  root.set_name("Trail");
  root.set_tag("Trail");
  // Flat on the face: it takes the walls' and the roller's shadows but casts none of its own (the
  // overlapping pieces would speckle each other).
  const Shared& s = shared(*root.engine());
  root.add_component<MeshRenderer>(s.piece, s.trail).shadow = ShadowStyle::None;
}

}  // namespace

void register_templates(Registry& registry) {
  registry.add_template(kTrailTemplate, build_trail);
  registry.add_template(kRollerTemplate, build_roller);
}

std::shared_ptr<Material> shared_material_of(Engine& engine, const Template* source) {
  if (source == nullptr) return nullptr;
  if (source->name == kRollerTemplate) return shared(engine).roller;
  if (source->name == kTrailTemplate) return shared(engine).trail;
  return nullptr;
}

}  // namespace pb::facade
