// Benchmark scenes pass their own checks, and a sabotaged workload fails them.
#include "bench/scenes/bench_scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "tests/support/test_world.h"

namespace pb::bench {
namespace {

// Runs the benchmark scenes without a display and reads their verdict from the engine's exit
// status. A scene brings its own check, which runs when before_exit is raised, so the order is
// always load, step, raise, then read the status. Some tests disturb the workload halfway to prove
// that the check can fail; others vary the size of the workload through the config or the command
// line.
class BenchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_bench_scenes(world->registry());
  }
  int run(const char* scene, int frames, const std::function<void()>& sabotage = {}) {
    world->load_scene_now(scene);
    // Half the frames run before the disturbance and the rest after it. Subtracting the half keeps
    // the total exact for odd counts: 7 splits into 3 and 4.
    world.step(frames / 2);
    if (sabotage) sabotage();
    world.step(frames - frames / 2);
    // The status means nothing before this, since the scene's check has not run yet.
    world->before_exit.raise();
    return world->exit_status();
  }
  test::TestWorld world;
};

TEST_F(BenchSceneTest, EveryScenePassesItsCheck) {
  for (const char* scene : {"bench.empty", "bench.behaviours", "bench.tower", "bench.rigid"}) {
    SCOPED_TRACE(scene);
    // A new world per scene keeps one scene's failed status from carrying over to the next.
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
  // One sphere placed far below is enough; the check must not accept the others as sufficient.
  EXPECT_EQ(run("bench.rigid", 120, [&] { world->find("Sphere")->set_position({-50, -50, -50}); }), 1);
  EXPECT_TRUE(log.contains("spheres left the floor"));
}

TEST_F(BenchSceneTest, ATowerTurnedByHandFailsTheAngleCheck) {
  LogCapture log;
  // The tower still turns by itself afterwards, but the extra turn stays in its angle until the
  // check.
  EXPECT_EQ(run("bench.tower", 120, [&] { world->find("Tower")->rotate({0, 10, 0}); }), 1);
  EXPECT_TRUE(log.contains("the tower is at"));
}

TEST_F(BenchSceneTest, ALostFrameTimeFailsTheBehavioursCheck) {
  LogCapture log;
  // Pausing one behaviour for a frame makes its sum fall behind everyone else's.
  EXPECT_EQ(run("bench.behaviours", 10,
                [&] {
                  world->find("o")->set_active(false);
                  // This frame comes on top of the ten that run() steps.
                  world.step(1);
                }),
            1);
  EXPECT_TRUE(log.contains("did not sum the frame time"));
}

// --bench-count sizes each scene; the checks hold at any size.
TEST(BenchCountTest, EachSceneBuildsTheWorkItIsAskedFor) {
  // A count of 0 means the scene's own default size. For the tower the count is not the number of
  // segments: 30 gives 360, twelve for each.
  struct Case {
    const char* scene;
    int count;
    const char* counted_name;  // objects of this name make up the workload
    int expected;
  } cases[] = {
      {"bench.behaviours", 0, "o", 10'000}, {"bench.behaviours", 300, "o", 300}, {"bench.rigid", 0, "Sphere", 200},
      {"bench.rigid", 450, "Sphere", 450},  {"bench.tower", 0, "Segment", 240},  {"bench.tower", 30, "Segment", 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " x " << c.count);
    // The count has to be in the config before the engine is built, so these tests make their own
    // engine.
    EngineConfig config;
    config.persistent_prefs = false;
    config.bench_count = c.count;
    Engine engine(config);
    host::install_systems(engine, true);
    register_bench_scenes(engine.registry());
    engine.load_scene_now(c.scene);
    int counted = 0;
    // Looks at roots and at their grandchildren: spheres and behaviours are counted as roots,
    // tower segments two levels down.
    for (Object* root : engine.roots()) {
      counted += root->name() == c.counted_name ? 1 : 0;
      for (std::size_t i = 0; i < root->child_count(); ++i) {
        const Object& child = *root->child(i);
        for (std::size_t k = 0; k < child.child_count(); ++k) counted += child.child(k)->name() == c.counted_name;
      }
    }
    EXPECT_EQ(counted, c.expected);
    engine.step(90);
    engine.before_exit.raise();
    EXPECT_EQ(engine.exit_status(), 0);
  }
}

TEST(BenchCountTest, BehaviourSumsHoldOverALongRun) {
  EngineConfig config;
  config.persistent_prefs = false;
  // A small workload keeps thousands of frames quick, as the error builds up with frames and not
  // with objects.
  config.bench_count = 4;
  Engine engine(config);
  register_bench_scenes(engine.registry());
  engine.load_scene_now("bench.behaviours");
  LogCapture log;
  engine.step(6'000);  // a float sum drifts past the check's tolerance after about 5,000 frames
  engine.before_exit.raise();
  // Prints the last log line on failure, which is where the check's reason would be.
  EXPECT_EQ(engine.exit_status(), 0) << (log.lines().empty() ? "" : log.lines().back().text);
}

TEST(BenchCountTest, TheCountIsCheckedOnTheCommandLine) {
  host::App app;
  app.first_scene = "Plain";
  app.register_content = [](Registry& r) {
    r.add_scene("Plain", [](Engine&) {});
    register_bench_scenes(r);
  };
  test::TempDir dir;
  // Status 0 is a normal run and 2 a refused command line. The last row is refused for its scene:
  // the count itself is valid, but Plain is no benchmark.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--scene", "bench.rigid", "--bench-count", "40"}, 0},
      {{"--scene", "bench.rigid", "--bench-count", "0"}, 2},
      {{"--scene", "bench.rigid", "--bench-count", "many"}, 2},
      {{"--scene", "bench.rigid", "--bench-count", "1000000"}, 2},
      {{"--scene", "Plain", "--bench-count", "40"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"playbox", "--headless", "--frames", "5", "--data-dir", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Holds pointers into args, so args must be complete before this and stay alive through the
    // call.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStderr();
    const int status = host::main(static_cast<int>(argv.size()), argv.data(), app);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << err;
    if (c.status == 2) {
      // A refusal has to name the option, so the user can tell which argument was wrong.
      EXPECT_NE(err.find("--bench-count"), std::string::npos) << err;
    }
  }
}

TEST_F(BenchSceneTest, TheCheckBelongsToItsSceneOnly) {
  world->load_scene_now("bench.rigid");
  world->registry().add_scene("Plain", [](Engine&) {});
  // Replaces the benchmark before it has run a single frame, and its check has to go with it.
  world->load_scene_now("Plain");
  world.step(2);
  world->before_exit.raise();
  EXPECT_EQ(world->exit_status(), 0) << "a check of a scene no longer active does not run";
}

}  // namespace
}  // namespace pb::bench
