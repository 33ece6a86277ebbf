// Procedural figures: the part hierarchy and its meshes, and the clips that pose the parts.
#include "engine/gfx/figure.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderers.h"

namespace pb {

namespace {

// A truncated cone, `height` tall along +y from its base, for skirts, party hats and spikes.
std::shared_ptr<Mesh> frustum(float bottom_radius, float top_radius, float height, int segments) {
  auto m = std::make_shared<Mesh>("Frustum");
  // The upward part of the side's normal. For radii 0.36 and 0.24 over a height of 0.42 it is 0.12
  // / 0.42 = 0.286, which makes (1, 0.286) perpendicular to the side's edge (-0.12, 0.42). The
  // height must not be zero.
  const float slope = (bottom_radius - top_radius) / height;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec3 d0(std::cos(a0), 0.0f, std::sin(a0));
    const vec3 d1(std::cos(a1), 0.0f, std::sin(a1));
    // Each normal depends only on its angle, so neighbouring segments agree at their common edge
    // and the side shades smoothly although they share no vertices.
    const vec3 n0 = glm::normalize(d0 + vec3(0.0f, slope, 0.0f));
    const vec3 n1 = glm::normalize(d1 + vec3(0.0f, slope, 0.0f));
    const auto b0 = m->add_vertex(d0 * bottom_radius, n0, vec2(0.0f));
    const auto b1 = m->add_vertex(d1 * bottom_radius, n1, vec2(0.0f));
    const auto t0 = m->add_vertex(d0 * top_radius + vec3(0.0f, height, 0.0f), n0, vec2(0.0f));
    const auto t1 = m->add_vertex(d1 * top_radius + vec3(0.0f, height, 0.0f), n1, vec2(0.0f));
    const vec3 out = glm::normalize(d0 + d1);
    // With a zero top radius t0 and t1 coincide, and half of a quad would have no area, so a cone
    // gets a single triangle per segment.
    if (top_radius > 0.0f)
      m->add_quad(b0, b1, t1, t0, out);
    else
      m->add_triangle(b0, b1, t0, out);
    // The base disc needs vertices of its own, because its normal points straight down while the
    // side's normals at the same positions point outwards. Only the base is closed; there is no
    // disc at the top.
    const auto c = m->add_vertex(vec3(0.0f), vec3(0.0f, -1.0f, 0.0f), vec2(0.0f));
    const auto e0 = m->add_vertex(d0 * bottom_radius, vec3(0.0f, -1.0f, 0.0f), vec2(0.0f));
    const auto e1 = m->add_vertex(d1 * bottom_radius, vec3(0.0f, -1.0f, 0.0f), vec2(0.0f));
    m->add_triangle(c, e0, e1, vec3(0.0f, -1.0f, 0.0f));
  }
  return m;
}

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Cylinder, Box, Frustum, Ring };

// A part's shape by its kind and sizes; the mesh is made for it once per engine.
struct Shape {
  ShapeKind kind;
  // What the three sizes mean depends on the kind: a sphere uses a as its radius, a frustum reads
  // bottom radius, top radius and height. Unused ones stay zero, so equal shapes give equal
  // library keys.
  float a;
  float b = 0.0f;
  float c = 0.0f;
};

// The segment counts are fixed here for each kind, which is why the library's key can leave them
// out. If a count ever varied by caller, it would have to join the key.
std::shared_ptr<Mesh> make_shape_mesh(const Shape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return meshes::sphere(s.a, 16, 10);
    case ShapeKind::Capsule:
      return meshes::capsule(s.a, s.b, 12, 4);
    case ShapeKind::Cylinder:
      return meshes::cylinder(s.a, s.b, 16);
    case ShapeKind::Box:
      return meshes::box(vec3(s.a, s.b, s.c));
    case ShapeKind::Frustum:
      return frustum(s.a, s.b, s.c, 14);
    case ShapeKind::Ring:
      return meshes::ring_sector(s.a, s.b, s.c, 0.0f, 360.0f, 20);
  }
  return nullptr;
}

// Rounded integers make map keys that tiny float differences cannot split: 0.0851 and 0.0849 both
// become 85. Sizes that round alike share whichever mesh was made first.
int figure_millis(float v) { return static_cast<int>(std::lround(v * 1000.0f)); }
int figure_byte(float v) { return static_cast<int>(std::lround(v * 255.0f)); }

