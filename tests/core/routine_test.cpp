// Routines and delayed calls: each wait against scaled and real time, stopping, owner death.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Drives coroutine routines and delayed calls through a simulated world and counts how often they
// resume. Waiter offers one routine for each kind of wait, and the fixture places a Waiter on an
// object named "w" in a loaded scene. A test starts a routine, which runs at once up to its first
// wait, then steps frames or advances seconds and compares the count with what the clock should
// have allowed. Other tests stop routines by handle, by deactivating or destroying the owner, or
// from inside, and check that frame memory is reused.
class Waiter : public Behaviour {
 public:
  int resumed = 0;
  double resumed_at = -1;
  RoutineHandle handle;

  Routine wait_scaled(float s) {
    co_await seconds(s);
    ++resumed;
    resumed_at = engine().time().real_time_since_startup();
  }
  Routine wait_real(float s) {
    co_await real_seconds(s);
    ++resumed;
    resumed_at = engine().time().real_time_since_startup();
  }
  // Takes a pointer so that the condition sees later changes; the flag must outlive the waiting
  // routine.
  Routine wait_until(const bool* flag) {
    co_await until([flag] { return *flag; });
    ++resumed;
  }
  Routine forever() {
    for (;;) {
      co_await next_frame();
      ++resumed;
    }
  }
  Routine physics_steps(int n) {
    for (int i = 0; i < n; ++i) {
      co_await next_physics_step();
      ++resumed;
    }
  }
  // Target for the delayed calls; it shares the counter with the routines, so one number serves
  // both kinds of test.
  void tick() { ++resumed; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.load("A", [this](Engine& e) { waiter = &e.create_object("w").add_component<Waiter>(); });
  }
  test::TestWorld world;
  Waiter* waiter = nullptr;
};

struct WaitCase {
  const char* name;
  bool real;
  float scale;
  float wait;
  double expected_real_time;  // -1: never within the run
};

// WithParamInterface adds only the parameter, because RoutineTest already brings the test base
// class; TestWithParam would bring a second one.
class WaitScaleTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitScaleTest, ResumesWhenItsClockHasPassed) {
  const WaitCase c = GetParam();
  world->time().set_time_scale(c.scale);
  waiter->start_routine(c.real ? waiter->wait_real(c.wait) : waiter->wait_scaled(c.wait));
  // Three seconds outlasts the longest finite case, which is due at 2.0, so a count of zero really
  // means the wait is held.
  world.advance(3.0);
  if (c.expected_real_time < 0) {
    EXPECT_EQ(waiter->resumed, 0);
  } else {
    EXPECT_EQ(waiter->resumed, 1);
    // A routine can resume only when a frame runs, so it may be up to one frame of 1/60 s off; the
    // small extra absorbs rounding.
    EXPECT_NEAR(waiter->resumed_at, c.expected_real_time, 1.0 / 60.0 + 1e-6);
  }
}

