// Building the navigation mesh from NavSurfaces and querying it: nearest points, islands, bad geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Top face at world y = top, spanning `size` in x and z around (x, z).
Object& add_box_platform(Engine& e, const char* name, vec3 centre_top, vec2 size, bool walkable = true) {
  Object& o = e.create_object(name);
  // The surface is a box one unit thick centred on its object, so the object sits half a unit
  // below the wanted top: for a top at y = 5 it stands at y = 4.5.
  o.set_position(centre_top - vec3(0.0f, 0.5f, 0.0f));
  o.add_component<NavSurface>(vec3(0.0f), vec3(size.x, 1.0f, size.y), walkable);
  return o;
}

// Island A: a 20x20 box at the origin with a 2x2 obstacle at (5, 0, 5). Island B: a quad mesh 5x5 in
// object space, scaled 2 (10x10) and turned 90 degrees, top at y = 2 around (40, 0). Island C: a
// box mirrored by a negative scale at (0, 0, 40), 8x8.
class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system has to exist before the load, because the mesh is built as the scene comes in;
    // the tests query it without calling rebuild() first.
    nav_ = &world_->add_system<Navigation>();
    world_.load("islands", [](Engine& e) {
      add_box_platform(e, "A", vec3(0.0f), vec2(20.0f));
      Object& block = e.create_object("Block");
      // Centred one unit up with a height of two, the block rests on A's top and covers 4..6 in x
      // and z.
      block.set_position(vec3(5.0f, 1.0f, 5.0f));
      block.add_component<NavSurface>(vec3(0.0f), vec3(2.0f), false);

      Object& b = e.create_object("B");
      b.set_position(vec3(40.0f, 2.0f, 0.0f));
      // The scale stretches the ±2.5 corners to ±5, so B covers x 35..45 and z -5..5. The quarter
      // turn maps this square onto itself, which keeps the expected points easy to state.
      b.set_local_scale(vec3(2.0f, 1.0f, 2.0f));
      b.set_angles(vec3(0.0f, 90.0f, 0.0f));
      // The index order matters: 0, 3, 2 and 0, 2, 1 both wind so that their normals point up.
      // Reversed, the quad would count as a floor facing down and give no mesh.
      b.add_component<NavSurface>(
          std::vector<vec3>{{-2.5f, 0.0f, -2.5f}, {2.5f, 0.0f, -2.5f}, {2.5f, 0.0f, 2.5f}, {-2.5f, 0.0f, 2.5f}},
          std::vector<int>{0, 3, 2, 0, 2, 1});

      Object& c = add_box_platform(e, "C", vec3(0.0f, 0.0f, 40.0f), vec2(8.0f));
      // Mirroring one axis reverses the winding of triangles. A build that ignored this would take
      // the top for a downward face, so the mirrored row of the nearest-point table expects a
      // walkable top here.
      c.set_local_scale(vec3(-1.0f, 1.0f, 1.0f));
    });
  }

  test::TestWorld world_;
  Navigation* nav_ = nullptr;
};

TEST_F(NavMeshTest, BuildsOneMeshOverEveryIsland) {
  EXPECT_TRUE(nav_->has_mesh());
  EXPECT_GT(nav_->polygon_count(), 0);
}

// One nearest_point query. The distance is measured in three dimensions, so height uses up reach
// as well: 9 above the floor with a reach of 5 finds nothing.
struct NearestCase {
  const char* what;
  vec3 from;
  float max_distance;
  bool found;
  vec3 expected;  // checked within 0.3 when found
};

