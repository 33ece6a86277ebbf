// Benchmark scenes pass their own checks, and a sabotaged workload fails them.
#include "bench/scenes/bench_scenes.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "tests/support/test_world.h"

namespace pb::bench {
namespace {

class BenchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_bench_scenes(world->registry());
  }
  int run(const char* scene, int frames, const std::function<void()>& sabotage = {}) {
    world->load_scene_now(scene);
    world.step(frames / 2);
    if (sabotage) sabotage();
    world.step(frames - frames / 2);
    world->before_exit.raise();
    return world->exit_status();
  }
  test::TestWorld world;
};

TEST_F(BenchSceneTest, EveryScenePassesItsCheck) {
  for (const char* scene : {"bench.empty", "bench.behaviours", "bench.tower", "bench.rigid"}) {
    SCOPED_TRACE(scene);
    test::TestWorld fresh;
    host::install_systems(fresh.engine(), true);
    register_bench_scenes(fresh->registry());
    fresh->load_scene_now(scene);
    fresh.step(120);
    fresh->before_exit.raise();
    EXPECT_EQ(fresh->exit_status(), 0);
  }
}

TEST_F(BenchSceneTest, EmptyHasNoObjects) {
  world->load_scene_now("bench.empty");
  EXPECT_EQ(world->object_count(), 0u);
}

TEST_F(BenchSceneTest, ASphereKnockedOffTheFloorFailsTheRigidCheck) {
  LogCapture log;
  EXPECT_EQ(run("bench.rigid", 120, [&] { world->find("Sphere")->set_position({-50, -50, -50}); }), 1);
  EXPECT_TRUE(log.contains("spheres left the floor"));
}

TEST_F(BenchSceneTest, ATowerTurnedByHandFailsTheAngleCheck) {
  LogCapture log;
  EXPECT_EQ(run("bench.tower", 120, [&] { world->find("Tower")->rotate({0, 10, 0}); }), 1);
  EXPECT_TRUE(log.contains("the tower is at"));
}

TEST_F(BenchSceneTest, ALostFrameTimeFailsTheBehavioursCheck) {
  LogCapture log;
  // Pausing one behaviour for a frame makes its sum fall behind everyone else's.
  EXPECT_EQ(run("bench.behaviours", 10,
                [&] {
                  world->find("o")->set_active(false);
                  world.step(1);
                }),
            1);
  EXPECT_TRUE(log.contains("did not sum the frame time"));
}

TEST_F(BenchSceneTest, TheCheckBelongsToItsSceneOnly) {
  world->load_scene_now("bench.rigid");
  world->registry().add_scene("Plain", [](Engine&) {});
  world->load_scene_now("Plain");
  world.step(2);
  world->before_exit.raise();
  EXPECT_EQ(world->exit_status(), 0) << "a check of a scene no longer active does not run";
}

}  // namespace
}  // namespace pb::bench
