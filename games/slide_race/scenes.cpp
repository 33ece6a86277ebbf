// The race scene "RaveluneScene" (slide, lanes, triggers, the player's rig, six racers, scenery and the
// interface) and the race-over card "SampleScene".
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/aspect_frame.h"
#include "games/slide_race/character_behaviour.h"
#include "games/slide_race/finish_camera.h"
#include "games/slide_race/finish_point_trigger.h"
#include "games/slide_race/get_name_on_created.h"
#include "games/slide_race/kill_other_player.h"
#include "games/slide_race/live_place.h"
#include "games/slide_race/name_tag.h"
#include "games/slide_race/player_controller.h"
#include "games/slide_race/race_effects.h"
#include "games/slide_race/race_over.h"
#include "games/slide_race/ravelune_camera_follow.h"
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/screens/screens.h"
#include "games/slide_race/set_name_as_text.h"
#include "games/slide_race/slide_course.h"
#include "games/slide_race/slide_race.h"
#include "games/slide_race/steer_hint.h"
#include "games/slide_race/templates.h"
#include "games/slide_race/water_flow.h"
#include "games/slide_race/wobble_path.h"
#include "games/slide_race/you_are.h"

namespace pb::slide {

namespace {

constexpr float kGround = 20.0f;
constexpr float kPlayerStart = 9.0f;
constexpr float kPlayerSpeed = 6.0f;

// The racers: where each lane starts along the course and how far right of the centre line.
struct Lane {
  float start;
  float lateral;
};
// All ahead of the player (none rides up through the camera's view from behind): four up the
// walls, clear of the ring of a player in the middle, two in its line.
constexpr std::array<Lane, 6> kLanes{Lane{12.0f, -2.0f}, Lane{12.0f, 2.0f}, Lane{16.0f, -2.1f},
                                     Lane{16.0f, 2.1f},  Lane{21.0f, 0.0f}, Lane{25.0f, -0.8f}};

struct Look {
  std::shared_ptr<Material> inner = std::make_shared<Material>("slide/inner", Color::rgba8(255, 246, 226));
  std::shared_ptr<Material> outer = std::make_shared<Material>("slide/outer", Color::rgba8(255, 138, 76));
  std::shared_ptr<Material> water = [] {
    auto m = std::make_shared<Material>("slide/water", Color{0.35f, 0.78f, 1.0f, 0.55f});
    m->set_transparent(true);
    return m;
  }();
  std::shared_ptr<Material> foam = [] {
    auto m = std::make_shared<Material>("slide/foam", Color{1.0f, 1.0f, 1.0f, 0.8f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
  std::shared_ptr<Material> pool = [] {
    auto m = std::make_shared<Material>("slide/pool", Color{0.2f, 0.66f, 0.95f, 0.7f});
    m->set_transparent(true);
    return m;
  }();
  std::shared_ptr<Material> pillar = std::make_shared<Material>("slide/pillar", Color::rgba8(236, 236, 244));
  std::shared_ptr<Material> grass = std::make_shared<Material>("slide/grass", Color::rgba8(126, 206, 110));
  std::shared_ptr<Material> sand = std::make_shared<Material>("slide/sand", Color::rgba8(250, 226, 170));
  std::shared_ptr<Material> trunk = std::make_shared<Material>("slide/trunk", Color::rgba8(150, 100, 64));
  std::shared_ptr<Material> leaves = std::make_shared<Material>("slide/leaves", Color::rgba8(70, 170, 90));
  std::shared_ptr<Material> cloud =
      std::make_shared<Material>("slide/cloud", Color::rgba8(255, 255, 255), Shading::Unlit);
  std::shared_ptr<Material> buoy = std::make_shared<Material>("slide/buoy", Color::rgba8(255, 90, 90));
  std::shared_ptr<Material> flag = std::make_shared<Material>("slide/flag", Color::rgba8(255, 214, 64));
  std::shared_ptr<Mesh> box = meshes::box(vec3(1.0f));
  std::shared_ptr<Mesh> pillar_mesh = meshes::cylinder(0.35f, 1.0f, 12);
  std::shared_ptr<Mesh> ring = meshes::torus(0.78f, 0.3f, 28, 12);
  std::shared_ptr<Mesh> ball = meshes::sphere(0.5f, 16, 10);
  std::shared_ptr<Mesh> streak = meshes::box(vec3(0.09f, 0.02f, 1.6f));
};

// Shared by every race of one engine and ended with it, after the renderers that draw with it.
Look& look(Engine& engine) { return engine.cache<Look>(); }

struct Course {
  Spline axis;
};

const Course& course() {
  static const Course* c = new Course{Spline(course_points())};
  return *c;
}

// The pool the last stretch throws everyone into, and the view over it the camera glides to at the
// player's finish.
struct PoolPlan {
  vec3 centre{0.0f};  // on the ground
  float water_y = 0.0f;
  vec2 water{36.0f, 32.0f};
  vec2 deck{44.0f, 40.0f};
  vec3 eye{0.0f};
};

PoolPlan pool_plan() {
  const Spline& axis = course().axis;
  const CourseFrame end = frame_at(axis, axis.length());
  PoolPlan p;
  const vec3 centre = end.point + end.tangent * 18.0f;
  p.centre = vec3(centre.x, kGround, centre.z);
  p.water_y = end.point.y - 10.6f;
  // High and to the side: the glide there from behind the rider passes over and beside the banner.
  p.eye = end.point + end.tangent * 2.0f + vec3(0.0f, 6.5f, 0.0f) + end.side * 7.0f;
  return p;
}

// Whether a tree of crown radius `r` at `at` would stand in the pool or fill the finish view:
// anything near the line from the finish camera over the pool and some way beyond it.
bool blocks_the_finish(const PoolPlan& p, const vec3& at, float r) {
  const vec2 rel(at.x - p.centre.x, at.z - p.centre.z);
  if (std::abs(rel.x) < p.deck.x * 0.5f + r + 4.0f && std::abs(rel.y) < p.deck.y * 0.5f + r + 4.0f) return true;
  const vec2 eye(p.eye.x, p.eye.z);
  const vec2 look = glm::normalize(vec2(p.centre.x, p.centre.z) - eye);
  const vec2 to = vec2(at.x, at.z) - eye;
  const float along = glm::dot(to, look);
  if (along < -10.0f || along > 60.0f) return false;
  const float across = std::abs(look.x * to.y - look.y * to.x);
  // The view widens with distance: about 40 degrees either side.
  return across < 10.0f + r + std::max(along, 0.0f) * 0.85f;
}

Object& solid(Engine& e, const std::string& name, Object* parent, const vec3& at, const vec3& size,
              const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
  Object& o = e.create_object(name, parent);
  o.set_position(at);
  o.set_local_scale(size);
  o.add_component<MeshRenderer>(mesh, material);
  return o;
}

ParticleSystem& particles(Object& o, const Color& colour, float rate, float speed, float size, int max) {
  ParticleSystem& p = o.add_component<ParticleSystem>();
  p.configure({.rate = rate,
               .lifetime = 0.7f,
               .lifetime_spread = 0.3f,
               .speed = speed,
               .speed_spread = 0.4f,
               .spread_degrees = 40.0f,
               .emit_radius = 0.3f,
               .birth_size = size,
               .end_size = size * 0.3f,
               .birth_color = colour,
               .end_color = colour.with_alpha(0.0f),
               .gravity_scale = 1.0f,
               .max_particles = max});
  return p;
}

// --- the slide

void build_slide(Engine& e, Object& path_object) {
  const Spline& axis = course().axis;
  Look& l = look(e);
  Object& slide = e.create_object("Slide");
  e.create_object("Inside", &slide).add_component<MeshRenderer>(slide_inner_mesh(axis), l.inner);
  e.create_object("Outside", &slide).add_component<MeshRenderer>(slide_outer_mesh(axis), l.outer);
  e.create_object("Water", &slide).add_component<MeshRenderer>(water_mesh(axis), l.water);
  Object& flow = e.create_object("Flow", &slide);
  for (int i = 0; i < 40; ++i) e.create_object("Foam", &flow).add_component<MeshRenderer>(l.streak, l.foam);
  WaterFlow& w = flow.add_component<WaterFlow>();
  w.path = path_object.get_component<SplinePath>();

  // Pillars down to the ground, and a tower under the start.
  for (float d = 6.0f; d < axis.length() - 4.0f; d += 22.0f) {
    const vec3 top = axis.point_at_distance(d) - vec3(0.0f, kSlideRadius + 0.3f, 0.0f);
    const float h = top.y - kGround;
    solid(e, "Pillar", &slide, vec3(top.x, kGround + h * 0.5f, top.z), vec3(1.0f, h, 1.0f), l.pillar_mesh, l.pillar);
  }
  const vec3 start = axis.point_at(0.0f);
  solid(e, "StartTower", &slide, vec3(start.x, (start.y - kSlideRadius + kGround) * 0.5f, start.z - 4.0f),
        vec3(9.0f, start.y - kSlideRadius - kGround, 9.0f), l.box, l.outer);
  solid(e, "StartDeck", &slide, vec3(start.x, start.y - kSlideRadius - 0.2f, start.z - 4.0f), vec3(10.0f, 0.4f, 10.0f),
        l.box, l.inner);

  // The finish arch over the end of every lane.
  const CourseFrame end = frame_at(axis, axis.length() - 1.0f);
  Object& arch = e.create_object("FinishArch");
  arch.set_position_and_rotation(end.point, glm::quatLookAtLH(end.tangent, vec3(0.0f, 1.0f, 0.0f)));
  for (const float side : {-1.0f, 1.0f}) {
    Object& post = e.create_object("Post", &arch);
    post.set_local_position(vec3(side * (kSlideRadius + 0.8f), -0.5f, 0.0f));
    post.set_local_scale(vec3(0.35f, 6.0f, 0.35f));
    post.add_component<MeshRenderer>(l.box, l.pillar);
  }
  Object& banner = e.create_object("Banner", &arch);
  banner.set_local_position(vec3(0.0f, 2.6f, 0.0f));
  banner.set_local_scale(vec3(2.0f * kSlideRadius + 2.2f, 1.0f, 0.25f));
  banner.add_component<MeshRenderer>(l.box, l.flag);
}

// Drop-in zones over the legs a shoot-out can reach, the pool a flight can finish in, and the
// ground all round it, which ends the run.
void build_zones(Engine& e) {
  const Spline& axis = course().axis;
  Object& zones = e.create_object("Zones");
  for (const LandingLeg& leg : landing_legs()) {
    for (float d = leg.from + 10.0f; d + 10.0f <= leg.to; d += 20.0f) {
      const CourseFrame f = frame_at(axis, d);
      Object& z = e.create_object("SlideZone", &zones);
      z.set_tag("Slide");
      z.set_position_and_rotation(f.point + f.up * 0.3f, glm::quatLookAtLH(f.tangent, f.up));
      // Wider than the trough: a flight that comes down on a lip still drops in.
      z.add_component<BoxCollider>(vec3(2.0f * kSlideRadius + 4.0f, 6.5f, 20.5f)).set_is_trigger(true);
    }
  }
  const PoolPlan pool = pool_plan();
  Object& water = e.create_object("PoolZone", &zones);
  water.set_tag("Pool");
  water.set_position(vec3(pool.centre.x, (pool.water_y + kGround) * 0.5f + 0.5f, pool.centre.z));
  water.add_component<BoxCollider>(vec3(pool.water.x, pool.water_y - kGround + 1.0f, pool.water.y))
      .set_is_trigger(true);
  // The ground as four boxes framing the pool's water, reaching far past any flight.
  constexpr float kReach = 600.0f;
  const vec2 lo = vec2(pool.centre.x, pool.centre.z) - pool.water * 0.5f;
  const vec2 hi = vec2(pool.centre.x, pool.centre.z) + pool.water * 0.5f;
  const std::array<std::pair<vec2, vec2>, 4> ground{
      std::pair{vec2(lo.x - kReach, lo.y - kReach), vec2(lo.x, hi.y + kReach)},  // all of -x
      std::pair{vec2(hi.x, lo.y - kReach), vec2(hi.x + kReach, hi.y + kReach)},  // all of +x
      std::pair{vec2(lo.x, lo.y - kReach), vec2(hi.x, lo.y)},                    // -z beside the pool
      std::pair{vec2(lo.x, hi.y), vec2(hi.x, hi.y + kReach)}};                   // +z beside the pool
  for (const auto& [a, b] : ground) {
    Object& z = e.create_object("GameOverZone", &zones);
    z.set_tag("GameOver");
    const vec2 mid = (a + b) * 0.5f;
    z.set_position(vec3(mid.x, kGround + 1.5f, mid.y));
    z.add_component<BoxCollider>(vec3(b.x - a.x, 3.0f, b.y - a.y)).set_is_trigger(true);
  }
}

// The pool the last stretch throws everyone into, with floating toys bobbing on it.
void build_pool(Engine& e) {
  Look& l = look(e);
  const PoolPlan plan = pool_plan();
  const vec3 c = plan.centre;
  Object& pool = e.create_object("Pool");
  pool.set_position(c);
  solid(e, "Deck", &pool, c + vec3(0.0f, 0.1f, 0.0f), vec3(plan.deck.x, 0.4f, plan.deck.y), l.box, l.sand);
  solid(e, "PoolWater", &pool, vec3(c.x, (plan.water_y + kGround) * 0.5f, c.z),
        vec3(plan.water.x, plan.water_y - kGround, plan.water.y), l.box, l.pool);
  Object& floor = e.create_object("PoolFloor", &pool);
  floor.set_position(vec3(c.x, plan.water_y - 1.4f, c.z));
  floor.add_component<BoxCollider>(vec3(plan.water.x, 1.0f, plan.water.y));

  const std::array<Color, 5> toys{Color::rgba8(255, 90, 90), Color::rgba8(255, 210, 60), Color::rgba8(80, 200, 120),
                                  Color::rgba8(90, 150, 255), Color::rgba8(240, 120, 200)};
  for (int i = 0; i < 9; ++i) {
    Object& holder = e.create_object("Toy", &pool);
    holder.set_position(vec3(c.x + Random::range(-15.0f, 15.0f), plan.water_y, c.z + Random::range(-13.0f, 13.0f)));
    Object& toy = e.create_object("Float", &holder);
    const bool ring = i % 2 == 0;
    auto material = std::make_shared<Material>("slide/toy", toys[static_cast<std::size_t>(i) % toys.size()]);
    toy.add_component<MeshRenderer>(ring ? l.ring : l.ball, material);
    toy.set_local_scale(vec3(ring ? 1.3f : 1.4f));
    WobblePath& wobble = toy.add_component<WobblePath>();
    wobble.speed = Random::range(1.4f, 2.4f);
    wobble.amplitude = 0.25f;
    wobble.offset = vec3(0.0f, ring ? 0.05f : 0.3f, 0.0f);
  }
}

// The park's grass, and trees around it: none under the slide, in the pool or in the view of the
// finish.
void build_park(Engine& e) {
  Look& l = look(e);
  const PoolPlan plan = pool_plan();
  solid(e, "Ground", nullptr, vec3(40.0f, kGround - 0.5f, 80.0f), vec3(700.0f, 1.0f, 700.0f), l.box, l.grass);
  for (int i = 0; i < 70; ++i) {
    vec3 at(0.0f);
    float s = 0.0f;
    do {
      const float a = Random::range(0.0f, 2.0f * std::numbers::pi_v<float>);
      const float r = Random::range(70.0f, 170.0f);
      at = vec3(25.0f + std::cos(a) * r * 0.8f, kGround, 90.0f + std::sin(a) * r);
      s = Random::range(0.8f, 1.6f);
    } while (blocks_the_finish(plan, at, 3.0f * s));
    solid(e, "Trunk", nullptr, at + vec3(0.0f, 2.0f * s, 0.0f), vec3(1.4f * s, 4.0f * s, 1.4f * s), l.pillar_mesh,
          l.trunk);
    solid(e, "Crown", nullptr, at + vec3(0.0f, 5.5f * s, 0.0f), vec3(6.0f * s, 5.5f * s, 6.0f * s), l.ball, l.leaves);
  }
}

// Clouds bobbing low over the horizon all round a sky that drifts after the player, so there is
// always sky around the ride: a few puffs each, far off and only a few degrees up, where every
// phone shape shows them under the counters (high overhead a tall phone saw one lone puff beside
// them).
RaveluneCameraFollow& build_sky(Engine& e) {
  constexpr int kClouds = 14;
  constexpr float kSkyHeight = 45.0f;   // the drifting sky's height over the player
  constexpr float kCloudLowest = 3.0f;  // degrees over the level, seen from the player
  constexpr float kCloudHighest = 7.0f;
  Look& l = look(e);
  Object& sky = e.create_object("Sky");
  sky.set_position(course().axis.point_at(0.0f) + vec3(0.0f, kSkyHeight, 0.0f));
  RaveluneCameraFollow& drift = sky.add_component<RaveluneCameraFollow>();
  drift.Yoffset = kSkyHeight;
  drift.Smoothness = 0.01f;
  for (int i = 0; i < kClouds; ++i) {
    const float turn = glm::radians((static_cast<float>(i) + Random::range(0.0f, 0.6f)) * 360.0f / kClouds);
    const float far = Random::range(300.0f, 380.0f);
    const float up = far * std::tan(glm::radians(Random::range(kCloudLowest, kCloudHighest)));
    Object& holder = e.create_object("CloudHolder", &sky);
    holder.set_local_position(vec3(std::sin(turn) * far, up - kSkyHeight, std::cos(turn) * far));
    Object& cloud = e.create_object("Cloud", &holder);
    const float w = Random::range(40.0f, 60.0f);
    const float h = Random::range(8.0f, 12.0f);
    const float sides = Random::range(0.55f, 0.75f);
    // A wide puff with two smaller ones either side, lower down.
    for (const float side : {0.0f, -0.45f, 0.45f}) {
      Object& puff = e.create_object("Puff", &cloud);
      const float k = side == 0.0f ? 1.0f : sides;
      puff.set_local_position(vec3(side * w, (k - 1.0f) * h * 0.4f, 0.0f));
      puff.set_local_scale(vec3(w * 0.6f * k, h * k, w * 0.4f * k));
      puff.add_component<MeshRenderer>(l.ball, l.cloud);
    }
    cloud.look_at(sky.position() + vec3(0.0f, up - kSkyHeight, 0.0f));
    WobblePath& wobble = cloud.add_component<WobblePath>();
    wobble.speed = Random::range(0.2f, 0.4f);
    wobble.amplitude = 2.0f;
  }
  return drift;
}

// Confetti over the finish and the view over the pool the camera glides to, shown ("mam") when
// the player arrives.
Object& build_celebration(Engine& e) {
  const Spline& axis = course().axis;
  const CourseFrame end = frame_at(axis, axis.length());
  const PoolPlan plan = pool_plan();
  Object& party = e.create_object("mam");
  party.set_position(end.point + vec3(0.0f, 4.0f, 0.0f) + end.tangent * 6.0f);
  const std::array<Color, 4> bits{Color::rgba8(255, 100, 100), Color::rgba8(255, 220, 80), Color::rgba8(100, 210, 255),
                                  Color::rgba8(140, 240, 140)};
  for (std::size_t i = 0; i < bits.size(); ++i) {
    Object& burst = e.create_object("Confetti", &party);
    burst.set_local_position(vec3(-6.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f));
    ParticleSystem& p = particles(burst, bits[i], 40.0f, 12.0f, 0.45f, 160);
    p.lifetime = 2.0f;
    p.gravity_scale = 0.6f;
  }
  Object& view = e.create_object("FinishView", &party);
  view.set_position_and_rotation(plan.eye,
                                 glm::quatLookAtLH(glm::normalize(plan.centre - plan.eye), vec3(0.0f, 1.0f, 0.0f)));
  view.add_component<FinishCamera>();
  party.set_active(false);
  return party;
}

// --- riders

// The ring's parts shared by the player and the racers: a camera anchor (child 0), a spray that
// stops at the finish (child 1) and the rider placeholder (child 2).
Object& build_ring(Engine& e, Object& parent, const std::shared_ptr<Material>& material) {
  Object& ring = e.create_object("Buoy", &parent);
  ring.add_component<MeshRenderer>(look(e).ring, material);
  Object& anchor = e.create_object("ShootCamAnchor", &ring);
  anchor.set_local_position(vec3(0.0f, 3.6f, -9.0f));
  anchor.set_local_angles(vec3(16.0f, 0.0f, 0.0f));
  Object& spray = e.create_object("Spray", &ring);
  spray.set_local_position(vec3(0.0f, 0.1f, -0.8f));
  spray.set_local_angles(vec3(-60.0f, 0.0f, 0.0f));
  particles(spray, Color{0.9f, 0.97f, 1.0f, 0.85f}, 26.0f, 2.4f, 0.28f, 40);
  e.create_object("Rider", &ring);
  return ring;
}

struct PlayerRig {
  Object* body;
  Object* ring;
  Object* newCamPos;
  Object* menu_pose;
};

PlayerRig build_player(Engine& e, Object& path_object, RaveluneGlobal& global) {
  SplinePath& path = *path_object.get_component<SplinePath>();
  Object& body = e.create_object("Player");
  body.set_tag("Player");
  const CourseFrame at = frame_at(course().axis, kPlayerStart);
  body.set_position_and_rotation(at.point, glm::quatLookAtLH(at.tangent, vec3(0.0f, 1.0f, 0.0f)));
  SplineFollower& follower = body.add_component<SplineFollower>(kPlayerSpeed);
  follower.set_path(&path);
  follower.set_distance(kPlayerStart);
  follower.set_enabled(false);
  Rigidbody& rb = body.add_component<Rigidbody>();
  rb.set_kinematic(true);
  rb.set_freeze_rotation(true);
  BoxCollider& box = body.add_component<BoxCollider>(vec3(1.4f, 1.4f, 1.4f));
  box.set_center(vec3(0.0f, -kSlideRadius + 0.7f, 0.0f));
  box.set_enabled(false);
  CharacterBehaviour& character = body.add_component<CharacterBehaviour>();
  character.OurSpline = &path_object;
  character.GameOverHeight = kGround - 1.0f;
  FinishPointTrigger& finish = body.add_component<FinishPointTrigger>();

  Object& shown = e.create_object("RotatedPoint", &body);
  Object& ring = build_ring(e, shown, std::make_shared<Material>("slide/buoy", global.BuoyColor.front()));
  ring.set_local_position(vec3(0.0f, -kSlideRadius + 0.3f, 0.0f));
  Object& zone = e.create_object("KillZone", &shown);
  zone.set_local_position(vec3(0.0f, -kSlideRadius + 0.8f, 0.2f));
  // As wide as the ring: a racer the ring is seen to touch is knocked out, none rides through it.
  zone.add_component<BoxCollider>(vec3(2.4f, 2.0f, 2.8f)).set_is_trigger(true);
  zone.add_component<KillOtherPlayer>();

  Object& anchor = e.create_object("CameraAnchor", &body);
  anchor.set_local_position(vec3(0.0f, 1.4f, -8.0f));
  anchor.set_local_angles(vec3(13.0f, 0.0f, 0.0f));

  Object& pivot = e.create_object("Pivot", &body);
  PlayerController& pc = pivot.add_component<PlayerController>();
  pc.Buoy = &ring;
  pc.RotatedPoint = &shown;
  pc.ObjectFollowingSpline = &body;
  pc.TargetNormal = vec3(0.0f);
  // Leaning into the wall: the ring turns towards it, so a shoot-out carries the rider over it.
  pc.TargetOne = vec3(-8.0f, 32.0f, 0.0f);
  pc.TargetTwo = vec3(-8.0f, -32.0f, 0.0f);
  pc.driftingSmoothness = 6.0f;
  pc.driftingSmoothnessOnTheMiddle = 4.0f;
  // A swipe across the whole screen rolls the rider 60 degrees up the wall; a flick of 3% of the
  // screen's width in one frame (about 1.8 widths a second) throws it out, a drag never does.
  const float width = static_cast<float>(Screen::width());
  pc.RotatingSpeedMobile = 60.0f / (width * std::numbers::pi_v<float> / 180.0f);
  pc.SpeedToShoot = width * 0.03f;
  character.PivotPoint = &pivot;
  finish.pivotPoint = &pivot;

  Object& race_pose = e.create_object("newCamPos", &body);
  race_pose.set_local_position(anchor.local_position());
  race_pose.set_local_rotation(anchor.local_rotation());
  Object& menu_pose = e.create_object("MenuCamPos", &body);
  menu_pose.set_local_position(vec3(1.9f, -1.5f, 5.6f));
  menu_pose.set_local_angles(vec3(12.0f, 199.0f, 0.0f));
  return {&body, &ring, &race_pose, &menu_pose};
}

struct Racer {
  Object* body;
  float start;
};

std::vector<Racer> build_racers(Engine& e, const Template* women, const Template* man, Object& canvas) {
  std::vector<Racer> racers;
  const Spline& axis = course().axis;
  const std::array<Color, 6> rings{Color::rgba8(255, 200, 50),  Color::rgba8(90, 200, 120), Color::rgba8(120, 150, 255),
                                   Color::rgba8(250, 130, 200), Color::rgba8(255, 150, 60), Color::rgba8(90, 220, 230)};
  for (std::size_t i = 0; i < kLanes.size(); ++i) {
    const Lane lane = kLanes[i];
    Object& lane_object = e.create_object("RacerPath" + std::to_string(i + 1));
    SplinePath& path = lane_object.add_component<SplinePath>(lane_points(axis, lane.start, lane.lateral));

    Object& body = e.create_object("Racer" + std::to_string(i + 1));
    body.set_tag("Ai");
    const vec3 start = path.point_at(0.0f);
    body.set_position_and_rotation(start, glm::quatLookAtLH(path.tangent_at(0.0f), vec3(0.0f, 1.0f, 0.0f)));
    SplineFollower& f = body.add_component<SplineFollower>(Random::range(5.6f, 7.0f));
    f.set_path(&path);
    f.set_enabled(false);
    Rigidbody& rb = body.add_component<Rigidbody>();
    rb.set_kinematic(true);
    rb.set_drag(0.2f);
    body.add_component<BoxCollider>(vec3(1.2f, 1.6f, 1.6f)).set_center(vec3(0.0f, -kSlideRadius + 0.8f, 0.0f));
    AiBehaviour& ai = body.add_component<AiBehaviour>();
    ai.Women = women;
    ai.Man = man;
    body.add_component<FinishPointTrigger>();

    const float lift = kSlideRadius - std::sqrt(kSlideRadius * kSlideRadius - lane.lateral * lane.lateral);
    Object& pivot = e.create_object("Pivot", &body);
    pivot.set_local_position(vec3(-lane.lateral, -lift, 0.0f));
    auto material = std::make_shared<Material>("slide/racer_buoy", rings[i]);
    Object& ring = build_ring(e, pivot, material);
    const float beta = std::asin(lane.lateral / kSlideRadius);
    const float r = kSlideRadius - 0.3f;
    ring.set_local_position(vec3(std::sin(beta) * r, -std::cos(beta) * r, 0.0f));
    ring.set_local_angles(vec3(0.0f, 0.0f, beta * 180.0f / std::numbers::pi_v<float>));

    screens::name_label(e, canvas, "PlayerAi", ring, 34, Color::rgba8(34, 46, 92));
    racers.push_back({&body, lane.start});
  }
  return racers;
}

// --- race state, camera and effects

// The race camera carries the race state: its creation resets the race-wide flags before anything
// reads them.
RaveluneGlobal& build_camera(Engine& e, const Template* women, const Template* man) {
  Object& cam = e.create_object("Main Camera");
  Camera& camera = cam.add_component<Camera>();
  camera.background = Color::rgba8(130, 206, 255);
  camera.far_clip = 1400.0f;
  camera.field_of_view = 62.0f;
  cam.add_component<AspectFrame>().vertical_degrees = camera.field_of_view;
  cam.add_component<AudioEar>();
  RaveluneGlobal& global = cam.add_component<RaveluneGlobal>();
  global.SlidingSpeed = 10.0f;
  global.Women = women;
  global.Man = man;
  global.BuoyColor = {Color::rgba8(255, 80, 80),  Color::rgba8(255, 190, 40),  Color::rgba8(60, 200, 110),
                      Color::rgba8(70, 140, 255), Color::rgba8(200, 100, 255), Color::rgba8(255, 120, 200),
                      Color::rgba8(40, 220, 220)};
  Object& sun = e.create_object("Light");
  sun.set_angles(vec3(55.0f, -35.0f, 0.0f));
  sun.add_component<Light>().ambient = Color{0.58f, 0.6f, 0.66f, 1.0f};
  return global;
}

// Sounds, splashes and the music.
void build_effects(Engine& e) {
  Object& sounds = e.create_object("Effects");
  RaceEffects& race_effects = sounds.add_component<RaceEffects>();
  Object& splash = e.create_object("Splashes", &sounds);
  ParticleSystem& splashes = particles(splash, Color{0.85f, 0.96f, 1.0f, 0.95f}, 0.0f, 7.0f, 0.45f, 240);
  splashes.spread_degrees = 70.0f;
  splashes.lifetime = 0.9f;
  splashes.autoplay = false;
  race_effects.splashes = &splashes;
  const std::array<const char*, 6> clips{"audio/sfx/whoosh", "audio/sfx/splash", "audio/sfx/hit",
                                         "audio/sfx/win",    "audio/sfx/click",  "audio/sfx/pop"};
  for (std::size_t i = 0; i < clips.size(); ++i) {
    AudioSource& s = sounds.add_component<AudioSource>();
    s.set_clip(AudioClip::load(e.resources(), clips[i]));
    race_effects.sources[i] = &s;
  }
  AudioSource& music = sounds.add_component<AudioSource>();
  music.set_clip(AudioClip::load(e.resources(), "audio/music/music_drive"));
  music.set_loop(true);
  music.set_volume(0.45f);
  music.set_autoplay(true);
}

// The interface over the race: the player's label, the start menu, the heads-up display with the
// live place and the steer hint, and the finish card.
void build_interface(Engine& e, RaveluneGlobal& global, const PlayerRig& rig, const std::vector<Racer>& racers) {
  Object& canvas = *e.find("Canvas");
  global.OurPlayerName = &screens::name_label(e, canvas, "OurPlayerName", *rig.ring, 40, screens::kGo);
  global.UiObject = &screens::start_menu(canvas, global);
  const screens::Hud hud = screens::hud(canvas);
  global.KillText = hud.kills;
  hud.kills->add_component<SteerHint>().hint = hud.hint;
  LivePlace& place = hud.place->child(0)->add_component<LivePlace>();
  place.player = rig.body;
  for (const Racer& r : racers) place.rivals.push_back({r.body, r.start});
  global.FinishedPos = &screens::finish_card(canvas, global);
}

}  // namespace

void build_race(Engine& e) {
  const Template* women = e.registry().find_template(kWomenTemplate);
  const Template* man = e.registry().find_template(kManTemplate);
  if (women == nullptr || man == nullptr) Log::error("build_race: the rider templates are not registered.");
  RaveluneGlobal& global = build_camera(e, women, man);
  build_effects(e);

  Object& path_object = e.create_object("PlayerPath");
  path_object.add_component<SplinePath>(course().axis.points());
  build_slide(e, path_object);
  build_zones(e);
  build_pool(e);
  build_park(e);
  RaveluneCameraFollow& sky = build_sky(e);
  global.mam = &build_celebration(e);

  const PlayerRig rig = build_player(e, path_object, global);
  // The rider the menu starts with; the woman and man buttons replace it.
  if (women != nullptr) {
    Object* placeholder = rig.ring->child(2);
    placeholder->set_parent(nullptr);
    e.destroy(*placeholder);
    e.instantiate(*women, rig.ring);
  }
  if (auto* flow = e.find_first<WaterFlow>(true)) flow->player = rig.body;
  sky.FollowedObject = rig.body;
  Object& cam = global.object();
  cam.set_parent(rig.body, false);
  cam.set_local_position(rig.menu_pose->local_position());
  cam.set_local_rotation(rig.menu_pose->local_rotation());
  global.SplineFollowerObject = rig.body;
  global.newCamPos = rig.newCamPos;

  Object& canvas = e.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  const std::vector<Racer> racers = build_racers(e, women, man, canvas);
  build_interface(e, global, rig, racers);
}

void build_race_over(Engine& e) {
  Object& cam = e.create_object("Main Camera");
  cam.add_component<Camera>().background = Color::rgba8(120, 200, 250);
  cam.add_component<AudioEar>();
  Object& canvas = e.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  screens::race_over_card(canvas, canvas.add_component<RaceOver>());
}

void register_slide_race(Registry& registry) {
  register_templates(registry);
  registry.add_scene("RaveluneScene", build_race);
  registry.add_scene("SampleScene", build_race_over);
}

}  // namespace pb::slide
