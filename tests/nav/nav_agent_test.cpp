// NavAgent on the crowd: walking to a destination and stopping, enable/disable around code or physics
// moving the object, destruction mid-walk, rebuilds and full crowds.
#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

float flat_distance(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }

// Destroys its own object in the frame it is told to, from on_frame (before the nav frame pass).
class SelfDestruct : public Behaviour {
 public:
  int frames_left = -1;
  void on_frame() override {
    if (frames_left >= 0 && frames_left-- == 0) destroy(object());
  }
};

// A 20x20 floor with top at y = 0 and a 4x4 block in the middle that agents walk around.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav_ = &world_->add_system<Navigation>();
    world_.load("floor", [](Engine& e) {
      Object& floor = e.create_object("Floor");
      floor.set_position(vec3(0.0f, -0.5f, 0.0f));
      floor.add_component<NavSurface>(vec3(0.0f), vec3(20.0f, 1.0f, 20.0f));
      Object& block = e.create_object("Block");
      block.set_position(vec3(0.0f, 1.0f, 0.0f));
      block.add_component<NavSurface>(vec3(0.0f), vec3(4.0f, 2.0f, 4.0f), false);
    });
    ASSERT_TRUE(nav_->has_mesh());
  }

  NavAgent& spawn(const char* name, vec3 at) {
    Object& o = world_->create_object(name);
    o.set_position(at);
    return o.add_component<NavAgent>();
  }

  // Steps until the agent has no path left (or the time runs out); the seconds it took.
  double walk(NavAgent& agent, double max_seconds = 15.0) {
    double t = 0.0;
    while (agent.has_path() && t < max_seconds) {
      world_.step();
      t += 1.0 / 60.0;
    }
    return t;
  }

  test::TestWorld world_;
  Navigation* nav_ = nullptr;
};

struct WalkCase {
  const char* what;
  vec3 start;
  vec3 goal;
  float arrive_distance;
  float tolerance;  // how far past the stopping distance from the destination it may come to rest
};

TEST_F(NavAgentTest, WalksAroundTheBlockToTheDestinationAndStops) {
  const WalkCase cases[] = {
      {"across, stop on the spot", {-7.0f, 0.0f, -0.5f}, {7.0f, 0.0f, 0.5f}, 0.0f, 0.15f},
      {"diagonal, stop 1.5 short", {-7.0f, 0.0f, -7.0f}, {6.0f, 0.0f, 6.0f}, 1.5f, 0.15f},
      {"start in the air above the floor", {5.0f, 1.5f, -7.0f}, {-6.0f, 0.0f, 7.0f}, 0.5f, 0.15f},
      // Snapped to the border, which steering never quite touches.
      {"goal beyond the edge", {-7.0f, 0.0f, 6.0f}, {12.0f, 0.0f, 6.0f}, 0.0f, 0.5f},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& agent = spawn("Walker", c.start);
    agent.set_arrive_distance(c.arrive_distance);
    ASSERT_TRUE(agent.on_mesh());
    EXPECT_NEAR(agent.object().position().y, 0.0f, 0.2f);  // placed on the floor at once
    ASSERT_TRUE(agent.set_destination(c.goal));
    EXPECT_TRUE(agent.has_path());
    EXPECT_GE(agent.remaining_distance(), flat_distance(c.start, agent.destination()) - 0.2f);

    bool entered_block = false;
    float max_height_error = 0.0f;
    double t = 0.0;
    while (agent.has_path() && t < 15.0) {
      world_.step();
      t += 1.0 / 60.0;
      const vec3 p = agent.object().position();
      if (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) entered_block = true;
      max_height_error = std::max(max_height_error, std::abs(p.y));
    }
    ASSERT_FALSE(agent.has_path()) << "still walking after 15 s";
    EXPECT_TRUE(agent.reached());
    EXPECT_FALSE(entered_block);
    EXPECT_LT(max_height_error, 0.2f);
    const vec3 stop = agent.object().position();
    EXPECT_LE(flat_distance(stop, agent.destination()), c.arrive_distance + c.tolerance);
    EXPECT_LE(flat_distance(agent.destination(), c.goal), 3.0f);  // the floor's border is 9.2..9.5 out
    EXPECT_LT(agent.current_speed(), 0.05f);
    EXPECT_FLOAT_EQ(agent.remaining_distance(), 0.0f);

    world_.advance(1.0);
    EXPECT_LT(flat_distance(agent.object().position(), stop), 0.05f) << "drifted after stopping";
    EXPECT_LT(agent.current_speed(), 0.05f);
    destroy(agent.object());
    world_.step();
  }
}