// Shapes and colours are few and repeat across figures: one engine's figures share one mesh per
// shape and one material per colour, which end with that engine.
struct FigureLibrary {
  std::map<std::array<int, 4>, std::shared_ptr<Mesh>> meshes;
  std::map<std::array<int, 4>, std::shared_ptr<Material>> materials;

  // The reference into the map creates an empty slot on first use and fills it in place, so a
  // repeated shape costs one lookup and no new mesh.
  std::shared_ptr<Mesh> mesh(const Shape& s) {
    auto& slot = meshes[{static_cast<int>(s.kind), figure_millis(s.a), figure_millis(s.b), figure_millis(s.c)}];
    if (!slot) slot = make_shape_mesh(s);
    return slot;
  }
  // Parts of equal colour share this one material, so changing it would recolour every figure in
  // the engine that uses it. To recolour a single figure, give its renderers another material.
  std::shared_ptr<Material> material(const Color& c) {
    auto& slot = materials[{figure_byte(c.r), figure_byte(c.g), figure_byte(c.b), figure_byte(c.a)}];
    if (!slot) slot = std::make_shared<Material>("figure", c);
    return slot;
  }
};

// These helpers fix which size goes into a, b and c; their order must match what make_shape_mesh
// reads for the same kind.
Shape sphere_shape(float r) { return {ShapeKind::Sphere, r}; }
Shape capsule_shape(float r, float h) { return {ShapeKind::Capsule, r, h}; }
Shape cylinder_shape(float r, float h) { return {ShapeKind::Cylinder, r, h}; }
Shape box_shape(const vec3& s) { return {ShapeKind::Box, s.x, s.y, s.z}; }
Shape frustum_shape(float bottom, float top, float h) { return {ShapeKind::Frustum, bottom, top, h}; }
Shape ring_shape(float inner, float outer, float h) { return {ShapeKind::Ring, inner, outer, h}; }

// One drawn piece of a part: a child of the part's pivot, so clips rotate the pivot and the
// piece follows.
Object& piece(Object& part, const char* name, const Shape& shape, const Color& colour, const vec3& at,
              const vec3& euler = vec3(0.0f), const vec3& scale = vec3(1.0f)) {
  // The part must already belong to an engine, as the pointer is used unchecked; build_figure
  // returns early when the root has none.
  Engine& engine = *part.engine();
  FigureLibrary& library = engine.cache<FigureLibrary>();
  Object& o = engine.create_object(name, &part);
  o.set_local_position(at);
  if (euler != vec3(0.0f)) o.set_local_angles(euler);
  // Stretching is done on the object rather than in the mesh, so spheres of different proportions
  // can still share one mesh.
  if (scale != vec3(1.0f)) o.set_local_scale(scale);
  o.add_component<MeshRenderer>(library.mesh(shape), library.material(colour));
  return o;
}

// A pivot is an empty object with nothing to draw. Its origin is the joint: rotating it swings the
// pieces and pivots below it. The names given to pivots must stay in step with figure_parts, which
// the clips use for their tracks.
Object& pivot(Object& parent, std::string_view name, const vec3& at) {
  Object& o = parent.engine()->create_object(std::string(name), &parent);
  o.set_local_position(at);
  return o;
}

// Colours that no style setting changes. Some serve twice: kEye is also the top hat's band, and
// kGold is both the crown's ring and the party hat's pompom.
constexpr Color kEye = Color::rgba8(34, 30, 38);
constexpr Color kMouth = Color::rgba8(150, 60, 60);
constexpr Color kBlush = Color::rgba8(245, 150, 150);
constexpr Color kGold = Color::rgba8(250, 200, 40);

