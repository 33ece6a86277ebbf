// The collect stage without GL: camera order, culling and sort keys, what the shadow map gets,
// blob shadows, sprites and particles per view, and the overlay.
#include <gtest/gtest.h>

#include "engine/gfx/batch2d.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_scene.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Builds small scenes in a TestWorld, runs gfx::collect over the engine for a 90 by 160 target and
// checks the FrameScene that comes back. The camera and mesh helpers add objects from inside the
// load callback; collected() then hands the engine and the fixture's overlay batch to collect.
// Draw lists refer to objects by index into the frame's items, which name_of turns back into
// object names. Whatever a test wants in the frame has to be created, emitted or drawn into the
// overlay before it calls collected().
Camera& camera(Engine& e, const char* name, const vec3& position, const vec3& look_at) {
  Object& o = e.create_object(name);
  o.set_position(position);
  o.look_at(look_at);
  return o.add_component<Camera>();
}

// The alpha decides the box's path: below 1 it goes to the blended list and stays out of the
// shadow casters.
MeshRenderer& mesh(Engine& e, const char* name, const vec3& position, float alpha = 1.0f) {
  Object& o = e.create_object(name);
  o.set_position(position);
  return o.add_component<MeshRenderer>(meshes::box(), std::make_shared<Material>(name, Color{1, 1, 1, alpha}));
}

class CollectTest : public ::testing::Test {
 protected:
  gfx::FrameScene collected() {
    gfx::FrameScene frame;
    gfx::collect(world_.engine(), 90, 160, overlay_, frame);
    return frame;
  }
  [[nodiscard]] std::string name_of(const gfx::FrameScene& f, std::uint32_t item) const {
    return f.items[item].renderer->object().name();
  }

  test::TestWorld world_;
  Batch2D overlay_;
};

TEST_F(CollectTest, CamerasInDepthThenCreationOrderEachWithItsOwnCullingAndSortKeys) {
  world_.load("S", [](Engine& e) {
    // Late is created before Early, and AlsoLate has the same depth as Late, so creation order
    // alone would fail: depth sorts first and creation order only breaks the tie.
    camera(e, "Late", {0, 0, -10}, {0, 0, 0}).depth = 1;
    camera(e, "Early", {0, 0, 10}, {0, 0, 0}).depth = 0;
    camera(e, "AlsoLate", {0, 0, -10}, {0, 0, 0}).depth = 1;
    mesh(e, "Near-z", {0, 0, -4});
    mesh(e, "Far-z", {0, 0, 4});
    mesh(e, "Glass", {0, 0, 0}, 0.5f);
    // About 88.6 degrees off the axis of cameras that stand 10 units from the origin.
    mesh(e, "Away", {400, 0, 0});
  });
  const gfx::FrameScene f = collected();
  ASSERT_EQ(f.view_count, 3u);
  const char* order[] = {"Early", "Late", "AlsoLate"};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(f.views[i].camera->object().name(), order[i]);

  // From z = +10, "Far-z" (z 4) is the nearer one; from z = -10 it is "Near-z".
  const gfx::FrameView& early = f.views[0];
  ASSERT_EQ(early.opaque.size(), 2u);
  EXPECT_EQ(name_of(f, early.opaque[0].item), "Far-z");
  EXPECT_EQ(name_of(f, early.opaque[1].item), "Near-z");
  // Opaque boxes come nearest first: from z = 10 the two centres are 6 and 14 units away.
  EXPECT_LT(early.opaque[0].distance, early.opaque[1].distance);
  const gfx::FrameView& late = f.views[1];
  ASSERT_EQ(late.opaque.size(), 2u);
  EXPECT_EQ(name_of(f, late.opaque[0].item), "Near-z");
  for (const gfx::FrameView& v : f.active_views()) {
    ASSERT_EQ(v.blended.size(), 1u) << "the half-transparent box goes to the blended list";
    EXPECT_EQ(name_of(f, v.blended[0].item), "Glass");
    EXPECT_EQ(v.culled, 1u) << "the box far to the side is outside every view";
  }
}