TEST_F(NavAgentTest, FacesWhereItWalksAndHonoursSpeed) {
  NavAgent& agent = spawn("Walker", vec3(-8.0f, 0.0f, 7.0f));
  agent.set_speed(2.0f);
  agent.set_angular_speed(720.0f);
  ASSERT_TRUE(agent.set_destination(vec3(8.0f, 0.0f, 7.0f)));
  world_.advance(1.5);
  const vec3 v = agent.velocity();
  EXPECT_NEAR(glm::length(v), 2.0f, 0.15f);
  EXPECT_GT(v.x, 1.8f);
  EXPECT_GT(glm::dot(agent.object().forward(), vec3(1.0f, 0.0f, 0.0f)), 0.95f);
}

TEST_F(NavAgentTest, FrozenTimeFreezesTheAgent) {
  NavAgent& agent = spawn("Walker", vec3(-8.0f, 0.0f, 7.0f));
  ASSERT_TRUE(agent.set_destination(vec3(8.0f, 0.0f, 7.0f)));
  world_.advance(0.5);
  world_->time().set_time_scale(0.0f);
  const vec3 held = agent.object().position();
  world_.advance(1.0);
  EXPECT_EQ(agent.object().position(), held);
  world_->time().set_time_scale(1.0f);
  world_.advance(0.5);
  EXPECT_GT(agent.object().position().x, held.x + 0.5f);
}