// Sizes and offsets are written for a head size of 1 and both multiplied by hs, so hair and skull
// grow together. Angles and stretch factors are not scaled.
void build_hair(Object& head, const FigureStyle& st, float hs) {
  if (st.hair == FigureHair::None) return;
  const Color c = st.hair_color;
  // A cap of hair sitting back on the skull: it shows as a fringe above the eyes and never
  // covers them.
  piece(head, "Hair", sphere_shape(0.25f * hs), c, vec3(0.0f, 0.3f, -0.04f) * hs, vec3(0.0f), vec3(1.06f, 0.8f, 1.0f));
  switch (st.hair) {
    case FigureHair::Long:
      piece(head, "HairBack", box_shape(vec3(0.46f, 0.42f, 0.16f) * hs), c, vec3(0.0f, 0.1f, -0.14f) * hs);
      break;
    case FigureHair::Ponytail:
      piece(head, "Tie", sphere_shape(0.08f * hs), c, vec3(0.0f, 0.32f, -0.27f) * hs);
      piece(head, "Tail", capsule_shape(0.07f * hs, 0.34f * hs), c, vec3(0.0f, 0.14f, -0.33f) * hs,
            vec3(-20.0f, 0.0f, 0.0f));
      break;
    case FigureHair::Spiky:
      for (int i = 0; i < 5; ++i) {
        // Five spikes fan out at -40, -20, 0, 20 and 40 degrees. The first sits at x = sin(-40) *
        // 0.2 = -0.129 and is rolled by +32 degrees, which tips it outwards to the same side.
        const float a = -40.0f + 20.0f * static_cast<float>(i);
        const float x = std::sin(glm::radians(a)) * 0.2f;
        piece(head, "Spike", frustum_shape(0.07f * hs, 0.0f, 0.2f * hs), c, vec3(x, 0.42f, -0.03f) * hs,
              vec3(-15.0f, 0.0f, -a * 0.8f));
      }
      break;
    case FigureHair::Bun:
      piece(head, "Bun", sphere_shape(0.12f * hs), c, vec3(0.0f, 0.52f, -0.08f) * hs);
      break;
    default:
      break;
  }
}

// As with the hair, every size and offset is multiplied by hs. For scale, the skull is centred at
// 0.22 with radius 0.25, so its top is at 0.47.
void build_hat(Object& head, const FigureStyle& st, float hs) {
  const Color c = st.hat_color;
  switch (st.hat) {
    case FigureHat::None:
      break;
    case FigureHat::Cap:
      piece(head, "Cap", sphere_shape(0.27f * hs), c, vec3(0.0f, 0.36f, -0.03f) * hs, vec3(0.0f),
            vec3(1.04f, 0.64f, 1.04f));
      piece(head, "Brim", box_shape(vec3(0.3f, 0.03f, 0.2f) * hs), c, vec3(0.0f, 0.36f, 0.26f) * hs,
            vec3(-8.0f, 0.0f, 0.0f));
      break;
    case FigureHat::TopHat:
      piece(head, "Brim", cylinder_shape(0.3f * hs, 0.03f * hs), c, vec3(0.0f, 0.44f, 0.0f) * hs);
      piece(head, "Crown", cylinder_shape(0.18f * hs, 0.34f * hs), c, vec3(0.0f, 0.61f, 0.0f) * hs);
      // The band's radius is 0.005 larger than the crown's, so its surface lies outside and is not
      // hidden.
      piece(head, "Band", cylinder_shape(0.185f * hs, 0.06f * hs), kEye, vec3(0.0f, 0.49f, 0.0f) * hs);
      break;
    case FigureHat::Beanie:
      piece(head, "Beanie", sphere_shape(0.27f * hs), c, vec3(0.0f, 0.32f, -0.01f) * hs, vec3(0.0f),
            vec3(1.0f, 0.78f, 1.0f));
      // The beanie is centred at 0.32 and is 0.27 * 0.78 = 0.21 high above that. At 0.38 its
      // radius is about 0.259, so a fold of 0.262 just stands out.
      piece(head, "Fold", cylinder_shape(0.262f * hs, 0.08f * hs), c, vec3(0.0f, 0.38f, 0.0f) * hs);
      piece(head, "Pompom", sphere_shape(0.075f * hs), Color::white(), vec3(0.0f, 0.55f, 0.0f) * hs);
      break;
    case FigureHat::Crown:
      piece(head, "Crown", ring_shape(0.15f * hs, 0.18f * hs, 0.14f * hs), kGold, vec3(0.0f, 0.5f, 0.0f) * hs);
      for (int i = 0; i < 5; ++i) {
        // The points are 72 degrees apart. The extra 90 puts the first at +z, over the face, and
        // the radius of 0.165 is midway between the ring's 0.15 and 0.18.
        const float a = glm::radians(72.0f * static_cast<float>(i) + 90.0f);
        piece(head, "Point", sphere_shape(0.035f * hs), c,
              vec3(std::cos(a) * 0.165f, 0.59f, std::sin(a) * 0.165f) * hs);
      }
      break;
    case FigureHat::PartyHat:
      piece(head, "PartyHat", frustum_shape(0.15f * hs, 0.0f, 0.4f * hs), c, vec3(0.0f, 0.42f, 0.0f) * hs,
            vec3(-6.0f, 0.0f, 8.0f));
      piece(head, "Pompom", sphere_shape(0.06f * hs), kGold, vec3(-0.055f, 0.815f, 0.04f) * hs);
      break;
    case FigureHat::Helmet:
      piece(head, "Helmet", sphere_shape(0.285f * hs), c, vec3(0.0f, 0.28f, -0.03f) * hs, vec3(0.0f),
            vec3(1.0f, 0.88f, 1.0f));
      piece(head, "Stripe", box_shape(vec3(0.08f, 0.04f, 0.5f) * hs), Color::white(), vec3(0.0f, 0.52f, -0.03f) * hs);
      break;
  }
}

}  // namespace

