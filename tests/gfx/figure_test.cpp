// Procedural figures: the parts and features a style asks for, their size, shared resources, and
// clips that bind to every part and cross-fade without snapping.
#include "engine/gfx/figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/gfx/renderers.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Builds figures from a FigureStyle in a test world and checks them by child path, by world-space
// bounds and by the pose an Animator gives them. make() loads a scene holding a single figure and
// returns its root, while the sharing test puts three in one load to compare them side by side.
// Feature cases are a table of styles and piece names run through one parameterized test. The clip
// tests add an Animator with a figure_graph to the root and step the world before they read a
// state or a limb's direction, because setting the integer alone only asks for a pose.
class FigureTest : public ::testing::Test {
 protected:
  // The load callback has run by the time load returns, so `made` is set when it is dereferenced.
  Object& make(const FigureStyle& style, std::string name = "Figure") {
    Object* made = nullptr;
    world.load("figure", [&](Engine& e) {
      made = &e.create_object(name);
      build_figure(*made, style);
    });
    return *made;
  }
  test::TestWorld world;
};

// World-space bounds of everything the figure draws.
void drawn_bounds(const Object& root, vec3& lo, vec3& hi) {
  // The bounds start inside out, so the first corner replaces both; a subtree with no renderers
  // leaves lo above hi.
  lo = vec3(1e9f);
  hi = vec3(-1e9f);
  for (const MeshRenderer* r : root.components_in_subtree<MeshRenderer>()) {
    const vec3 a = r->mesh()->bounds_min();
    const vec3 b = r->mesh()->bounds_max();
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: i = 5 (binary 101) takes b.x, a.y and b.z. All eight are
      // transformed because on a rotated part any of them can be the outermost.
      const vec3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
      const vec3 w = r->object().local_to_world(corner);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
}

TEST_F(FigureTest, HasEveryNamedPartAndStandsOnTheGroundFacingForward) {
  Object& fig = make(FigureStyle{});
  for (std::string_view part : {figure_parts::hips, figure_parts::torso, figure_parts::head, figure_parts::arm_left,
                                figure_parts::arm_right, figure_parts::leg_left, figure_parts::leg_right})
    EXPECT_NE(fig.find_child(part), nullptr) << part;
  vec3 lo, hi;
  drawn_bounds(fig, lo, hi);
  EXPECT_NEAR(lo.y, 0.0f, 0.03f) << "feet on the origin";
  EXPECT_NEAR(hi.y, kFigureHeight, 0.03f);
  // The face is on +z: the eyes are in front of the skull's centre, the right arm on +x.
  EXPECT_GT(fig.find_child("Hips/Torso/Head/EyeL")->position().z, 0.15f);
  EXPECT_GT(fig.find_child(figure_parts::arm_right)->position().x, 0.2f);
  EXPECT_LT(fig.find_child(figure_parts::arm_left)->position().x, -0.2f);
}

// One row of the feature table. The label becomes the end of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct FeatureCase {
  const char* label;
  FigureStyle style;
  const char* present;  // a piece under the head or hips the feature adds
  const char* absent;   // a piece it must not add (nullptr: none)
};

// Hair is Short unless asked otherwise, so the beanie and helmet rows ask for hair and still
// expect no "Hair" piece: the hat has to remove it.
FigureStyle with_hat(FigureHat hat, FigureHair hair = FigureHair::Short) {
  FigureStyle s;
  s.hat = hat;
  s.hair = hair;
  return s;
}

class FigureFeatureTest : public FigureTest, public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(FigureFeatureTest, StyleAddsItsFeature) {
  const FeatureCase& c = GetParam();
  Object& fig = make(c.style);
  // Looks under the head first and then directly under the hips, where the skirt hangs. An absent
  // piece must therefore be missing from both places.
  const auto find = [&](const char* name) {
    Object* on_head = fig.find_child(std::string("Hips/Torso/Head/") + name);
    return on_head ? on_head : fig.find_child(std::string("Hips/") + name);
  };
  EXPECT_NE(find(c.present), nullptr) << c.present;
  if (c.absent) {
    EXPECT_EQ(find(c.absent), nullptr) << c.absent;
  }
}

// Taking the hair away adds no piece, so the bald row names the skull, a part of the plain head,
// as its present one.
FigureStyle bald() {
  FigureStyle s;
  s.hair = FigureHair::None;
  return s;
}
FigureStyle skirted() {
  FigureStyle s;
  s.skirt = true;
  return s;
}
// No hat, so nothing hides the hair style being tested.
FigureStyle with_hair(FigureHair hair) { return with_hat(FigureHat::None, hair); }

