// Wheels, ball and splash, made in code. Segment i faces the angle i x 15 degrees about the wheel's
// vertical axis; its renderer stays hidden until the segment is painted, so a free segment shows
// the pale disc beneath it.
#include "games/wheel_shooting/templates.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/wheel_shooting/circle_turns.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/colorchanger.h"
#include "games/wheel_shooting/wheel_objects.h"

namespace pb::wheel {

namespace {

constexpr float kSegmentHeight = 0.8f;
constexpr float kDiscHeight = 0.6f;
// 360 / 24 gives 15 degrees a segment. The segment mesh spans 13.8 of them, from 83.1 to 96.9, so
// a gap of 1.2 degrees stays between painted neighbours.
constexpr float kSegmentDegrees = 360.0f / kSegments;
constexpr int kBallCrowd = 1;

// Segment numbers, used unchecked as child indices of the wheel, so each must lie in 0 to 23.
constexpr std::array<int, 2> kGems0{6, 17};
constexpr std::array<int, 2> kGems1{3, 13};
constexpr std::array<int, 3> kGems2{0, 10, 20};
constexpr std::array<int, 2> kGems3{7, 21};

// Every wheel of every level of one engine shares them.
struct Look {
  std::shared_ptr<Material> segment = std::make_shared<Material>("wheel/segment", Color::white());
  std::shared_ptr<Material> disc = std::make_shared<Material>("wheel/disc", kDiscColor);
  std::shared_ptr<Material> groove = std::make_shared<Material>("wheel/groove", Color::rgba8(164, 172, 198));
  std::shared_ptr<Material> hub = std::make_shared<Material>("wheel/hub", Color::rgba8(206, 212, 234));
  std::shared_ptr<Material> gem = std::make_shared<Material>("wheel/gem", Color::rgba8(64, 214, 255));
  std::shared_ptr<Material> ball = std::make_shared<Material>("wheel/ball", Color::white());
  // Handed out by splash_material(), so a colour set on it changes all splashes that use it at
  // once.
  std::shared_ptr<Material> splash = std::make_shared<Material>("wheel/splash", Color::white(), Shading::Unlit);
  // A segment's mesh faces +z (90 degrees in the mesh functions' terms); its object turns it.
  std::shared_ptr<Mesh> segment_mesh =
      meshes::ring_sector(kSegmentInner, kWheelRadius + 0.06f, kSegmentHeight, 90.0f - kSegmentDegrees * 0.5f + 0.6f,
                          kSegmentDegrees - 1.2f, 6);
  std::shared_ptr<Mesh> disc_mesh = meshes::cylinder(kWheelRadius, kDiscHeight, 64);
  std::shared_ptr<Mesh> groove_mesh = meshes::box(vec3(0.09f, 0.02f, kWheelRadius - kSegmentInner));
  std::shared_ptr<Material> mark = std::make_shared<Material>("wheel/obstacle_mark", Color::white(), Shading::Unlit);
  // 2.5 x 0.86 = 2.15 long, which leaves 0.175 of the segment bare at either end.
  std::shared_ptr<Mesh> mark_mesh = meshes::box(vec3(0.42f, 0.03f, (kWheelRadius - kSegmentInner) * 0.86f));
  // Radius 4.65 stays inside the segments' inner edge at 5.
  std::shared_ptr<Mesh> hub_mesh = meshes::cylinder(kSegmentInner - 0.35f, kDiscHeight + 0.06f, 48);
  std::shared_ptr<Mesh> gem_mesh = meshes::sphere(0.45f, 4, 2);
  std::shared_ptr<Mesh> ball_mesh = meshes::sphere(kBallRadius, 20, 14);
  std::shared_ptr<Mesh> splash_mesh = meshes::sphere(1.0f, 12, 8);
};

Look& look(Engine& engine) { return engine.cache<Look>(); }

// Appends one child to the wheel, so calls must run in index order on a childless wheel:
// segment_of(), the gem placing and is_segment() all go by child position.
void add_segment(Engine& engine, Object& wheel, int index) {
  Look& l = look(engine);
  Object& s = engine.create_object("Segment" + std::to_string(index), &wheel);
  s.set_local_angles(vec3(0.0f, kSegmentDegrees * static_cast<float>(index), 0.0f));
  MeshRenderer& r = s.add_component<MeshRenderer>(l.segment_mesh, l.segment);
  r.set_enabled(false);
  make_room_for_tint(r);
  const float depth = kWheelRadius - kSegmentInner;
  const float arc = 2.0f * 3.14159265f * kWheelRadius / kSegments;
  // The collider does not depend on the renderer, so an unpainted segment can still be struck. Its
  // width is the arc at the rim, 2 pi x 7.5 / 24 = 1.96, cut to 1.92.
  BoxCollider& box = s.add_component<BoxCollider>(vec3(arc * 0.98f, kSegmentHeight, depth));
  // The segment object stays at the wheel's centre and only turns; the box is pushed out to z =
  // 6.25 to cover radii 5 to 7.5.
  box.set_center(vec3(0.0f, 0.0f, kSegmentInner + depth * 0.5f));
}

// The gem becomes the segment's first child, which is where make_like_new() looks when it brings a
// gem back.
void add_gem(Engine& engine, Object& segment) {
  Object& g = engine.create_object("Gem", &segment);
  g.set_tag("gem");
  // The centre is 0.4 + 0.3 = 0.7 high and 6.25 out, the middle of the band. Stretched, the gem is
  // 0.45 x 1.4 = 0.63 from centre to tip, so its lower end sinks below the segment's top at 0.4.
  g.set_local_position(vec3(0.0f, kSegmentHeight * 0.5f + 0.3f, (kSegmentInner + kWheelRadius) * 0.5f));
  g.set_local_scale(vec3(1.0f, 1.4f, 1.0f));
  g.add_component<MeshRenderer>(look(engine).gem_mesh, look(engine).gem);
}

// The order of creation fixes the disc's children: hub 0, grooves 1 to 24, marks 25 to 48.
// obstacle_mark() counts on it, so a further child belongs after the marks.
void add_disc(Engine& engine, Object& wheel) {
  Look& l = look(engine);
  Object& disc = engine.create_object("Disc", &wheel);
  make_room_for_tint(disc.add_component<MeshRenderer>(l.disc_mesh, l.disc));
  Object& hub = engine.create_object("Hub", &disc);
  hub.add_component<MeshRenderer>(l.hub_mesh, l.hub);
  for (int i = 0; i < kSegments; ++i) {
    Object& groove = engine.create_object("Groove", &disc);
    // The half step puts the groove on the seam after segment i: 7.5 degrees for 0, 352.5 for 23.
    const float degrees = kSegmentDegrees * (static_cast<float>(i) + 0.5f);
    groove.set_local_angles(vec3(0.0f, degrees, 0.0f));
    // The local angles turn the groove about its own centre only, so its offset from the wheel's
    // axis has to be rotated by the same angle.
    groove.set_local_position(glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f)) *
                              vec3(0.0f, kDiscHeight * 0.5f + 0.01f, (kSegmentInner + kWheelRadius) * 0.5f));
    groove.add_component<MeshRenderer>(l.groove_mesh, l.groove);
  }
  // An obstacle wears the player's own colour; a dark stripe down its middle tells it from the
  // player's paint without hue. One per segment, shown by the obstacle makers.
  for (int i = 0; i < kSegments; ++i) {
    Object& mark = engine.create_object("ObstacleMark", &disc);
    const float degrees = kSegmentDegrees * static_cast<float>(i);
    mark.set_local_angles(vec3(0.0f, degrees, 0.0f));
    // At 0.43 the stripe's underside is 0.415 high, just clear of a painted segment's top at 0.4,
    // which would otherwise hide it.
    mark.set_local_position(glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f)) *
                            vec3(0.0f, kSegmentHeight * 0.5f + 0.03f, (kSegmentInner + kWheelRadius) * 0.5f));
    make_room_for_tint(mark.add_component<MeshRenderer>(l.mark_mesh, l.mark));
    mark.set_active(false);
  }
}