// Builds hips under the root, torso and legs under the hips, and head and arms under the torso, so
// turning one pivot carries all that hangs from it. Without an engine nothing is built. Each call
// adds a new set of parts and does not look for an earlier one.
void build_figure(Object& root, const FigureStyle& st) {
  Engine* engine = root.engine();
  if (!engine) return;
  // Build changes girth and the sideways spacing of the limbs, but not the height of any pivot, so
  // the same clips fit thin and stout figures.
  const float b = st.build;
  const float hs = st.head_size;

  // The clips write the hips' position outright from this same constant; a different rest height
  // here would make the figure jump when a clip starts.
  Object& hips = pivot(root, figure_parts::hips, vec3(0.0f, kFigureHipHeight, 0.0f));
  // The torso pivots at the same point as the hips, so the upper body can lean and twist while the
  // legs stay put.
  Object& torso = pivot(hips, "Torso", vec3(0.0f));
  piece(torso, "Body", capsule_shape(0.24f * b, 0.74f), st.shirt, vec3(0.0f, 0.33f, 0.0f));
  if (st.belly) piece(torso, "Belly", sphere_shape(0.27f * b), st.shirt, vec3(0.0f, 0.2f, 0.05f));
  piece(torso, "Waist", cylinder_shape(0.235f * b, 0.16f), st.trousers, vec3(0.0f, 0.02f, 0.0f));
  // The skirt hangs from the hips, not the torso, so leaning does not lift it off the legs. A
  // frustum is built upwards from its base, so this one spans -0.34 to 0.08.
  if (st.skirt) piece(hips, "Skirt", frustum_shape(0.36f * b, 0.24f * b, 0.42f), st.trousers, vec3(0.0f, -0.34f, 0.0f));

  Object& head = pivot(torso, "Head", vec3(0.0f, 0.68f, 0.0f));
  piece(head, "Neck", cylinder_shape(0.08f, 0.14f), st.skin, vec3(0.0f, 0.02f, 0.0f));
  piece(head, "Skull", sphere_shape(0.25f * hs), st.skin, vec3(0.0f, 0.22f, 0.0f) * hs);
  // The face looks along +z. The eye's centre is about 0.233 from the skull's centre, so with its
  // radius of 0.036 it reaches 0.269 and stands out from the 0.25 skull.
  piece(head, "EyeL", sphere_shape(0.036f * hs), kEye, vec3(-0.085f, 0.25f, 0.215f) * hs);
  piece(head, "EyeR", sphere_shape(0.036f * hs), kEye, vec3(0.085f, 0.25f, 0.215f) * hs);
  piece(head, "Nose", sphere_shape(0.035f * hs), st.skin, vec3(0.0f, 0.2f, 0.245f) * hs);
  piece(head, "Mouth", box_shape(vec3(0.09f, 0.022f, 0.03f) * hs), kMouth, vec3(0.0f, 0.125f, 0.222f) * hs,
        vec3(-30.0f, 0.0f, 0.0f));
  piece(head, "CheekL", sphere_shape(0.04f * hs), kBlush, vec3(-0.15f, 0.16f, 0.175f) * hs);
  piece(head, "CheekR", sphere_shape(0.04f * hs), kBlush, vec3(0.15f, 0.16f, 0.175f) * hs);
  // A hat that sits on the hair would float over a helmet or beanie, so those hide the hair.
  if (st.hat != FigureHat::Helmet && st.hat != FigureHat::Beanie) build_hair(head, st, hs);
  build_hat(head, st, hs);

  for (const bool right : {false, true}) {
    // Mirrors the side offsets: at build 1 the arms are at x = -0.31 and 0.31, the legs at -0.12
    // and 0.12.
    const float side = right ? 1.0f : -1.0f;
    Object& arm = pivot(torso, right ? "ArmR" : "ArmL", vec3(side * 0.31f * b, 0.58f, 0.0f));
    // The limb's pieces all sit at negative y, below the pivot, so one rotation at the shoulder or
    // hip swings the whole limb. There is no elbow or knee pivot.
    piece(arm, "Sleeve", capsule_shape(0.088f * b, 0.36f), st.shirt, vec3(0.0f, -0.13f, 0.0f));
    piece(arm, "Forearm", capsule_shape(0.07f * b, 0.34f), st.skin, vec3(0.0f, -0.37f, 0.0f));
    piece(arm, "Hand", sphere_shape(0.085f), st.skin, vec3(0.0f, -0.55f, 0.0f));

    Object& leg = pivot(hips, right ? "LegR" : "LegL", vec3(side * 0.12f * b, 0.0f, 0.0f));
    piece(leg, "Leg", capsule_shape(0.1f * b, 0.72f), st.trousers, vec3(0.0f, -0.36f, 0.0f));
    piece(leg, "Shoe", sphere_shape(0.1f), st.shoes, vec3(0.0f, -0.74f, 0.05f), vec3(0.0f), vec3(0.9f, 0.55f, 1.35f));
  }
}