TEST_F(NavMeshTest, NearestPointWithinTheDistanceOverAllIslands) {
  // The misses follow from edges kept about 0.5 in. From x = 15 the edge at 9.5 is 5.5 away, more
  // than the 2 allowed; from x = 25 the edges of A and B are about 15.5 and 10.5 away, more than
  // 3.
  const NearestCase cases[] = {
      {"above A", {1.0f, 3.0f, -2.0f}, 5.0f, true, {1.0f, 0.0f, -2.0f}},
      {"on A", {-3.0f, 0.0f, 3.0f}, 0.5f, true, {-3.0f, 0.0f, 3.0f}},
      {"beside A, edge kept a radius in", {12.0f, 0.0f, 0.0f}, 5.0f, true, {9.5f, 0.0f, 0.0f}},
      {"beside A, beyond the distance", {15.0f, 0.0f, 0.0f}, 2.0f, false, {}},
      {"far above A, beyond the distance", {0.0f, 9.0f, 0.0f}, 5.0f, false, {}},
      {"above B", {41.0f, 6.0f, 2.0f}, 5.0f, true, {41.0f, 2.0f, 2.0f}},
      {"beside B", {47.0f, 2.0f, 0.0f}, 3.0f, true, {44.5f, 2.0f, 0.0f}},
      {"between A and B", {25.0f, 1.0f, 0.0f}, 3.0f, false, {}},
      {"far out, a wander-sized radius", {-50.0f, 10.0f, 0.0f}, 70.0f, true, {-9.4f, 0.0f, 0.0f}},
      {"above mirrored C", {1.0f, 2.0f, 41.0f}, 3.0f, true, {1.0f, 0.0f, 41.0f}},
  };
  for (const NearestCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<vec3> p = nav_->nearest_point(c.from, c.max_distance);
    // Must be an ASSERT: the lines below dereference the optional, which is only valid when it
    // holds a point.
    ASSERT_EQ(p.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(p->x, c.expected.x, 0.3f);
    EXPECT_NEAR(p->y, c.expected.y, 0.3f);
    EXPECT_NEAR(p->z, c.expected.z, 0.3f);
    // The limit applies to the point actually returned, not just to the search; the small slack
    // absorbs float rounding.
    EXPECT_LE(glm::distance(*p, c.from), c.max_distance + 1e-3f);
  }
}

// The nearest floor point is about 1.5 sideways and 2 down from the query, 2.5 in all and within
// the limit of 4. Mesh on top of the block would show up as a height near 2.
TEST_F(NavMeshTest, ObstacleCutsAHoleAndIsNotWalkableOnTop) {
  // Straight above the block's top: no mesh up there, the nearest point is on the floor around it.
  const std::optional<vec3> p = nav_->nearest_point(vec3(5.0f, 2.0f, 5.0f), 4.0f);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 0.0f, 0.3f);
  // The hole is square, so the larger of the two axis offsets tells whether a point is outside it.
  // Beside a face one offset may be 0 while the other is about 1.5; 1.4 leaves some slack.
  EXPECT_GE(std::max(std::abs(p->x - 5.0f), std::abs(p->z - 5.0f)), 1.4f);  // block half size + radius
  EXPECT_FALSE(nav_->is_on_mesh(vec3(5.0f, 0.0f, 5.0f)));
}

TEST_F(NavMeshTest, OnMeshAndReachability) {
  EXPECT_TRUE(nav_->is_on_mesh(vec3(0.0f, 0.05f, 0.0f)));
  EXPECT_FALSE(nav_->is_on_mesh(vec3(0.0f, 1.5f, 0.0f)));
  // The straight line between these corners runs through the block at (5, 0, 5), so the route has
  // to bend around it.
  EXPECT_TRUE(nav_->reachable(vec3(-8.0f, 0.0f, -8.0f), vec3(8.0f, 0.0f, 8.0f)));
  EXPECT_TRUE(nav_->reachable(vec3(38.0f, 2.0f, -3.0f), vec3(43.0f, 2.0f, 3.0f)));
  EXPECT_FALSE(nav_->reachable(vec3(0.0f, 0.0f, 0.0f), vec3(40.0f, 2.0f, 0.0f)));
  EXPECT_FALSE(nav_->reachable(vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, 40.0f)));
}