template <class Turn>
void build_wheel(Object& root, int template_number) {
  Engine& engine = *root.engine();
  root.set_tag(kWheelTag);
  // The turning pattern comes first among the wheel's behaviours.
  root.add_component<Turn>();
  // Segments go in before the disc so that they are children 0 to 23 and the disc is 24. Gems hang
  // from their segments and do not shift that count.
  for (int i = 0; i < kSegments; ++i) add_segment(engine, root, i);
  for (int i : gem_segments(template_number)) add_gem(engine, *root.child(static_cast<std::size_t>(i)));
  add_disc(engine, root);
}

// Template 3 swings either three quarters or a whole turn.
bool draw_whole_turn() { return Random::range(0, 2) != 0; }

// Draws the swing anew for each wheel built. The pairing must agree with rows 3 and 4 of
// wheel_kind_template() and with draw_wheel_kind().
void build_round3(Object& root) {
  if (draw_whole_turn()) {
    build_wheel<Circle5>(root, 3);
  } else {
    build_wheel<Circle4>(root, 3);
  }
}

void build_ball(Object& root) {
  root.set_name("ball");
  Look& l = look(*root.engine());
  make_room_for_tint(root.add_component<MeshRenderer>(l.ball_mesh, l.ball));
  Rigidbody& body = root.add_component<Rigidbody>();
  body.set_use_gravity(false);
  body.set_mass(1.0f);
  body.set_angular_drag(0.0f);
  // Balls of a quick double tap fly close together; one resting on its segment must not turn the
  // next one aside.
  body.set_crowd(kBallCrowd);
  root.add_component<SphereCollider>(kBallRadius);
  root.add_component<colorchanger>();
}