// ---------------------------------------------------------------- clips

namespace {

// One pose of every part: the hips' lift from rest and each pivot's Euler angles in degrees.
// Limbs hang down, so a negative x angle swings them forward; a positive x angle leans the
// torso and head forward. Arms and legs spread sideways with opposite z signs.
struct Pose {
  vec3 hips_offset{0.0f};
  vec3 hips{0.0f};
  vec3 torso{0.0f};
  vec3 head{0.0f};
  vec3 arm_l{0.0f};
  vec3 arm_r{0.0f};
  vec3 leg_l{0.0f};
  vec3 leg_r{0.0f};
};

// make_clip appends keys in the order given and does not sort them, so list them by rising time.
struct TimedPose {
  float time;
  Pose pose;
};

// Turns whole-body poses into one track per part. Only the hips get position keys; the other parts
// keep the offsets build_figure gave them and are only rotated. Every key writes all seven
// rotations, so a part left at its default is driven back to rest, not left as it was.
std::shared_ptr<AnimationClip> make_clip(std::string_view name, float length, bool loop,
                                         const std::vector<TimedPose>& keys) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::string(name);
  clip->length = length;
  clip->loop = loop;
  // track() may move earlier tracks as it adds one, so every track is added before any is held.
  for (std::string_view part : {figure_parts::hips, figure_parts::torso, figure_parts::head, figure_parts::arm_left,
                                figure_parts::arm_right, figure_parts::leg_left, figure_parts::leg_right})
    clip->track(std::string(part));
  // The indices follow the order of the list above. Reordering that list without these lines would
  // put one limb's motion on another.
  auto& hips = clip->tracks[0];
  auto& torso = clip->tracks[1];
  auto& head = clip->tracks[2];
  auto& arm_l = clip->tracks[3];
  auto& arm_r = clip->tracks[4];
  auto& leg_l = clip->tracks[5];
  auto& leg_r = clip->tracks[6];
  for (const TimedPose& k : keys) {
    const float t = k.time;
    // The pose holds an offset, but the key holds the full local position, so the rest height is
    // added here.
    hips.position.push_back({t, vec3(0.0f, kFigureHipHeight, 0.0f) + k.pose.hips_offset});
    hips.rotation.push_back({t, quat_from_euler(k.pose.hips)});
    torso.rotation.push_back({t, quat_from_euler(k.pose.torso)});
    head.rotation.push_back({t, quat_from_euler(k.pose.head)});
    arm_l.rotation.push_back({t, quat_from_euler(k.pose.arm_l)});
    arm_r.rotation.push_back({t, quat_from_euler(k.pose.arm_r)});
    leg_l.rotation.push_back({t, quat_from_euler(k.pose.leg_l)});
    leg_r.rotation.push_back({t, quat_from_euler(k.pose.leg_r)});
  }
  return clip;
}