TEST_F(NavMeshTest, BadQueriesAreLoggedAndFindNothing) {
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(nav_->nearest_point(vec3(nan, 0.0f, 0.0f), 5.0f).has_value());
  EXPECT_FALSE(nav_->nearest_point(vec3(0.0f), -1.0f).has_value());
  EXPECT_FALSE(nav_->nearest_point(vec3(0.0f), std::numeric_limits<float>::infinity()).has_value());
  // One error for each refused query: a position that is not a number, a negative distance and an
  // infinite one.
  EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

TEST_F(NavMeshTest, SceneUnloadDropsTheMeshAndTheNextSceneBuildsItsOwn) {
  world_.load("empty", [](Engine&) {});
  EXPECT_FALSE(nav_->has_mesh());
  EXPECT_FALSE(nav_->nearest_point(vec3(0.0f), 10.0f).has_value());
  world_.load("far", [](Engine& e) { add_box_platform(e, "Far", vec3(100.0f, 0.0f, 0.0f), vec2(6.0f)); });
  EXPECT_TRUE(nav_->nearest_point(vec3(100.0f, 1.0f, 0.0f), 2.0f).has_value());
  // The origin lay on island A two scenes ago, so a hit here would mean old mesh had outlived its
  // scene.
  EXPECT_FALSE(nav_->nearest_point(vec3(0.0f), 10.0f).has_value());
}

TEST_F(NavMeshTest, RebuildPicksUpSurfacesAddedLater) {
  add_box_platform(world_.engine(), "Late", vec3(0.0f, 5.0f, -40.0f), vec2(6.0f));
  // Adding a surface does not touch the built mesh; the platform is invisible to queries until
  // rebuild() runs.
  EXPECT_FALSE(nav_->nearest_point(vec3(0.0f, 5.0f, -40.0f), 1.0f).has_value());
  ASSERT_TRUE(nav_->rebuild());
  EXPECT_TRUE(nav_->nearest_point(vec3(0.0f, 5.0f, -40.0f), 1.0f).has_value());
}

TEST(NavMeshSettings, AgentRadiusSetsHowFarTheMeshKeepsFromEdges) {
  for (const float radius : {0.3f, 0.5f, 1.0f}) {
    SCOPED_TRACE(radius);
    test::TestWorld world;
    Navigation& nav = world->add_system<Navigation>();
    NavSettings s;
    s.agent_radius = radius;
    // Settings go in before the load so that the scene's own build uses this radius.
    nav.set_settings(s);
    world.load("floor", [](Engine& e) { add_box_platform(e, "Floor", vec3(0.0f), vec2(20.0f)); });
    const std::optional<vec3> edge = nav.nearest_point(vec3(15.0f, 0.0f, 0.0f), 10.0f);
    ASSERT_TRUE(edge.has_value());
    // At least the radius in; the voxel rounding and the drop at the edge take up to two cells more.
    EXPECT_LE(edge->x, 10.0f - radius + 0.01f);
    // For a radius of 1 the edge point must lie between 9 minus two cells and 9, with 0.01 of
    // slack at both ends.
    EXPECT_GE(edge->x, 10.0f - radius - 2.0f * s.cell_size - 0.01f);
  }
}

struct BadSceneCase {
  const char* what;
  SceneBuilder build;
  const char* log_text;  // nullptr: no error expected
};

// A scene without surfaces is a normal case and stays silent, while surfaces that yield no mesh
// must say why. The ledge fails because it is 0.6 wide and loses the agent's radius on each side.
TEST(NavMeshBuild, ScenesWithNothingWalkable) {
  const BadSceneCase cases[] = {
      {"no surfaces at all", [](Engine& e) { e.create_object("Plain"); }, nullptr},
      {"only obstacles", [](Engine& e) { add_box_platform(e, "Rock", vec3(0.0f), vec2(5.0f), false); },
       "all obstacles"},
      {"index out of range",
       [](Engine& e) {
         // Three vertices allow the indices 0 to 2, so 7 is the one the error has to name.
         e.create_object("Broken").add_component<NavSurface>(std::vector<vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                             std::vector<int>{0, 2, 7});
       },
       "index 7"},
      {"not whole triangles",
       [](Engine& e) {
         e.create_object("Broken").add_component<NavSurface>(std::vector<vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                             std::vector<int>{0, 2});
       },
       "whole number of triangles"},
      {"floor facing down",
       [](Engine& e) {
         // Both triangles wind the opposite way to B's quad above, which points their normals
         // down.
         e.create_object("Upside").add_component<NavSurface>(
             std::vector<vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, std::vector<int>{0, 2, 3, 0, 1, 2});
       },
       "faces up"},
      {"too small for the agent", [](Engine& e) { add_box_platform(e, "Ledge", vec3(0.0f), vec2(0.6f)); },
       "no walkable area"},
  };
  for (const BadSceneCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld world;
    Navigation& nav = world->add_system<Navigation>();
    // Starts before the load, so it catches errors from the scene's build as well as from the
    // explicit rebuild below.
    LogCapture log;
    world.load("bad", c.build);
    EXPECT_FALSE(nav.has_mesh());
    EXPECT_FALSE(nav.rebuild());
    if (c.log_text == nullptr) {
      EXPECT_EQ(log.count(LogLevel::Error), 0u);
    } else {
      EXPECT_TRUE(log.contains(c.log_text));
    }
  }
}

TEST(NavMeshBuild, GoodSurfaceStillBuildsNextToABrokenOne) {
  test::TestWorld world;
  Navigation& nav = world->add_system<Navigation>();
  LogCapture log;
  world.load("mixed", [](Engine& e) {
    add_box_platform(e, "Good", vec3(0.0f), vec2(10.0f));
    // With no vertices at all, every index is out of range. The broken surface must be skipped and
    // named by its object without costing the good one its mesh.
    e.create_object("Broken").add_component<NavSurface>(std::vector<vec3>{}, std::vector<int>{0, 1, 2});
  });
  EXPECT_TRUE(nav.has_mesh());
  EXPECT_TRUE(nav.is_on_mesh(vec3(0.0f)));
  EXPECT_TRUE(log.contains("Broken"));
}

TEST(NavMeshBuild, InvalidSettingsFallBackToDefaults) {
  Navigation nav;
  LogCapture log;
  NavSettings s;
  s.agent_radius = -1.0f;
  s.cell_size = 0.0f;
  s.max_agents = 0;
  nav.set_settings(s);
  // Each bad field is replaced on its own and logged on its own, hence three errors. Comparing
  // with a fresh NavSettings keeps the test right if the defaults change.
  EXPECT_EQ(nav.settings().agent_radius, NavSettings{}.agent_radius);
  EXPECT_EQ(nav.settings().cell_size, NavSettings{}.cell_size);
  EXPECT_EQ(nav.settings().max_agents, NavSettings{}.max_agents);
  EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace pb