void build_splash(Object& root) {
  root.set_name("Splash");
  root.set_local_scale(vec3(1.0f, 0.35f, 1.0f));
  Look& l = look(*root.engine());
  // No make_room_for_tint() here: a splash takes its colour from the shared material, not from a
  // block of its own.
  root.add_component<MeshRenderer>(l.splash_mesh, l.splash);
}

}  // namespace

// The spans view constants that live as long as the program, so a caller may keep one. A number
// outside 0 to 3 gives an empty span, and build_wheel() then adds no gems.
std::span<const int> gem_segments(int template_number) {
  switch (template_number) {
    case 0:
      return kGems0;
    case 1:
      return kGems1;
    case 2:
      return kGems2;
    case 3:
      return kGems3;
    default:
      return {};
  }
}

// The table is made on the first call and kept, so the returned reference stays valid. Kinds 3 and
// 4 share the name "round3": tell them apart by kind, not by name.
const Template& wheel_kind_template(int kind) {
  static const std::array<Template, kWheelKinds> kinds{
      Template{"round0", [](Object& root) { build_wheel<Circle1>(root, 0); }},
      Template{"round1", [](Object& root) { build_wheel<Circle3>(root, 1); }},
      Template{"round2", [](Object& root) { build_wheel<Circle2>(root, 2); }},
      Template{"round3", [](Object& root) { build_wheel<Circle4>(root, 3); }},
      Template{"round3", [](Object& root) { build_wheel<Circle5>(root, 3); }},
  };
  return kinds[static_cast<std::size_t>(std::clamp(kind, 0, kWheelKinds - 1))];
}

int draw_wheel_kind(int template_number) {
  // Templates 0 to 2 are their own kind and use up no random draw. Other numbers are clamped into
  // the same range, so 7 gives 2.
  if (template_number != 3) return std::clamp(template_number, 0, 2);
  return draw_whole_turn() ? 4 : 3;
}

std::shared_ptr<Material> splash_material(Engine& engine) { return look(engine).splash; }

void register_templates(Registry& registry) {
  // Stops before kinds 3 and 4, whose common name is registered once below with a builder that
  // chooses between them.
  for (int kind = 0; kind < 3; ++kind)
    registry.add_template(wheel_kind_template(kind).name, wheel_kind_template(kind).build);
  registry.add_template("round3", build_round3);
  registry.add_template(kBallTemplate, build_ball);
  registry.add_template(kSplashTemplate, build_splash);
}

}  // namespace pb::wheel