INSTANTIATE_TEST_SUITE_P(
    Features, FigureFeatureTest,
    ::testing::Values(FeatureCase{"cap", with_hat(FigureHat::Cap), "Brim", nullptr},
                      FeatureCase{"top_hat", with_hat(FigureHat::TopHat), "Band", "Pompom"},
                      FeatureCase{"beanie_hides_hair", with_hat(FigureHat::Beanie), "Pompom", "Hair"},
                      FeatureCase{"crown", with_hat(FigureHat::Crown), "Point", nullptr},
                      FeatureCase{"party_hat", with_hat(FigureHat::PartyHat), "PartyHat", nullptr},
                      FeatureCase{"helmet_hides_hair", with_hat(FigureHat::Helmet), "Stripe", "Hair"},
                      FeatureCase{"long_hair", with_hair(FigureHair::Long), "HairBack", "Tail"},
                      FeatureCase{"ponytail", with_hair(FigureHair::Ponytail), "Tail", "HairBack"},
                      FeatureCase{"spiky", with_hair(FigureHair::Spiky), "Spike", nullptr},
                      FeatureCase{"bun", with_hair(FigureHair::Bun), "Bun", nullptr},
                      FeatureCase{"bald", bald(), "Skull", "Hair"}, FeatureCase{"skirt", skirted(), "Skirt", nullptr}),
    [](const ::testing::TestParamInfo<FeatureCase>& case_info) { return std::string(case_info.param.label); });

TEST_F(FigureTest, FiguresShareMeshesAndMaterialsButKeepTheirColours) {
  FigureStyle red;
  red.shirt = Color::red();
  FigureStyle green;
  green.shirt = Color::green();
  Object* a = nullptr;
  Object* b = nullptr;
  Object* c = nullptr;
  world.load("three", [&](Engine& e) {
    build_figure(*(a = &e.create_object("A")), red);
    build_figure(*(b = &e.create_object("B")), red);
    build_figure(*(c = &e.create_object("C")), green);
  });
  const auto* body_a = a->find_child("Hips/Torso/Body")->get_component<MeshRenderer>();
  const auto* body_b = b->find_child("Hips/Torso/Body")->get_component<MeshRenderer>();
  const auto* body_c = c->find_child("Hips/Torso/Body")->get_component<MeshRenderer>();
  EXPECT_EQ(body_a->mesh(), body_b->mesh());
  EXPECT_EQ(body_a->material(), body_b->material());
  // The green figure uses the red ones' mesh yet reports its own colour, so the colour cannot be
  // part of the mesh.
  EXPECT_EQ(body_a->mesh(), body_c->mesh());
  EXPECT_EQ(body_c->color(), Color::green());
  EXPECT_EQ(body_a->color(), Color::red());
}

TEST_F(FigureTest, EveryClipKeysEveryPartAndBindsWithoutErrors) {
  std::vector<FigureState> states;
  states.reserve(static_cast<std::size_t>(FigureClip::Count));
  // Each clip's enum value doubles as its state value, which needs the enum to run from 0 up to
  // Count without gaps.
  for (int i = 0; i < static_cast<int>(FigureClip::Count); ++i) states.push_back({i, static_cast<FigureClip>(i)});
  // Starts before the figure and the Animator exist, so errors from binding the clips are counted
  // at the end.
  LogCapture log;
  Object& fig = make(FigureStyle{});
  Animator& anim = fig.add_component<Animator>(figure_graph("Pose", states));
  for (const FigureState& s : states) {
    const auto clip = figure_clip(s.clip);
    EXPECT_EQ(clip->name, figure_clip_name(s.clip));
    // One track for each of the seven parts: hips, torso, head, two arms and two legs.
    EXPECT_EQ(clip->tracks.size(), 7u) << clip->name;
    for (const auto& t : clip->tracks) EXPECT_FALSE(t.rotation.empty()) << clip->name << " " << t.path;
    anim.set_integer("Pose", s.value);
    world.step(2);
    EXPECT_TRUE(anim.is_in_state(figure_clip_name(s.clip)));
  }
  EXPECT_EQ(log.count_containing("[Animator]"), 0u);
}

TEST_F(FigureTest, PosesCrossFadeInsteadOfSnapping) {
  // The values 1 and 6 are not positions in the list, so a state has to be found by its value.
  const FigureState states[] = {{1, FigureClip::Idle}, {6, FigureClip::CarryOverhead}};
  Object& fig = make(FigureStyle{});
  Animator& anim = fig.add_component<Animator>(figure_graph("CurrentStat", states));
  EXPECT_EQ(anim.get_integer("CurrentStat"), 1) << "the first state's value is the default";
  Object& arm = *fig.find_child(figure_parts::arm_right);
  world.step(3);
  // The arm's own down axis in world space, which points along the hanging arm. A y below -0.9
  // means within about 26 degrees of straight down.
  const vec3 hanging = arm.transform_direction(vec3(0, -1, 0));
  ASSERT_LT(hanging.y, -0.9f);

  anim.set_integer("CurrentStat", 6);
  float biggest_step = 0.0f;
  vec3 last = hanging;
  for (int frame = 0; frame < 15; ++frame) {
    world.step();
    const vec3 now = arm.transform_direction(vec3(0, -1, 0));
    // The angle between this frame's direction and the last one's. Rounding can push the dot
    // product just past 1, where acos gives NaN; std::max would then keep the old value and hide
    // the step, so the product is clamped.
    biggest_step = std::max(biggest_step, glm::degrees(std::acos(std::clamp(glm::dot(now, last), -1.0f, 1.0f))));
    last = now;
  }
  EXPECT_GT(last.y, 0.9f) << "the arm ends overhead";
  // Spread evenly over the 15 frames, 160 degrees would be about 11 a frame; a limit of 40 leaves
  // room for an uneven fade but not for a snap.
  EXPECT_LT(biggest_step, 40.0f) << "a 160 degree lift spread over the fade, not one jump";
}

}  // namespace
}  // namespace pb