TEST_F(NavAgentTest, UnreachableIslandStopsAtTheNearestEdgeWithoutReaching) {
  Object& island = world_->create_object("Island");
  island.set_position(vec3(40.0f, -0.5f, 0.0f));
  island.add_component<NavSurface>(vec3(0.0f), vec3(6.0f, 1.0f, 6.0f));
  ASSERT_TRUE(nav_->rebuild());
  NavAgent& agent = spawn("Walker", vec3(5.0f, 0.0f, 6.0f));
  ASSERT_TRUE(agent.set_destination(vec3(40.0f, 0.0f, 0.0f)));
  walk(agent);
  EXPECT_FALSE(agent.has_path());
  EXPECT_FALSE(agent.reached());
  EXPECT_GT(agent.object().position().x, 8.5f);  // at the floor's edge nearest the island
  EXPECT_LT(agent.current_speed(), 0.05f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsObjectToCodeOrPhysics) {
  NavAgent& agent = spawn("Walker", vec3(-7.0f, 0.0f, 7.0f));
  ASSERT_TRUE(agent.set_destination(vec3(7.0f, 0.0f, 7.0f)));
  world_.advance(0.5);
  agent.set_enabled(false);
  EXPECT_FALSE(agent.on_mesh());
  EXPECT_EQ(nav_->crowd_size(), 0);
  EXPECT_EQ(agent.velocity(), vec3(0.0f));

  // Thrown up and falling as a body would, frame by frame; the agent must not pull it back.
  Object& o = agent.object();
  vec3 p(3.0f, 4.0f, 3.0f);
  float vy = 2.0f;
  for (int i = 0; i < 60; ++i) {
    o.set_position(p);
    world_.step();
    ASSERT_EQ(o.position(), p) << "frame " << i;
    vy -= 9.81f / 60.0f;
    p += vec3(0.05f, vy / 60.0f, 0.0f);
  }
  LogCapture log;
  EXPECT_FALSE(agent.set_destination(vec3(0.0f, 0.0f, 7.0f)));
  EXPECT_TRUE(log.contains("enabled agent"));

  // Landing: enabling again snaps it to the mesh under where it now is, with no destination.
  o.set_position(vec3(5.0f, 0.6f, -6.0f));
  agent.set_enabled(true);
  ASSERT_TRUE(agent.on_mesh());
  EXPECT_NEAR(o.position().x, 5.0f, 0.1f);
  EXPECT_NEAR(o.position().y, 0.0f, 0.2f);
  EXPECT_NEAR(o.position().z, -6.0f, 0.1f);
  EXPECT_FALSE(agent.has_path());
  ASSERT_TRUE(agent.set_destination(vec3(-6.0f, 0.0f, -6.0f)));
  walk(agent);
  EXPECT_TRUE(agent.reached());
}

TEST_F(NavAgentTest, DeactivatedObjectLeavesTheCrowdAndComesBack) {
  NavAgent& agent = spawn("Walker", vec3(-7.0f, 0.0f, 7.0f));
  agent.object().set_active(false);
  EXPECT_EQ(nav_->crowd_size(), 0);
  agent.object().set_position(vec3(6.0f, 0.0f, 6.0f));
  agent.object().set_active(true);
  EXPECT_EQ(nav_->crowd_size(), 1);
  EXPECT_NEAR(agent.object().position().x, 6.0f, 0.1f);
}

TEST_F(NavAgentTest, EnabledFarFromTheMeshStaysOffItAndSaysSo) {
  NavAgent& agent = spawn("Walker", vec3(0.0f, 0.0f, 7.0f));
  agent.set_enabled(false);
  agent.object().set_position(vec3(0.0f, -30.0f, 7.0f));  // fell off the arena
  LogCapture log;
  agent.set_enabled(true);
  EXPECT_FALSE(agent.on_mesh());
  EXPECT_TRUE(log.contains("no navigation mesh within"));
  world_.advance(0.5);
  EXPECT_EQ(agent.object().position(), vec3(0.0f, -30.0f, 7.0f));
}

TEST_F(NavAgentTest, CodeMovingAnEnabledAgentDragsOrReplacesIt) {
  NavAgent& agent = spawn("Walker", vec3(-7.0f, 0.0f, 7.0f));
  world_.step();
  agent.object().set_position(vec3(-6.6f, 0.3f, 7.0f));  // a nudge: the agent follows along the floor
  world_.step();
  EXPECT_NEAR(agent.object().position().x, -6.6f, 0.05f);
  EXPECT_NEAR(agent.object().position().y, 0.0f, 0.2f);

  ASSERT_TRUE(agent.set_destination(vec3(7.0f, 0.0f, -7.0f)));
  world_.step();
  agent.object().set_position(vec3(6.0f, 0.0f, 6.0f));  // a jump: placed anew, still heading for its goal
  world_.step();
  EXPECT_LT(flat_distance(agent.object().position(), vec3(6.0f, 0.0f, 6.0f)), 0.2f);
  walk(agent);
  EXPECT_TRUE(agent.reached());
  EXPECT_LT(flat_distance(agent.object().position(), vec3(7.0f, 0.0f, -7.0f)), 0.2f);
}

TEST_F(NavAgentTest, DestroyingAgentsMidWalkIsSafe) {
  NavAgent& survivor = spawn("Survivor", vec3(-7.0f, 0.0f, -7.0f));
  NavAgent& a = spawn("SelfDestructs", vec3(-7.0f, 0.0f, -6.0f));
  NavAgent& b = spawn("LosesItsAgent", vec3(-7.0f, 0.0f, -5.0f));
  NavAgent& c = spawn("DestroyedFromOutside", vec3(-7.0f, 0.0f, -4.0f));
  a.object().add_component<SelfDestruct>().frames_left = 10;
  Ref<Object> a_obj(a.object());
  Ref<NavAgent> b_agent(b);
  for (NavAgent* n : {&survivor, &a, &b, &c}) ASSERT_TRUE(n->set_destination(vec3(7.0f, 0.0f, 7.0f)));
  EXPECT_EQ(nav_->crowd_size(), 4);
  world_.advance(0.1);
  destroy(b);  // the component alone
  destroy(c.object());
  ASSERT_TRUE(c.set_destination(vec3(6.0f, 0.0f, 6.0f)));  // still alive until the frame ends
  world_.advance(0.3);
  EXPECT_FALSE(a_obj);
  EXPECT_FALSE(b_agent);
  EXPECT_EQ(nav_->crowd_size(), 1);
  // A newcomer may reuse a freed crowd slot; the survivor walks on regardless.
  NavAgent& late = spawn("Late", vec3(7.0f, 0.0f, -7.0f));
  ASSERT_TRUE(late.set_destination(vec3(-7.0f, 0.0f, 7.0f)));
  walk(survivor);
  walk(late);
  EXPECT_TRUE(survivor.reached());
  EXPECT_TRUE(late.reached());
}

TEST_F(NavAgentTest, RebuildKeepsAgentsAndTheirDestinations) {
  NavAgent& agent = spawn("Walker", vec3(-7.0f, 0.0f, -7.0f));
  ASSERT_TRUE(agent.set_destination(vec3(7.0f, 0.0f, 7.0f)));
  world_.advance(0.5);
  const vec3 before = agent.object().position();
  ASSERT_TRUE(nav_->rebuild());
  EXPECT_TRUE(agent.on_mesh());
  EXPECT_LT(flat_distance(agent.object().position(), before), 0.1f);
  EXPECT_TRUE(agent.has_path());
  walk(agent);
  EXPECT_TRUE(agent.reached());
}

TEST_F(NavAgentTest, FullCrowdRefusesTheExtraAgent) {
  NavSettings s = nav_->settings();
  s.max_agents = 2;
  nav_->set_settings(s);
  ASSERT_TRUE(nav_->rebuild());
  spawn("One", vec3(-7.0f, 0.0f, -7.0f));
  spawn("Two", vec3(-7.0f, 0.0f, 7.0f));
  LogCapture log;
  NavAgent& three = spawn("Three", vec3(7.0f, 0.0f, 7.0f));
  EXPECT_FALSE(three.on_mesh());
  EXPECT_TRUE(log.contains("crowd is full"));
  EXPECT_FALSE(three.set_destination(vec3(0.0f, 0.0f, 7.0f)));
}

TEST_F(NavAgentTest, SameDestinationEveryFrameKeepsThePath) {
  // The opponents set their wander point again every frame; that must not restart the walk.
  NavAgent& agent = spawn("Walker", vec3(-7.0f, 0.0f, 7.0f));
  const vec3 goal(7.0f, 0.0f, 7.0f);
  double t = 0.0;
  while (t < 10.0 && !agent.reached()) {
    ASSERT_TRUE(agent.set_destination(goal));
    world_.step();
    t += 1.0 / 60.0;
  }
  EXPECT_TRUE(agent.reached());
  EXPECT_LT(t, 14.0 / 3.5 + 1.5);
  EXPECT_TRUE(agent.set_destination(goal));  // already there: reached at once
  EXPECT_TRUE(agent.reached());
  EXPECT_FALSE(agent.has_path());
}

TEST_F(NavAgentTest, ChasesATargetThatMovesEveryFrame) {
  struct Chase {
    const char* what;
    vec3 from;
    vec3 to;
  };
  const Chase cases[] = {
      {"along the open side", {-7.0f, 0.0f, 7.0f}, {7.0f, 0.0f, 7.0f}},
      {"straight through the block", {-7.0f, 0.0f, 0.3f}, {7.0f, 0.0f, 0.3f}},
      {"round the far corner", {7.0f, 0.0f, 7.0f}, {-7.0f, 0.0f, -7.0f}},
  };
  for (const Chase& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& chaser = spawn("Chaser", vec3(-7.0f, 0.0f, -7.0f));
    chaser.set_arrive_distance(0.2f);
    for (int frame = 0; frame < 600; ++frame) {
      const float t = std::min(1.0f, static_cast<float>(frame) / 360.0f);  // the target walks for 6 s
      const vec3 target = glm::mix(c.from, c.to, t);
      ASSERT_TRUE(chaser.set_destination(target));
      world_.step();
      const vec3 p = chaser.object().position();
      ASSERT_FALSE(std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) << "inside the block at frame " << frame;
    }
    EXPECT_LT(flat_distance(chaser.object().position(), c.to), 0.5f);
    EXPECT_LT(chaser.current_speed(), 0.05f);
    destroy(chaser.object());
    world_.step();
  }
}

TEST_F(NavAgentTest, KeptAliveAgentIsPlacedOnTheNextScenesMesh) {
  NavAgent& agent = spawn("Keeper", vec3(3.0f, 0.0f, 3.0f));
  agent.object().set_survives_loads(true);
  ASSERT_TRUE(agent.set_destination(vec3(-7.0f, 0.0f, -7.0f)));
  world_.load("next", [](Engine& e) {
    Object& floor = e.create_object("NextFloor");
    floor.set_position(vec3(4.0f, 1.5f, 4.0f));
    floor.add_component<NavSurface>(vec3(0.0f), vec3(6.0f, 1.0f, 6.0f));
  });
  ASSERT_TRUE(agent.on_mesh());
  EXPECT_NEAR(agent.object().position().y, 2.0f, 0.2f);
  EXPECT_EQ(nav_->crowd_size(), 1);
  // The old scene's destination is off this mesh: the agent stands, and the game's own first
  // off-mesh destination is still reported (the load did not use up that report).
  EXPECT_FALSE(agent.has_path());
  {
    LogCapture log;
    EXPECT_FALSE(agent.set_destination(vec3(-7.0f, 0.0f, -7.0f)));
    EXPECT_TRUE(log.contains("no navigation mesh within"));
  }
  ASSERT_TRUE(agent.set_destination(vec3(5.5f, 2.0f, 5.5f)));
  walk(agent);
  EXPECT_TRUE(agent.reached());
}

TEST(NavAgentWithoutSystem, LogsAndDoesNothing) {
  test::TestWorld world;
  LogCapture log;
  Object& o = world->create_object("Lonely");
  o.set_position(vec3(1.0f, 2.0f, 3.0f));
  NavAgent& agent = o.add_component<NavAgent>();
  EXPECT_TRUE(log.contains("no Navigation system"));
  EXPECT_FALSE(agent.set_destination(vec3(0.0f)));
  world.step(5);
  EXPECT_EQ(o.position(), vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
}  // namespace pb