// A looping clip sampled from a pose of the phase (0..1); the last key repeats the first so the
// loop closes without a jump.
std::shared_ptr<AnimationClip> cycle(std::string_view name, float length, const std::function<Pose(float)>& at) {
  // Thirteen keys are made, the last at the full length with phase 0 again through the remainder.
  // A 0.6 long clip has keys 0.05 apart. Movements that repeat twice per cycle still get six
  // samples each, so go no lower without checking them.
  constexpr int kSamples = 12;
  std::vector<TimedPose> keys;
  for (int i = 0; i <= kSamples; ++i) {
    const float phase = static_cast<float>(i % kSamples) / kSamples;
    keys.push_back({length * static_cast<float>(i) / kSamples, at(phase)});
  }
  return make_clip(name, length, true, keys);
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Arms with a forward swing (x) and a sideways spread (z) mirrored between the two sides.
void arms(Pose& p, float left_x, float right_x, float spread) {
  p.arm_l = vec3(left_x, 0.0f, -spread);
  p.arm_r = vec3(right_x, 0.0f, spread);
}

struct WalkStyle {
  // In degrees, except bob, which is a height. The clips fill these by position in braces, so a
  // change of order here must be made there too.
  float stride, swing, bob, lean, spread, roll;
};

Pose walk_pose(float phase, const WalkStyle& w) {
  // One sine drives the whole gait. With a stride of 28 and a swing of 24, at phase 0.25 the left
  // leg is at -28, forward, and the left arm at +24, back, while the right side does the opposite.
  const float s = std::sin(kTau * phase);
  Pose p;
  p.leg_l = vec3(-w.stride * s, 0.0f, 0.0f);
  p.leg_r = vec3(w.stride * s, 0.0f, 0.0f);
  arms(p, w.swing * s, -w.swing * s, w.spread);
  // Highest when the legs pass each other, twice a stride.
  p.hips_offset.y = w.bob * 0.5f * (std::cos(2.0f * kTau * phase) + 1.0f);
  // A walk has either a 6 degree twist of the torso or a side-to-side roll. Any roll above zero
  // switches the twist off.
  p.torso = vec3(w.lean, 6.0f * s * (w.roll > 0.0f ? 0.0f : 1.0f), w.roll * s);
  // The head undoes part of the lean so the face stays up: a lean of 14 gives -8.4, which leaves
  // the head 5.6 degrees forward. Half of the roll is countered in the same way.
  p.head = vec3(-w.lean * 0.6f, 0.0f, -w.roll * 0.5f * s);
  p.hips = vec3(0.0f, w.roll * s, 0.0f);
  return p;
}

// The base for both sitting clips, which change single fields on top. The legs swing 80 degrees
// forward, almost level, and the hips drop by 0.35.
Pose seated() {
  Pose p;
  p.hips_offset.y = -0.35f;
  p.torso = vec3(-6.0f, 0.0f, 0.0f);
  p.leg_l = vec3(-80.0f, 0.0f, -6.0f);
  p.leg_r = vec3(-80.0f, 0.0f, 6.0f);
  arms(p, -15.0f, -15.0f, 32.0f);
  return p;
}

// Arms out, reach, close: played once.
std::shared_ptr<AnimationClip> grab_clip(std::string_view name) {
  Pose start;
  arms(start, -20.0f, -20.0f, 10.0f);
  Pose reach;
  reach.torso = vec3(18.0f, 0.0f, 0.0f);
  arms(reach, -95.0f, -95.0f, 25.0f);
  Pose close;
  close.torso = vec3(10.0f, 0.0f, 0.0f);
  arms(close, -85.0f, -85.0f, 8.0f);
  // The arms open from 10 to 25 degrees on the way out, then close to 8 around the target. The
  // clip's length equals the time of the last key, so the motion ends on the closed pose.
  return make_clip(name, 0.35f, false, {{0.0f, start}, {0.15f, reach}, {0.35f, close}});
}

// Overhead, wind up, heave forward, follow through: played once.
std::shared_ptr<AnimationClip> throw_clip(std::string_view name) {
  Pose up;
  up.torso = vec3(-8.0f, 0.0f, 0.0f);
  // The same arm angle and spread that CarryOverhead is centred on, so going from carrying to
  // throwing starts without a visible jump.
  arms(up, -168.0f, -168.0f, 14.0f);
  // Copying the previous pose keeps whatever is not set again: follow below inherits the legs and
  // head of heave.
  Pose wind = up;
  wind.torso = vec3(-14.0f, 0.0f, 0.0f);
  arms(wind, -175.0f, -175.0f, 12.0f);
  Pose heave;
  heave.torso = vec3(22.0f, 0.0f, 0.0f);
  heave.head = vec3(-10.0f, 0.0f, 0.0f);
  arms(heave, -55.0f, -55.0f, 10.0f);
  heave.leg_l = vec3(-22.0f, 0.0f, 0.0f);
  heave.leg_r = vec3(12.0f, 0.0f, 0.0f);
  Pose follow = heave;
  follow.torso = vec3(10.0f, 0.0f, 0.0f);
  arms(follow, -35.0f, -35.0f, 12.0f);
  // The key times are uneven on purpose of the motion: the arms go from -175 to -55, 120 degrees,
  // in the 0.18 between wind and heave, and slow down after it.
  return make_clip(name, 0.5f, false, {{0.0f, up}, {0.12f, wind}, {0.3f, heave}, {0.5f, follow}});
}

// Makes a new clip on each call; figure_clip does the caching. In the looping clips each pose
// depends on the phase alone, through waves that fit whole numbers of times into the cycle, which
// is what lets them close.
std::shared_ptr<AnimationClip> build_clip(FigureClip which) {
  const std::string_view name = figure_clip_name(which);
  switch (which) {
    case FigureClip::Idle:
      return cycle(name, 2.4f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p;
        p.hips_offset.y = 0.012f * s;
        p.torso = vec3(2.0f * s, 0.0f, 0.0f);
        // The head's turn is shifted by one radian against the breathing, so the two do not peak
        // together. Its period is still one cycle, so the loop closes.
        p.head = vec3(-2.0f * s, 8.0f * std::sin(kTau * ph + 1.0f), 0.0f);
        arms(p, 3.0f * s, 3.0f * s, 7.0f + 2.0f * s);
        return p;
      });
    case FigureClip::WalkEasy:
      return cycle(name, 0.8f, [](float ph) { return walk_pose(ph, {28.0f, 24.0f, 0.035f, 4.0f, 6.0f, 0.0f}); });
    case FigureClip::WalkBrisk:
      return cycle(name, 0.5f, [](float ph) { return walk_pose(ph, {45.0f, 55.0f, 0.06f, 14.0f, 10.0f, 0.0f}); });
    case FigureClip::WalkSway:
      // The only walk with a roll, 9 degrees, so its torso sways sideways instead of twisting.
      return cycle(name, 0.9f, [](float ph) { return walk_pose(ph, {22.0f, 12.0f, 0.04f, 0.0f, 25.0f, 9.0f}); });
    case FigureClip::Grab:
      return grab_clip(name);
    case FigureClip::CarryOverhead:
      return cycle(name, 1.2f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p;
        p.torso = vec3(-3.0f, 0.0f, 3.0f * s);
        p.head = vec3(-12.0f, 0.0f, 0.0f);
        arms(p, -168.0f, -168.0f, 14.0f + 3.0f * s);
        p.leg_l = vec3(-10.0f * s, 0.0f, 0.0f);
        p.leg_r = vec3(10.0f * s, 0.0f, 0.0f);
        // The absolute value gives two rises per cycle, one for each step, while the legs complete
        // one swing.
        p.hips_offset.y = 0.02f * std::abs(s);
        return p;
      });
    case FigureClip::Throw:
      return throw_clip(name);
    case FigureClip::Grabbed:
      return cycle(name, 0.5f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p;
        p.torso = vec3(-6.0f, 0.0f, 4.0f * s);
        p.head = vec3(-10.0f, 10.0f * s, 0.0f);
        // The arms flail in opposition: at the top of the sine the left is at -130 and the right
        // at -170, and half a cycle later they have changed places.
        arms(p, -150.0f + 20.0f * s, -150.0f - 20.0f * s, 35.0f);
        p.leg_l = vec3(-25.0f * s, 0.0f, 0.0f);
        p.leg_r = vec3(25.0f * s, 0.0f, 0.0f);
        return p;
      });
    case FigureClip::Held:
      return cycle(name, 0.9f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p;
        // Turning the hips lays the whole figure down, as every other part hangs from them.
        p.hips = vec3(-90.0f, 0.0f, 0.0f);  // flat on the back, face up, low on the origin
        p.hips_offset.y = -0.55f;
        p.head = vec3(-15.0f, 12.0f * s, 0.0f);
        arms(p, -30.0f * s, 30.0f * s, 45.0f);
        p.leg_l = vec3(-25.0f * s, 0.0f, -8.0f);
        p.leg_r = vec3(25.0f * s, 0.0f, 8.0f);
        return p;
      });
    case FigureClip::Sit:
      return cycle(name, 2.0f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p = seated();
        p.torso.z = 3.0f * s;
        p.head = vec3(0.0f, 8.0f * s, -2.0f * s);
        return p;
      });
    case FigureClip::SitCheer:
      return cycle(name, 0.6f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p = seated();
        arms(p, -160.0f + 15.0f * s, -160.0f - 15.0f * s, 25.0f);
        // Only x is replaced, so the outward spread of 6 degrees from the seated pose stays.
        p.leg_l.x = -80.0f - 10.0f * s;
        p.leg_r.x = -80.0f + 10.0f * s;
        p.head = vec3(-12.0f, 0.0f, 0.0f);
        return p;
      });
    case FigureClip::Cheer:
      return cycle(name, 0.6f, [](float ph) {
        const float s = std::sin(kTau * ph);
        Pose p;
        // Two hops per cycle, never below rest. The legs follow the same absolute value, so both
        // swing forward together with each hop.
        p.hips_offset.y = 0.08f * std::abs(s);
        arms(p, -160.0f + 12.0f * s, -160.0f - 12.0f * s, 30.0f);
        p.leg_l = vec3(-8.0f * std::abs(s), 0.0f, -4.0f);
        p.leg_r = vec3(-8.0f * std::abs(s), 0.0f, 4.0f);
        p.head = vec3(-10.0f, 0.0f, 5.0f * s);
        return p;
      });
    case FigureClip::Count:
      break;
  }
  // Reached for Count or a value outside the enum: a single key of the rest pose, so the caller
  // gets a usable clip rather than null.
  return make_clip(name, 1.0f, true, {{0.0f, Pose{}}});
}

}  // namespace

