// The order of one frame and the fixed physics step under different time scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Checks what happens in a frame and when: the order of its stages, how many fixed physics steps
// fall into it, what delta reads inside and outside a step, and when new objects join the walk.
// OrderProbe and ProbeSystem append to this one journal, which the order test clears before
// loading and again between its two frames. The other tests count in their own components, reached
// through a pointer set while the scene is built, or count the objects in the world.
std::vector<std::string> g_order;

class OrderProbe : public Behaviour {
 public:
  void on_start() override {
    g_order.push_back("start");
    start_routine(after_frame());
    start_routine(after_step());
    start_routine(at_end());
    // A delay of zero does not run at once: the call comes later in the same frame, after on_frame
    // and before the tweens.
    call_after(&OrderProbe::delayed, 0.0f);
  }
  void on_physics_step() override { g_order.push_back("physics"); }
  void on_frame() override { g_order.push_back("frame"); }
  void on_late_frame() override { g_order.push_back("late"); }
  void delayed() { g_order.push_back("invoke"); }

 private:
  Routine after_frame() {
    co_await next_frame();
    g_order.push_back("routine");
  }
  Routine after_step() {
    // Started in frame 1, which has no physics step, so this resumes only in frame 2, after that
    // frame's world step.
    co_await next_physics_step();
    g_order.push_back("routine-physics");
  }
  Routine at_end() {
    co_await end_of_frame();
    g_order.push_back("end-of-frame");
  }
};

// Records where systems are called from, in the same journal.
class ProbeSystem : public System {
 public:
  void on_input() override { g_order.push_back("input"); }
  void before_world_step(float) override { g_order.push_back("physics-tweens"); }
  void world_step(float) override { g_order.push_back("world"); }
  void frame_pass(float, float) override { g_order.push_back("tweens"); }
  void render() override { g_order.push_back("render"); }
};

TEST(Frame, RunsItsStagesInTheDocumentedOrder) {
  g_order.clear();
  test::TestWorld world;
  world->add_system<ProbeSystem>();
  world.load("A", [](Engine& e) { e.create_object("o").add_component<OrderProbe>(); });
  world.step(1);  // frame 1: 1/60 s, no physics step yet (0.0167 < 0.02)
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "start", "frame", "invoke", "tweens", "late", "end-of-frame",
                                               "render"}));
  g_order.clear();
  // Two frames make 2/60 = 0.0333 s, enough for one step of 0.02 s, with 0.0133 s left over.
  world.step(1);  // frame 2: the accumulator holds one step
  EXPECT_EQ(g_order, (std::vector<std::string>{"input", "physics", "physics-tweens", "world", "routine-physics",
                                               "frame", "routine", "tweens", "late", "render"}));
}

class StepCounter : public Behaviour {
 public:
  void on_physics_step() override { ++steps; }
  void on_frame() override {
    scaled += engine().time().delta();
    unscaled += engine().time().unscaled_delta();
  }
  int steps = 0;
  double scaled = 0;
  double unscaled = 0;
};

struct ScaleCase {
  float scale;
  int frames;
  int expected_steps;
};

class TimeScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// At scale 1, 60 frames are one second, or 1 / 0.02 = 50 steps; 30 frames at scale 2 come to the
// same. At scale 0 no step runs, while unscaled and real time still advance.
TEST_P(TimeScaleTest, PhysicsStepsFollowScaledTime) {
  const ScaleCase c = GetParam();
  test::TestWorld world;
  StepCounter* counter = nullptr;
  world.load("A", [&](Engine& e) { counter = &e.create_object("o").add_component<StepCounter>(); });
  world->time().set_time_scale(c.scale);
  world.step(c.frames);
  EXPECT_EQ(counter->steps, c.expected_steps);
  EXPECT_NEAR(counter->unscaled, c.frames / 60.0, 1e-4);
  EXPECT_NEAR(counter->scaled, c.scale * c.frames / 60.0, 1e-4);
  EXPECT_NEAR(world->time().real_time_since_startup(), c.frames / 60.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 60, 50}, ScaleCase{0.5f, 60, 25}, ScaleCase{0.0f, 60, 0},
                                           ScaleCase{2.0f, 30, 50}));

TEST(Frame, ALongStallIsCappedInsteadOfSpiralling) {
  test::TestWorld world;
  StepCounter* counter = nullptr;
  world.load("A", [&](Engine& e) { counter = &e.create_object("o").add_component<StepCounter>(); });
  world.step(1);
  // Five seconds would be 250 steps of 0.02 s. The frame's delta is cut to Time::max_delta and the
  // number of steps is capped as well.
  world->frame(5.0f);  // a five second hitch
  EXPECT_LE(counter->steps, world->config().max_physics_steps_per_frame);
  EXPECT_NEAR(world->time().unscaled_delta(), Time::max_delta, 1e-6);
  world.step(1);
  // One ordinary frame of 1/60 s may add a single step. More than that would mean part of the
  // stall had been kept for later.
  EXPECT_LE(counter->steps, world->config().max_physics_steps_per_frame + 1) << "the dropped time is not replayed";
}

TEST(Frame, DeltaInsideAPhysicsStepIsTheFixedStep) {
  struct Probe : Behaviour {
    void on_physics_step() override { seen = engine().time().delta(); }
    float seen = 0;
  };
  test::TestWorld world;
  Probe* p = nullptr;
  world.load("A", [&](Engine& e) { p = &e.create_object("o").add_component<Probe>(); });
  // Three frames, because the first is too short to hold a physics step and `seen` would still be
  // 0.
  world.step(3);
  EXPECT_FLOAT_EQ(p->seen, 0.02f);
  EXPECT_FLOAT_EQ(world->time().delta(), 1.0f / 60.0f);
}

TEST(Frame, WorkAddedDuringAWalkWaitsForTheNextFrame) {
  struct Adder : Behaviour {
    void on_frame() override {
      ++frames;
      // The limit is counted per object, so the population doubles: 1, then 2, then 4. If new
      // objects joined the current walk, each would add another within the same frame.
      if (frames <= 3) engine().create_object("more").add_component<Adder>();
    }
    int frames = 0;
  };
  test::TestWorld world;
  world.load("A", [](Engine& e) { e.create_object("first").add_component<Adder>(); });
  world.step(1);
  EXPECT_EQ(world->object_count(), 2u) << "the object added in on_frame does not run in the same walk";
  world.step(1);
  EXPECT_EQ(world->object_count(), 4u);
}

}  // namespace
}  // namespace pb