TEST_F(CollectTest, ShadowMapGetsOpaqueLitCastersAndMarksOnlyTheReceiversUnderThem) {
  struct Case {
    const char* name;
    float strength;
    bool wanted;
  };
  for (const Case c : {Case{"casting light", 0.8f, true}, Case{"light without shadows", 0.0f, false}}) {
    SCOPED_TRACE(c.name);
    world_.load("S", [&](Engine& e) {
      Object& sun = e.create_object("Sun");
      sun.set_angles({90, 0, 0});  // straight down
      sun.add_component<Light>().shadow_strength = c.strength;
      camera(e, "Cam", {0, 8, -8}, {0, 0, 0});
      Object& floor = e.create_object("Floor");
      floor.set_local_scale({10, 0.2f, 10});
      floor.add_component<MeshRenderer>(meshes::box(), std::make_shared<Material>("Floor", Color::white()));
      mesh(e, "Crate", {0, 2, 0});
      mesh(e, "Glass", {3, 2, 0}, 0.5f);
      // Sideways stays fully opaque, so its blob style alone keeps it out of the casters.
      MeshRenderer& off = mesh(e, "Sideways", {-3, 2, 0});
      off.shadow = ShadowStyle::Blob;
    });
    const gfx::FrameScene f = collected();
    EXPECT_EQ(f.shadow.wanted, c.wanted);
    if (!c.wanted) {
      EXPECT_TRUE(f.shadow.casters.empty());
      continue;
    }
    ASSERT_TRUE(f.shadow.fitted);
    std::vector<std::string> casters;
    for (std::uint32_t i : f.shadow.casters) casters.push_back(name_of(f, i));
    // Sorted so that the check does not depend on the order in which casters are collected.
    std::sort(casters.begin(), casters.end());
    EXPECT_EQ(casters, (std::vector<std::string>{"Crate", "Floor"})) << "neither the blended nor the blob box";
    for (const gfx::DrawItem& item : f.items) {
      const std::string& n = item.renderer->object().name();
      // Crate casts but has nothing above it, and the boxes at x = 3 and -3 stand beside its
      // shadow, since the light falls straight down.
      EXPECT_EQ(item.shadowed, n == "Floor") << n;
    }
    // The blob-shadowed box gets one soft patch on the floor, just above it.
    ASSERT_EQ(f.blob_vertices.size(), 4u);
    // The floor is 0.2 thick around y = 0, so its top is at 0.1 and the patch lies 0.01 above it.
    EXPECT_NEAR(f.blob_vertices[0].position.y, 0.11f, 1e-3f);
  }
}

TEST_F(CollectTest, SpritesParticlesAndTheOverlayAreQuadsOfTheFrame) {
  ParticleSystem* sparks = nullptr;
  world_.load("S", [&](Engine& e) {
    camera(e, "A", {0, 0, -10}, {0, 0, 0});
    camera(e, "B", {0, 0, 10}, {0, 0, 0});
    // Front is created first but sorts last, so creation order would put the wrong texture in the
    // first run.
    e.create_object("Front").add_component<SpriteRenderer>(sprites::white_square()).sorting_order = 1;
    e.create_object("Back").add_component<SpriteRenderer>(sprites::circle()).sorting_order = 0;
    sparks = &e.create_object("Sparks").add_component<ParticleSystem>();
  });
  sparks->emit(3);
  overlay_.quad({1, 2, 30, 40}, Color::red());
  const gfx::FrameScene f = collected();
  ASSERT_EQ(f.view_count, 2u);
  for (const gfx::FrameView& v : f.active_views()) {
    EXPECT_EQ(v.vertex_count, (2u + 3u) * 4u) << "two sprites and three particles in every view";
    const auto runs = f.view_runs(v);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0].first_quad, 0u) << "runs count from the view's own first quad";
    EXPECT_EQ(runs[0].texture, sprites::circle().texture.get()) << "the lower sorting order first";
  }
  // The views' vertices lie back to back in one buffer: the first takes 20, so the second starts
  // at 20.
  EXPECT_EQ(f.views[1].first_vertex, f.views[0].vertex_count);
  ASSERT_EQ(f.overlay_vertices.size(), 4u);
  EXPECT_EQ(f.overlay_vertices[0].position, vec3(1, 2, 0));
  ASSERT_NE(f.overlay_commands, nullptr);
  EXPECT_EQ(f.overlay_commands->size(), 1u);
}

}  // namespace
}  // namespace pb