std::string_view figure_clip_name(FigureClip clip) {
  // The names must follow the order of FigureClip. Too many would not compile, but a missing one
  // would leave an empty name at the end, so extend both together.
  static constexpr std::array<std::string_view, static_cast<std::size_t>(FigureClip::Count)> kNames{
      "Idle",  "WalkEasy", "WalkBrisk", "WalkSway", "Grab",     "CarryOverhead",
      "Throw", "Grabbed",  "Held",      "Sit",      "SitCheer", "Cheer"};
  const auto i = static_cast<std::size_t>(clip);
  return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

std::shared_ptr<const AnimationClip> figure_clip(FigureClip clip) {
  // One cache for the whole process, shared by all engines and filled as clips are first asked
  // for. It is never deleted, so it stays usable during shutdown. Slots are filled without a lock,
  // so calls must not overlap between threads.
  static auto* clips =
      new std::array<std::shared_ptr<const AnimationClip>, static_cast<std::size_t>(FigureClip::Count)>();
  const auto i = static_cast<std::size_t>(clip);
  // A value out of range gets a fresh Idle clip on each call, which is not stored.
  if (i >= clips->size()) return build_clip(FigureClip::Idle);
  auto& slot = (*clips)[i];
  if (!slot) slot = build_clip(clip);
  return slot;
}

std::shared_ptr<const AnimatorGraph> figure_graph(std::string parameter, std::span<const FigureState> states,
                                                  float fade) {
  auto graph = std::make_shared<AnimatorGraph>();
  // The parameter starts at the first state's value, so that state's condition holds from the
  // beginning; with no states it starts at 0.
  graph->add_int(parameter, states.empty() ? 0 : states.front().value);
  for (const FigureState& s : states) {
    std::string name(figure_clip_name(s.clip));
    // Two states may play the same clip, but their names must differ. Idle listed for the values 0
    // and 3 gives "Idle" and "Idle_3".
    if (graph->state_index(name) >= 0) name += "_" + std::to_string(s.value);
    graph->add_state(std::move(name), figure_clip(s.clip));
  }
  // One transition per state, leaving from -1 instead of a particular state, so setting the
  // parameter is enough to choose the clip. The index i relies on states having been added in this
  // same order.
  for (std::size_t i = 0; i < states.size(); ++i)
    graph->add_transition(-1, static_cast<int>(i), {{parameter, ConditionMode::Equals, states[i].value}}, std::nullopt,
                          fade);
  return graph;
}

}  // namespace pb
