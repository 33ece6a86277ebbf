// Agents on bodies: an enabled agent walks its body over the floor; a disabled one is thrown by physics.
#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// A 20x20 floor (top at y = 0) that is both walkable and solid, and a 1x2x1 character whose origin is
// its centre, one unit above its feet, as the arena's characters are built.
class NavPhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_->add_system<PhysicsWorld>();
    nav_ = &world_->add_system<Navigation>();
    world_.load("arena", [](Engine& e) {
      Object& floor = e.create_object("Floor");
      floor.set_tag("Arena");
      floor.set_position(vec3(0.0f, -0.5f, 0.0f));
      floor.add_component<BoxCollider>(vec3(20.0f, 1.0f, 20.0f));
      floor.add_component<NavSurface>(vec3(0.0f), vec3(20.0f, 1.0f, 20.0f));
    });
    Object& o = world_->create_object("Opponent");
    o.set_position(vec3(-5.0f, 1.0f, 0.0f));
    o.add_component<BoxCollider>(vec3(1.0f, 2.0f, 1.0f));
    body_ = &o.add_component<Rigidbody>();
    body_->set_freeze_rotation(true);
    agent_ = &o.add_component<NavAgent>();
    agent_->set_height_offset(1.0f);
  }

  Object& character() { return agent_->object(); }

  test::TestWorld world_;
  Navigation* nav_ = nullptr;
  Rigidbody* body_ = nullptr;
  NavAgent* agent_ = nullptr;
};

TEST_F(NavPhysicsTest, EnabledAgentWalksItsBodyAndKeepsItOnTheFloor) {
  ASSERT_TRUE(agent_->set_destination(vec3(6.0f, 0.0f, 4.0f)));
  double t = 0.0;
  float lowest = 10.0f;
  while (agent_->has_path() && t < 10.0) {
    world_.step();
    t += 1.0 / 60.0;
    lowest = std::min(lowest, character().position().y);
  }
  EXPECT_TRUE(agent_->reached());
  EXPECT_GT(lowest, 0.8f);  // gravity never drags it through or below the floor
  EXPECT_NEAR(character().position().x, 6.0f, 0.2f);
  EXPECT_NEAR(character().position().z, 4.0f, 0.2f);
  world_.advance(0.5);
  EXPECT_NEAR(character().position().y, 1.0f, 0.15f);
}

TEST_F(NavPhysicsTest, DisabledAgentLetsGravityTakeTheBody) {
  ASSERT_TRUE(agent_->set_destination(vec3(6.0f, 0.0f, 0.0f)));
  world_.advance(0.5);
  agent_->set_enabled(false);
  body_->set_velocity(vec3(0.0f, 6.0f, 0.0f));  // thrown straight up
  const float start = character().position().y;
  world_.advance(0.4);
  EXPECT_GT(character().position().y, start + 1.0f);  // physics lifts it; no agent pulls it back
  world_.advance(1.5);
  EXPECT_NEAR(character().position().y, 1.0f, 0.15f);  // landed on the floor by itself

  // Thrown over the edge: it falls past the arena's height limit.
  body_->set_velocity(vec3(14.0f, 4.0f, 0.0f));
  world_.advance(2.5);
  EXPECT_LT(character().position().y, -4.0f);
  EXPECT_FALSE(agent_->on_mesh());
}

TEST_F(NavPhysicsTest, LandedBodyWalksAgainOnceTheAgentIsEnabled) {
  agent_->set_enabled(false);
  body_->set_velocity(vec3(4.0f, 5.0f, 2.0f));
  world_.advance(2.0);
  const vec3 landed = character().position();
  ASSERT_NEAR(landed.y, 1.0f, 0.15f);
  agent_->set_enabled(true);
  ASSERT_TRUE(agent_->on_mesh());
  EXPECT_LT(glm::length(vec2(character().position().x - landed.x, character().position().z - landed.z)), 0.1f);
  ASSERT_TRUE(agent_->set_destination(vec3(-6.0f, 0.0f, -6.0f)));
  double t = 0.0;
  while (agent_->has_path() && t < 10.0) {
    world_.step();
    t += 1.0 / 60.0;
  }
  EXPECT_TRUE(agent_->reached());
}

}  // namespace
}  // namespace pb
