// Characters as templates: the body every Part expects (tag, solid box, body, agent or controller,
// awareness zone, model "Chr_v001", "NameHandler") around one of the eleven figures.
#include "games/arena_brawl/templates.h"

#include "engine/core/engine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/juice.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/enemy_behaviour.h"
#include "games/arena_brawl/get_this_name.h"
#include "games/arena_brawl/player_movement.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

namespace {

// The shadow every character casts, one per engine.
struct BodyLook {
  std::shared_ptr<Mesh> shadow = meshes::cylinder(0.6f, 0.02f, 24);
  std::shared_ptr<Material> shadow_colour = [] {
    auto m = std::make_shared<Material>("arena/shadow", Color{0.05f, 0.05f, 0.15f, 0.28f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
};

// What player and opponents share: the solid box and body, the model with its animator, the name
// holder over the head, a soft shadow and a puff of dust for throws.
void build_body(Object& root, int index, const char* tag) {
  Engine& engine = *root.engine();
  root.set_tag(tag);
  root.add_component<BoxCollider>(kBodySize);
  Rigidbody& body = root.add_component<Rigidbody>();
  body.set_mass(kMass);
  body.set_drag(kDrag);
  body.set_freeze_rotation(true);
  Object& model = engine.create_object("Chr_v001", &root);
  model.set_local_position(vec3(0.0f, -kBodyHalfHeight, 0.0f));
  build_character_model(model, index, brawl_graph());
  Object& name = engine.create_object("NameHandler", &root);
  name.set_local_position(vec3(0.0f, 1.45f, 0.0f));
  name.add_component<GetThisName>();
  Object& shadow = engine.create_object("Shadow", &root);
  shadow.set_local_position(vec3(0.0f, -kBodyHalfHeight + 0.02f, 0.0f));
  const BodyLook& look = engine.cache<BodyLook>();
  shadow.add_component<MeshRenderer>(look.shadow, look.shadow_colour);
  Object& puff = engine.create_object("Puff", &root);
  puff.set_local_position(vec3(0.0f, 1.2f, 0.0f));
  puff.add_component<ParticleSystem>().configure({
      .autoplay = false,
      .looping = false,
      .rate = 0.0f,
      .lifetime = 0.5f,
      .speed = 3.5f,
      .spread_degrees = 90.0f,
      .birth_size = 0.5f,
      .end_size = 0.1f,
      .birth_color = Color{1.0f, 1.0f, 1.0f, 0.85f},
      .end_color = Color{1.0f, 0.95f, 0.8f, 0.0f},
      .max_particles = 32,
  });
  // Made now rather than in play: room for a rider (or two) on top of its own parts, and the
  // squash every grab, throw and landing plays.
  root.reserve_children(root.child_count() + 2);
  juice::squash_stretch(root, 0.0f, 0.01f);
}

void build_opponent(Object& root, int index) {
  build_body(root, index, "Target");
  NavAgent& agent = root.add_component<NavAgent>();
  agent.set_speed(kAgentSpeed);
  agent.set_acceleration(kAgentAcceleration);
  agent.set_angular_speed(kAgentTurnRate);
  agent.set_height_offset(kBodyHalfHeight);
  agent.set_radius(kAgentRadius);
  agent.set_height(kBodySize.y);
  agent.set_arrive_distance(kWanderArriveDistance);
  SphereCollider& zone = root.add_component<SphereCollider>(kAwarenessRadius);
  zone.set_is_trigger(true);
  // It looks for characters only: the floor and the walls under it are never worth a test.
  zone.set_ignores_static(true);
  root.add_component<EnemyBehaviour>().wanderSpeed = kAgentSpeed;
}

void build_player(Object& root, int index) {
  root.set_name("Player");
  root.set_position(kPlayerSpawn);
  root.set_angles(vec3(0.0f, 180.0f, 0.0f));
  build_body(root, index, "Player");
  root.get_component<Rigidbody>()->set_sleeping_allowed(false);
  root.find_child("NameHandler")->set_tag("OurPlayerNameHandler");
  root.add_component<PlayerMovement>().Speed = kPlayerSpeed;
}

// A podium model: the figure alone, cheering; 001-006 stand where the first place is.
void build_podium_model(Object& root, int index) {
  root.set_position(vec3(0.5f, -3.28f, -2.3f));
  root.set_angles(vec3(0.0f, 165.0f, 0.0f));
  root.set_local_scale(vec3(1.7f));
  const FigureState cheer[] = {{0, FigureClip::Cheer}};
  build_character_model(root, index, figure_graph("Pose", cheer));
}

}  // namespace

std::string opponent_template(int index) { return "Opponent" + std::to_string(index + 1); }
std::string player_template(int index) { return "char" + std::to_string(index + 1); }

void register_templates(Registry& registry) {
  for (int i = 0; i < kCharacterCount; ++i) {
    registry.add_template(opponent_template(i), [i](Object& root) { build_opponent(root, i); });
    registry.add_template(player_template(i), [i](Object& root) { build_player(root, i); });
    registry.add_template(std::string(kAvatarNames[static_cast<std::size_t>(i)]),
                          [i](Object& root) { build_podium_model(root, i); });
  }
}

}  // namespace pb::arena
