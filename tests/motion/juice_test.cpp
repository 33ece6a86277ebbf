// The juice kit: shakes that let a follower keep following and fade to nothing, a hit-stop that
// gives back the time scale it found, and punches that never grow an object.
#include "engine/motion/juice.h"

#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Puts its object at a fixed point every frame, as a camera rig that follows a target does.
class Follower : public Behaviour {
 public:
  vec3 at{0.0f, 5.0f, -10.0f};
  void on_late_frame() override { object().set_local_position(at); }
};

class JuiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.engine().add_system<TweenSystem>();
    world.load("juice", [](Engine&) {});
  }
  test::TestWorld world;
};

TEST_F(JuiceTest, ShakeMovesTheCameraThenLeavesItExactlyWhereItWas) {
  Object& cam = world->create_object("Main Camera");
  cam.add_component<Camera>();
  cam.set_local_position({1.0f, 2.0f, 3.0f});
  world.step();
  juice::shake(world.engine(), 0.3f, 0.5f);
  world.step(3);
  EXPECT_GT(glm::length(cam.local_position() - vec3(1.0f, 2.0f, 3.0f)), 0.01f);
  EXPECT_LE(glm::length(cam.local_position() - vec3(1.0f, 2.0f, 3.0f)), 0.3f + 1e-4f);
  world.step(40);
  EXPECT_EQ(cam.local_position(), vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(JuiceTest, AFollowedCameraKeepsFollowingWhileItShakes) {
  Object& cam = world->create_object("Rig");
  Follower& follow = cam.add_component<Follower>();
  world.step();
  juice::shake(cam, 0.4f, 1.0f);
  for (int i = 0; i < 20; ++i) {
    follow.at.x += 0.5f;  // the target runs away; the shake rides on top of the follow
    world.step();
    EXPECT_LE(glm::length(cam.local_position() - follow.at), 0.4f + 1e-4f) << "frame " << i;
  }
  world.step(60);
  EXPECT_EQ(cam.local_position(), follow.at);
}

TEST_F(JuiceTest, StackedShakesStopAtTheCap) {
  Object& cam = world->create_object("Cam");
  world.step();
  for (int i = 0; i < 10; ++i) juice::shake(cam, 0.3f, 0.5f);
  EXPECT_FLOAT_EQ(cam.get_component<juice::Shake>()->strength_now(), juice::kMaxShake);
}

TEST_F(JuiceTest, HitStopHoldsScaledTimeForWallTimeThenGivesTheScaleBack) {
  world->time().set_time_scale(0.8f);
  juice::hit_stop(world.engine(), 0.1f);
  EXPECT_EQ(world->time().time_scale(), 0.0f);
  const double before = world->time().time();
  world.step(3);  // 50 ms
  EXPECT_TRUE(juice::hit_stopped(world.engine()));
  EXPECT_DOUBLE_EQ(world->time().time(), before);
  world.step(5);
  EXPECT_FALSE(juice::hit_stopped(world.engine()));
  EXPECT_FLOAT_EQ(world->time().time_scale(), 0.8f);
}

TEST_F(JuiceTest, HitStopKeepsAScaleTheGameSetDuringIt) {
  juice::hit_stop(world.engine(), 0.1f);
  world.step();
  world->time().set_time_scale(0.3f);  // a slow-motion boost began
  world.step(10);
  EXPECT_FLOAT_EQ(world->time().time_scale(), 0.3f);
}

TEST_F(JuiceTest, LeavingTheSceneEndsAHitStop) {
  juice::hit_stop(world.engine(), 5.0f);
  world.step();
  world.load("next", [](Engine&) {});
  EXPECT_FLOAT_EQ(world->time().time_scale(), 1.0f);
  EXPECT_FALSE(juice::hit_stopped(world.engine()));
}

TEST_F(JuiceTest, RepeatedPunchesSpringBackToTheRestScale) {
  Object& coin = world->create_object("Coin");
  coin.set_local_scale(vec3(2.0f));
  world.step();
  for (int i = 0; i < 5; ++i) {
    juice::punch_scale(coin, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(coin.local_scale().x, 3.0f) << "each punch starts from the rest scale";
    world.step(3);
  }
  world.step(30);
  EXPECT_FLOAT_EQ(coin.local_scale().x, 2.0f);
}

TEST_F(JuiceTest, SquashFlattensAndWidensThenRecovers) {
  Object& ball = world->create_object("Ball");
  world.step();
  juice::squash_stretch(ball, 0.4f, 0.3f);
  EXPECT_FLOAT_EQ(ball.local_scale().y, 0.6f);
  EXPECT_FLOAT_EQ(ball.local_scale().x, 1.2f);
  world.step(30);
  EXPECT_EQ(ball.local_scale(), vec3(1.0f));
}

}  // namespace
}  // namespace pb