// A scaled wait of 1.0 at scale 0.5 takes 1.0 / 0.5 = 2.0 real seconds, and at scale 0 it never
// ends. Real waits ignore the scale, so all three end at 1.0.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitScaleTest,
    ::testing::Values(WaitCase{"scaled_1", false, 1.0f, 1.0f, 1.0}, WaitCase{"scaled_half", false, 0.5f, 1.0f, 2.0},
                      WaitCase{"scaled_frozen", false, 0.0f, 1.0f, -1}, WaitCase{"real_1", true, 1.0f, 1.0f, 1.0},
                      WaitCase{"real_half", true, 0.5f, 1.0f, 1.0}, WaitCase{"real_frozen", true, 0.0f, 1.0f, 1.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  bool flag = true;
  waiter->start_routine(waiter->wait_until(&flag));
  EXPECT_EQ(waiter->resumed, 1) << "an until() that already holds does not suspend";
}

TEST_F(RoutineTest, UntilResumesInTheFrameItsConditionHolds) {
  bool flag = false;
  waiter->start_routine(waiter->wait_until(&flag));
  world.step(5);
  EXPECT_EQ(waiter->resumed, 0);
  flag = true;
  world.step(1);
  EXPECT_EQ(waiter->resumed, 1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  waiter->start_routine(waiter->forever());
  world.step(10);
  // The start runs only to the first wait and counts nothing, so ten frames give exactly ten.
  EXPECT_EQ(waiter->resumed, 10);
}

TEST_F(RoutineTest, NextPhysicsStepResumesOncePerStep) {
  // Asks for 100 steps, more than one second holds, so the routine is still waiting when the 50
  // steps of that second are counted.
  waiter->start_routine(waiter->physics_steps(100));
  world.advance(1.0);
  EXPECT_EQ(waiter->resumed, static_cast<int>(world->physics_steps()));
  EXPECT_EQ(waiter->resumed, 50);
}

TEST_F(RoutineTest, StopByHandle) {
  const RoutineHandle h = waiter->start_routine(waiter->forever());
  world.step(3);
  EXPECT_TRUE(waiter->routine_running(h));
  waiter->stop_routine(h);
  world.step(3);
  EXPECT_EQ(waiter->resumed, 3);
  EXPECT_FALSE(waiter->routine_running(h));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
  const RoutineHandle h = waiter->start_routine(waiter->forever());
  world.step(2);
  waiter->object().set_active(false);
  world.step(2);
  waiter->object().set_active(true);
  world.step(2);
  // Only the two frames before the deactivation count; activating the object again does not revive
  // the routine.
  EXPECT_EQ(waiter->resumed, 2);
  EXPECT_FALSE(waiter->routine_running(h));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyed) {
  waiter->start_routine(waiter->forever());
  world.step(2);
  Ref<Waiter> ref(waiter);
  world->destroy(waiter->object());
  world.step(3);  // a routine resumed on a freed owner would show under ASan
  EXPECT_FALSE(ref);
  EXPECT_EQ(world->find("w"), nullptr);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnError) {
  waiter->object().set_active(false);
  LogCapture log;
  // A refused start returns a handle that tests as false.
  EXPECT_FALSE(waiter->start_routine(waiter->forever()));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

class SelfStopper : public Behaviour {
 public:
  // Set by the test only after start_routine returns. The first pass of run has already happened
  // by then, which is why the routine waits until its second pass to use it.
  RoutineHandle handle;
  int steps = 0;
  Routine run() {
    for (;;) {
      ++steps;
      // Stopping does not cut the pass short: the body carries on to the co_await and is not
      // resumed from there. The destroy at step 3 is therefore reached only if the stop had no
      // effect.
      if (steps == 2) stop_routine(handle);  // stopping itself while running
      if (steps == 3) destroy(object());
      co_await next_frame();
    }
  }
};

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
  test::TestWorld world;
  SelfStopper* s = nullptr;
  world.load("A", [&](Engine& e) { s = &e.create_object("s").add_component<SelfStopper>(); });
  // The start makes steps 1, the first frame makes it 2 and stops the routine, and the other three
  // frames must add nothing.
  s->handle = s->start_routine(s->run());
  world.step(4);
  EXPECT_EQ(s->steps, 2);
}

// A match's worth of short routines, of several frame sizes, started each frame, some ending on
// their own, some stopped, some ended with their object: once the first few have come and gone,
// every new one reuses the frame of one that ended.
TEST_F(RoutineTest, AStreamOfShortRoutinesReusesEndedFrames) {
  bool flag = false;
  auto frame = [&] {
    waiter->start_routine(waiter->wait_scaled(0.05f));
    waiter->start_routine(waiter->physics_steps(2));
    const RoutineHandle stopped = waiter->start_routine(waiter->forever());
    waiter->start_routine(waiter->wait_until(&flag));
    Object& doomed = world->create_object("doomed");
    auto& other = doomed.add_component<Waiter>();
    other.start_routine(other.forever());
    world.step();
    // Alternating the flag covers both ways through until(): a routine started while it is true
    // ends without suspending, and one started while it is false resumes in the next call's frame.
    flag = !flag;
    waiter->stop_routine(stopped);
    world->destroy(doomed);
  };
  // Warm-up: a 0.05 s wait spans about three frames at 60 a second, so routines from several calls
  // overlap before the heap count is taken.
  for (int i = 0; i < 20; ++i) frame();
  const std::uint64_t before = detail::routine_frames_from_heap();
  const int resumed_before = waiter->resumed;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(detail::routine_frames_from_heap(), before);
  // Guards against passing because nothing ran. In a steady state each call yields about five
  // resumes on this Waiter: one scaled, two physics, one stopped and one until. Three is a loose
  // floor that allows for routines still under way.
  EXPECT_GE(waiter->resumed - resumed_before, 60 * 3) << "the routines ran";
}

TEST_F(RoutineTest, DelayedCallsRunOnceOrRepeatAndCanBeCancelled) {
  waiter->call_after(&Waiter::tick, 0.5f);
  EXPECT_TRUE(waiter->is_call_pending(&Waiter::tick));
  // At 60 frames a second 0.5 s is 30 frames, so the call is still pending after 29 and runs in
  // the next one.
  world.step(29);
  EXPECT_EQ(waiter->resumed, 0);
  world.step(1);
  EXPECT_EQ(waiter->resumed, 1);
  EXPECT_FALSE(waiter->is_call_pending(&Waiter::tick));

  // The first number is the delay before the first call and the second is the interval between
  // calls.
  waiter->call_every(&Waiter::tick, 0.0f, 0.25f);
  world.advance(1.0);  // due at 0.5, 0.75, 1.0, 1.25 and 1.5
  EXPECT_EQ(waiter->resumed, 1 + 5);
  waiter->cancel_call(&Waiter::tick);
  world.advance(1.0);
  EXPECT_EQ(waiter->resumed, 6);
}

TEST_F(RoutineTest, DelayedCallsWaitScaledTime) {
  world->time().set_time_scale(0.5f);
  waiter->call_after(&Waiter::tick, 0.5f);
  // At half scale 0.9 real seconds are 0.45 scaled, short of 0.5; the further 0.2 brings it to
  // 0.55.
  world.advance(0.9);
  EXPECT_EQ(waiter->resumed, 0);
  world.advance(0.2);
  EXPECT_EQ(waiter->resumed, 1);
}

TEST_F(RoutineTest, DelayedCallsDieWithTheirOwner) {
  waiter->call_after(&Waiter::tick, 0.1f);
  world->destroy(waiter->object());
  world.advance(0.5);  // must not call into freed memory (ASan checks this)
  EXPECT_EQ(world->find("w"), nullptr);
}

}  // namespace
}  // namespace pb
