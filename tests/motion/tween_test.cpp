// Tweens: timing across legs, loops and passes, control operations, dead targets and callback hazards.
#include "engine/motion/tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// The system on its own, updated by hand with exact steps; detached objects serve as targets.
class TweenDirect : public ::testing::Test {
 protected:
  // A step of 0.25 is exact in binary, so four frames add up to exactly one second and tweens end
  // on the expected update without rounding slack.
  void frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) sys.frame_pass(dt, dt);
  }
  TweenSystem sys;
  // Members are destroyed in reverse order, so this target goes before the system, possibly with
  // tweens still on it.
  Object obj{"target"};
  float value = 0.0f;
  int completions = 0;
  // All callbacks made here share one counter. Callbacks that must not run add 100 instead, so a
  // wrong total shows which one ran.
  std::function<void()> count_completion() {
    return [this] { ++completions; };
  }
};

TEST_F(TweenDirect, MoveIsLinearByDefaultAndCompletesOnce) {
  Tween t = sys.move(obj, {10, 0, 0}, 1.0f).on_complete(count_completion());
  frames(2);
  EXPECT_FLOAT_EQ(obj.position().x, 5.0f);
  EXPECT_TRUE(t.is_active());
  frames(2);
  EXPECT_FLOAT_EQ(obj.position().x, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.is_active());
  // A further second of updates shows that the finished tween doesn't run its callback again and
  // no longer counts as active.
  frames(4);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sys.active_count(), 0u);
}

TEST_F(TweenDirect, EaseShapesThePath) {
  sys.move(obj, {10, 0, 0}, 1.0f).ease(Ease::QuadOut);
  frames(2);
  // QuadOut at half time is 1 - (1 - 0.5)² = 0.75, so x is 7.5 where a linear move would be at 5.
  EXPECT_FLOAT_EQ(obj.position().x, 7.5f);
}

TEST_F(TweenDirect, CustomCurveAndSpringOvershoot) {
  float a = 0.0f;
  float b = 0.0f;
  sys.tween_float(a, 10.0f, 1.0f).ease([](float t) { return t * t * t; });
  sys.tween_float(b, -2.98f, 0.5f).ease(Ease::Spring);
  // One frame is a quarter of the first tween but half of the second, so the cube gives 10 ×
  // 0.0156 while the spring is already about 5 % past its target, near -3.13.
  frames(1);
  EXPECT_NEAR(a, 10.0f * 0.25f * 0.25f * 0.25f, 1e-5f);
  EXPECT_NEAR(b, -2.98f * 1.0510158f, 1e-4f);  // past the target, then back to it
  frames(3);
  EXPECT_FLOAT_EQ(b, -2.98f);
}

TEST_F(TweenDirect, PingPongPausesBeforeEveryLegIncludingTheFirst) {
  sys.tween_float(value, 10.0f, 1.0f).loops(3, LoopType::PingPong).loop_delay(0.5f).on_complete(count_completion());
  // Pause 0..0.5 at 0, forward to 1.5, pause at 10 to 2.0, back to 3.0, pause at 0 to 3.5, forward to 4.5.
  const float expected[] = {0, 0, 2.5f, 5, 7.5f, 10, 10, 10, 7.5f, 5, 2.5f, 0, 0, 0, 2.5f, 5, 7.5f, 10};
  // Entry i is the value after i + 1 updates. Three legs of 0.5 s pause and 1 s motion take 4.5 s,
  // which is 18 updates, and the callback may come only with the last of them, not at the end of
  // each leg.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    frames(1);
    EXPECT_NEAR(value, expected[i], 1e-4f) << "at t = " << 0.25f * static_cast<float>(i + 1);
    EXPECT_EQ(completions, i + 1 == std::size(expected) ? 1 : 0) << "at t = " << 0.25f * static_cast<float>(i + 1);
  }
}

TEST_F(TweenDirect, EasedBackwardLegReplaysThePathInReverse) {
  sys.tween_float(value, 10.0f, 1.0f).ease(Ease::QuadIn).loops(-1, LoopType::PingPong);
  frames(5);  // 1.25 s: a quarter into the way back, where the forward leg was at 0.75
  // The ease is read at 0.75, giving 5.625. Easing the way back by its own progress of 0.25 would
  // give 10 × (1 - 0.0625) = 9.375, and the object would return along a different curve.
  EXPECT_NEAR(value, 10.0f * 0.75f * 0.75f, 1e-4f);
}

// One update of dt applied to a tween from 0 to 10 whose legs last 1 s. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct LeftoverCase {
  const char* name;
  LoopType type;
  int loops;
  float dt;  // one update
  float expected;
  int completions;
};

class TweenLeftover : public TweenDirect, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(TweenLeftover, TimePastALegsEndCarriesIntoTheNextLegInTheSameUpdate) {
  const LeftoverCase c = GetParam();
  sys.tween_float(value, 10.0f, 1.0f).loops(c.loops, c.type).on_complete(count_completion());
  sys.frame_pass(c.dt, c.dt);
  EXPECT_NEAR(value, c.expected, 1e-4f);
  EXPECT_EQ(completions, c.completions);
}

INSTANTIATE_TEST_SUITE_P(Legs, TweenLeftover,
                         ::testing::Values(LeftoverCase{"restart_third_leg", LoopType::Restart, 3, 2.5f, 5.0f, 0},
                                           LeftoverCase{"pingpong_way_back", LoopType::PingPong, -1, 1.25f, 7.5f, 0},
                                           LeftoverCase{"pingpong_two_legs_on", LoopType::PingPong, -1, 2.25f, 2.5f, 0},
                                           LeftoverCase{"finished_within_update", LoopType::Restart, 3, 3.2f, 10.0f, 1},
                                           LeftoverCase{"pingpong_even_legs_end_at_start", LoopType::PingPong, 2, 7.0f,
                                                        0.0f, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TweenDirect, DelayIsSpentFirstAndItsLeftoverMovesTheTween) {
  sys.tween_float(value, 10.0f, 1.0f).delay(0.5f);
  // The delay takes 0.5 s of the update and the other 0.25 s moves the value a quarter of the way.
  sys.frame_pass(0.75f, 0.75f);
  EXPECT_NEAR(value, 2.5f, 1e-4f);
}

TEST_F(TweenDirect, StartValueIsReadWhenTheDelayEnds) {
  obj.set_position({1, 0, 0});
  sys.move_by(obj, {0, 2, 0}, 1.0f).delay(0.5f);
  frames(1);
  obj.set_position({5, 0, 0});  // moved by someone else while the tween waits
  // These frames bring the total to 1.5 s, delay and tween together. Had the start been read when
  // the tween was made, x would have been pulled back to 1.
  frames(5);
  EXPECT_FLOAT_EQ(obj.position().x, 5.0f);
  EXPECT_FLOAT_EQ(obj.position().y, 2.0f);
}

TEST_F(TweenDirect, AxisTweensOnOneObjectCombine) {
  obj.set_position({0, 0, 7});
  // Each axis tween must write only its own component. If one wrote a whole stored position, it
  // would undo the other's progress or the 7 on z.
  sys.move_x(obj, 4.0f, 1.0f);
  sys.move_y(obj, -2.0f, 0.5f);
  frames(2);
  EXPECT_FLOAT_EQ(obj.position().x, 2.0f);
  EXPECT_FLOAT_EQ(obj.position().y, -2.0f);
  frames(2);
  EXPECT_EQ(obj.position(), vec3(4, -2, 7));
}

TEST_F(TweenDirect, LocalTweensWriteLocalValuesUnderAMovedParent) {
  Object parent("parent");
  parent.set_position({100, 0, 0});
  obj.set_parent(&parent, false);
  sys.move_local(obj, {0, 2.2f, 0}, 1.0f);
  sys.scale(obj, 2.0f, 1.0f);
  frames(4);
  EXPECT_EQ(obj.local_position(), vec3(0, 2.2f, 0));
  EXPECT_FLOAT_EQ(obj.position().x, 100.0f);
  EXPECT_EQ(obj.local_scale(), vec3(2.0f));
  // The fixture's object outlives this local parent, so it's detached before the parent goes out
  // of scope.
  obj.set_parent(nullptr);
}

TEST_F(TweenDirect, RotateLocalTakesTheShortWayAndRotateByTheWholeWay) {
  Object other("other");
  // From 350 to 10 the short way is 20 degrees up through 0, so half time is at 0 and not at 180.
  // The turn by 288 must not be shortened to -72: its half is 144.
  obj.set_local_angles({0, 350, 0});
  sys.rotate_local(obj, vec3(0, 10, 0), 1.0f);
  sys.rotate_by(other, {0, 288, 0}, 1.0f);
  frames(2);
  // The angle may read as 0 or just under 360 here, so it's compared as a difference between
  // angles.
  EXPECT_NEAR(delta_degrees(obj.local_angles().y, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(other.local_angles().y, 144.0f, 1e-3f);
  frames(2);
  EXPECT_NEAR(obj.local_angles().y, 10.0f, 1e-3f);
  EXPECT_NEAR(other.local_angles().y, 288.0f, 1e-3f);
}

TEST_F(TweenDirect, RotateByTurnsAboutOwnOrWorldAxes) {
  Object world_turn("world");
  obj.set_angles({90, 0, 0});  // own up axis now lies along world z
  world_turn.set_angles({90, 0, 0});
  const vec3 up_before = obj.up();
  sys.rotate_by(obj, {0, 90, 0}, 1.0f, Space::Self);
  sys.rotate_by(world_turn, {0, 90, 0}, 1.0f, Space::World);
  frames(4);
  // About its own up axis the object spins in place: up stays put. About world y, up swings round.
  const vec3 own_up = obj.up();
  const vec3 world_up = world_turn.up();
  EXPECT_NEAR(glm::distance(own_up, up_before), 0.0f, 1e-4f) << own_up.x << " " << own_up.y << " " << own_up.z;
  // The sign depends on which way a positive turn goes, so only the axis is checked.
  EXPECT_NEAR(std::abs(world_up.x), 1.0f, 1e-4f) << world_up.x << " " << world_up.y << " " << world_up.z;
}

TEST_F(TweenDirect, WorldRotateAndLocalMoveByUnderARotatedParent) {
  Object parent("parent");
  parent.set_angles({0, 90, 0});
  obj.set_parent(&parent, false);
  // The target is a world rotation, so under a parent turned by 90 degrees the local rotation has
  // to end up cancelling that turn. The move beside it stays in the parent's axes.
  sys.rotate(obj, vec3(0, 0, 0), 1.0f);  // world identity, whatever the parent
  sys.move_local_by(obj, {1, 0, 0}, 1.0f);
  frames(4);
  const vec3 world_euler = obj.angles();
  EXPECT_NEAR(delta_degrees(world_euler.y, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(obj.local_position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(obj.position().z, -1.0f, 1e-4f);  // the parent's +x points along world −z
  obj.set_parent(nullptr);
}

TEST_F(TweenDirect, RunningTweenCanChangePass) {
  Tween t = sys.tween_float(value, 10.0f, 1.0f);
  frames(1);
  // From here on only before_world_step moves the tween, and the quarter already done is kept. The
  // value goes 2.5, holds, reaches 5 in the physics pass and 7.5 back in the frame pass. A tween
  // advanced by both passes would run ahead.
  t.physics_pass();
  frames(2);  // the frame pass no longer moves it
  EXPECT_FLOAT_EQ(value, 2.5f);
  sys.before_world_step(0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  t.physics_pass(false);
  frames(1);  // back in the frame pass straight away
  EXPECT_FLOAT_EQ(value, 7.5f);
  sys.before_world_step(0.25f);
  EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST_F(TweenDirect, CallAfterRunsOnceUnlessItsOwnerDied) {
  auto owner = std::make_unique<Object>("owner");
  sys.call_after(0.5f, count_completion());
  sys.call_after(
      0.5f, [this] { completions += 100; }, owner.get());
  frames(1);
  // The owner dies at 0.25 s, before its call is due at 0.5 s. The other call has no owner and
  // still runs.
  owner.reset();
  frames(1);
  EXPECT_EQ(completions, 1);
  frames(4);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenDirect, ColourTweenStaysInRangeUnderAnOvershootingEase) {
  struct Tinted : Lifetime {
    Color color = Color::black();
  } tinted;
  sys.tween_color(
         tinted, [&] { return tinted.color; }, [&](Color c) { tinted.color = c; }, Color::white(), 1.0f)
      .ease(Ease::BackIn);
  frames(2);
  EXPECT_FLOAT_EQ(tinted.color.r, 0.0f);  // BackIn is below 0 here; the colour clamps
  frames(2);
  EXPECT_EQ(tinted.color, Color::white());
}

TEST_F(TweenDirect, CompleteJumpsToTheEndOfTheLastLegOnce) {
  Tween t =
      sys.tween_float(value, 10.0f, 1.0f).delay(5.0f).loops(3, LoopType::PingPong).on_complete(count_completion());
  frames(1);
  // The tween is still in its 5 s delay. Completing skips the delay and all legs and runs the
  // callback at once, without waiting for an update.
  t.complete();
  EXPECT_FLOAT_EQ(value, 10.0f);  // odd leg count ends forwards
  EXPECT_EQ(completions, 1);
  t.complete();
  frames(8);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.is_active());
}

TEST_F(TweenDirect, KillStopsWhereItIsWithoutCallback) {
  Tween t = sys.tween_float(value, 10.0f, 1.0f).on_complete(count_completion());
  frames(2);
  t.kill();
  frames(4);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.is_active());
}

TEST_F(TweenDirect, KillAllAndKillAllCompleting) {
  float a = 0.0f;
  float b = 0.0f;
  sys.tween_float(a, 1.0f, 1.0f).on_complete(count_completion());
  // One tween sits in each pass, since killing all must reach both.
  sys.move(obj, {3, 0, 0}, 1.0f).physics_pass().on_complete(count_completion());
  frames(1);
  sys.kill_all();
  EXPECT_EQ(sys.active_count(), 0u);
  frames(4);
  // A full second of physics time would finish the move if it had survived.
  sys.before_world_step(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(a, 0.25f);

  sys.tween_float(b, 1.0f, 1.0f).on_complete(count_completion());
  sys.move(obj, {3, 0, 0}, 1.0f).physics_pass().on_complete(count_completion());
  // No update has run since these two were made, so completing must also work on a tween that
  // hasn't started.
  sys.kill_all(true);
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(obj.position().x, 3.0f);
}

TEST_F(TweenDirect, KillByTargetTouchesOnlyThatTarget) {
  Object other("other");
  struct Part : Lifetime {
    float alpha = 0.0f;
  } part;  // stands for a component of obj: its own target
  sys.move(obj, {1, 0, 0}, 1.0f);
  sys.scale(obj, 2.0f, 1.0f).on_complete(count_completion());
  // The last argument ties the tween to part instead of obj, so it stays out of obj's count and
  // survives the kill.
  sys.tween_float(part.alpha, 1.0f, 1.0f, &part);
  Tween kept = sys.move(other, {1, 0, 0}, 1.0f);
  EXPECT_EQ(sys.tween_count_of(obj), 2);
  EXPECT_EQ(sys.kill_tweens_of(obj), 2);
  EXPECT_EQ(sys.tween_count_of(obj), 0);
  frames(4);
  EXPECT_EQ(obj.position(), vec3(0));
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(part.alpha, 1.0f);
  EXPECT_FLOAT_EQ(other.position().x, 1.0f);
  // This one is inactive because it ran its full second, not because it was killed; the position
  // above proves that.
  EXPECT_FALSE(kept.is_active());
}

TEST_F(TweenDirect, KillByTargetCanCompleteThem) {
  sys.move(obj, {1, 0, 0}, 1.0f).on_complete(count_completion());
  sys.scale(obj, 2.0f, 1.0f).delay(3.0f).on_complete(count_completion());
  frames(1);
  // The scale tween is still waiting out its delay, yet it jumps to its end and counts among the
  // two.
  EXPECT_EQ(sys.kill_tweens_of(obj, true), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(obj.position(), vec3(1, 0, 0));
  EXPECT_EQ(obj.local_scale(), vec3(2.0f));
}

TEST_F(TweenDirect, PausedTweenHoldsUntilPlayed) {
  Tween t = sys.tween_float(value, 10.0f, 1.0f);
  frames(1);
  t.pause();
  frames(3);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_TRUE(t.is_active());
  // Time spent paused isn't made up: the tween goes on from 0.25 s, so one more frame brings it to
  // 5.
  t.play();
  frames(1);
  EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenDirect, DestroyedTargetEndsSilently) {
  auto doomed = std::make_unique<Object>("doomed");
  Tween t = sys.move(*doomed, {1, 0, 0}, 1.0f).on_complete(count_completion());
  auto holder = std::make_unique<Object>("holder");
  Object* raw = holder.get();
  // The accessors hold a raw pointer: they must never run once the owner is gone.
  Tween p = sys.tween_float(
                   *holder, [raw] { return raw->position().x; },
                   [raw](float x) {
                     raw->set_position({x, 0, 0});
                   },
                   5.0f, 1.0f)
                .on_complete(count_completion());
  frames(1);
  doomed.reset();
  holder.reset();
  LogCapture log;
  frames(8);
  // Completing through a handle whose target is dead must neither write to the target nor run the
  // callback.
  t.complete();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.is_active());
  EXPECT_FALSE(p.is_active());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_EQ(sys.active_count(), 0u);
}

TEST_F(TweenDirect, OldHandleNamesNothingOnceItsSlotIsReused) {
  TweenSystem small(1);
  float a = 0.0f;
  // With no duration it ends in the first update, which frees its slot for reuse while the old
  // handle still exists.
  Tween old = small.tween_float(a, 1.0f, 0.0f);
  small.frame_pass(0.1f, 0.1f);
  Tween fresh;
  for (int i = 0; i < 300; ++i) fresh = small.tween_float(a, 1.0f, 1.0f);  // every slot, the old one too
  EXPECT_FALSE(old.is_active());
  // Neither call may reach whatever tween now holds the slot, so all 300 must still be active
  // afterwards.
  old.kill();
  old.complete();
  EXPECT_EQ(small.active_count(), 300u);
  EXPECT_TRUE(fresh.is_active());
}

TEST_F(TweenDirect, KillInsideOnCompleteStopsALaterTweenOfTheSameUpdate) {
  float a = 0.0f;
  float b = 0.0f;
  // Declared first and captured by reference, because the callback that kills it is set before the
  // tween exists.
  Tween second;
  sys.tween_float(a, 1.0f, 0.5f).on_complete([&] {
    ++completions;
    second.kill();
  });
  second = sys.tween_float(b, 1.0f, 0.5f).on_complete([&] { completions += 100; });
  // Both tweens are due in the second frame. The first one's callback kills the second before its
  // turn, so b keeps the 0.5 from the first frame and doesn't reach 1.
  frames(2);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FALSE(second.is_active());
}

TEST_F(TweenDirect, TweensStartedInsideOnCompleteBeginInTheNextUpdate) {
  float b = 0.0f;
  Tween started;
  Tween self = sys.tween_float(value, 1.0f, 0.25f);
  // The callback is attached in a separate statement because it uses the handle, which has to be
  // assigned before the callback can run.
  self.on_complete([&] {
    self.complete();  // its own completion inside its callback: nothing more happens
    self.kill();
    started = sys.tween_float(b, 1.0f, 1.0f).on_complete(count_completion());
    for (int i = 0; i < 600; ++i) sys.tween_float(b, 1.0f, 50.0f);  // forces the pool to grow mid-walk
  });
  frames(1);
  // The pool grew during the update, yet the new tweens survive and none of them has moved b.
  // Moving them at once would give them time that passed before they were made.
  EXPECT_TRUE(started.is_active());
  EXPECT_FLOAT_EQ(b, 0.0f);
  // Killing without completing clears the long tweens, so the callback of the started one isn't
  // run and the count stays at 0.
  sys.kill_all();
  sys.tween_float(b, 1.0f, 1.0f);
  frames(1);
  EXPECT_FLOAT_EQ(b, 0.25f);
  EXPECT_EQ(completions, 0);
}

// A fade whose completion kills every tween and then starts the next fade, as a scene switch does.
TEST_F(TweenDirect, KillAllInsideOnCompleteSparesTweensStartedAfterIt) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  sys.tween_float(a, 1.0f, 0.25f).on_complete([&] {
    ++completions;
    // This completes b, which brings the count to 2, but must not run the callback it's called
    // from a second time. The tween on c is made afterwards and has to survive the rest of this
    // update.
    sys.kill_all(true);
    sys.tween_float(c, 1.0f, 0.25f);
  });
  sys.tween_float(b, 1.0f, 1.0f).on_complete(count_completion());
  frames(1);
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(sys.active_count(), 1u);
  frames(1);
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_EQ(sys.active_count(), 0u);
}

TEST_F(TweenDirect, BadArgumentsAreLoggedAndNeutral) {
  LogCapture log;
  Tween negative = sys.tween_float(value, 3.0f, -1.0f).on_complete(count_completion());
  Tween none = sys.tween_float(
      obj, nullptr, [](float) {}, 1.0f, 1.0f);
  sys.tween_float(value, 3.0f, 1.0f).loops(-5).delay(std::nanf(""));
  EXPECT_FALSE(none.is_active());
  // One error each for the negative duration, the missing getter, the loop count of -5 and the
  // delay that isn't a number.
  EXPECT_EQ(log.count(LogLevel::Error), 4u);
  frames(1);
  EXPECT_EQ(completions, 1);  // a negative duration runs as an immediate tween
  EXPECT_FALSE(negative.is_active());
  frames(4);
  EXPECT_FLOAT_EQ(value, 3.0f);  // loops(-5) plays once, so it ends
}

TEST_F(TweenDirect, EndlessLoopsThatTakeNoTimeOrTinyLegsDoNotHang) {
  float a = 0.0f;
  // An endless tween with no duration uses up no time, so an update that loops until its time is
  // spent would not return. The tween below has the same problem in a milder form: a 0.25 s frame
  // holds 250,000 of its legs. Both must stay active, and the value only has to remain within its
  // range.
  sys.tween_float(value, 1.0f, 0.0f).loops(-1, LoopType::PingPong);
  sys.tween_float(a, 1.0f, 1e-6f).loops(-1, LoopType::PingPong);
  frames(3);
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 1.0f);
  EXPECT_EQ(sys.active_count(), 2u);
}

// --- inside a running engine

class TweenWorld : public ::testing::Test {
 protected:
  TweenWorld() {
    // The system is added before the scene loads, so tweens can be started as soon as the scene
    // exists.
    world->add_system<TweenSystem>();
    world.load("tweens", [](Engine& e) { e.create_object("mover"); });
    mover = world->find("mover");
  }
  test::TestWorld world;
  Object* mover = nullptr;
};

// Waits for physics steps until its move-down tween is over, as the ball's smash loop does.
class Smasher : public Behaviour {
 public:
  void on_start() override {
    start_step = engine().physics_steps();
    move_ = tweens(engine()).move_y(object(), -1.0f, 0.06f).physics_pass().on_complete([this] {
      completed_step = engine().physics_steps();
    });
    // The routine tests move_ right away, so it starts only after the tween has been assigned. An
    // empty handle would end the wait at once.
    start_routine(wait_for_move());
  }
  Routine wait_for_move() {
    while (move_.is_active()) co_await next_physics_step();
    resumed_step = engine().physics_steps();
    seen_y = object().position().y;
  }
  std::uint64_t start_step = 0;
  std::uint64_t completed_step = 0;
  std::uint64_t resumed_step = 0;
  float seen_y = 0.0f;

 private:
  Tween move_;
};

TEST_F(TweenWorld, PhysicsPassTweenCompletesBeforeRoutinesOfTheSameStepResume) {
  auto& smasher = mover->add_component<Smasher>();
  world.advance(0.2);
  EXPECT_EQ(smasher.completed_step, smasher.start_step + 3);  // 0.06 s is three 0.02 s steps
  // Equality means that in each physics step tweens advance before waiting routines resume. The
  // other order would wake the routine one step late.
  EXPECT_EQ(smasher.resumed_step, smasher.completed_step);
  EXPECT_FLOAT_EQ(smasher.seen_y, -1.0f);
}

TEST_F(TweenWorld, FramePassFollowsTheTimeScaleUnlessUnscaled) {
  Object& other = world->create_object("other");
  Object& body = world->create_object("body");
  tweens(world.engine()).move_x(*mover, 1.0f, 1.0f);
  tweens(world.engine()).move_x(other, 1.0f, 1.0f).unscaled();
  tweens(world.engine()).move_x(body, 1.0f, 1.0f).physics_pass();
  world->time().set_time_scale(0.0f);
  // Thirty frames are 0.5 s of wall time, so only the unscaled tween moves, to the halfway point.
  world.step(30);
  EXPECT_FLOAT_EQ(mover->position().x, 0.0f);
  EXPECT_NEAR(other.position().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(body.position().x, 0.0f);  // no physics steps while time stands still
  world->time().set_time_scale(0.5f);
  // At half speed these frames give 0.25 s of scaled time. That is twelve whole physics steps of
  // 0.02 s, or 0.24, and the tolerance allows one step either way.
  world.step(30);
  EXPECT_NEAR(mover->position().x, 0.25f, 1e-4f);
  EXPECT_NEAR(other.position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(body.position().x, 0.24f, 0.02f);  // whole physics steps only
}

TEST_F(TweenWorld, DestroyedObjectEndsItsTweensSilently) {
  int completions = 0;
  Tween t = tweens(world.engine()).move(*mover, {0, 5, 0}, 0.5f).on_complete([&] { ++completions; });
  Tween s = tweens(world.engine()).scale(*mover, 3.0f, 0.5f).physics_pass().on_complete([&] { ++completions; });
  world.step(5);
  destroy(*mover);
  LogCapture log;
  // A second of frames is twice what either tween needed, so one that outlived its target would
  // have completed by now, in the frame pass or in the physics pass.
  world.step(60);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.is_active());
  EXPECT_FALSE(s.is_active());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(TweenWorld, SceneUnloadEndsTheOldScenesTweens) {
  int completions = 0;
  tweens(world.engine()).move(*mover, {0, 5, 0}, 5.0f).on_complete([&] { ++completions; });
  Object& kept = world->create_object("kept");
  // Marking the object to survive loads also keeps its tween, because tweens end with their target
  // and not with the scene as such.
  kept.set_survives_loads(true);
  Tween survivor = tweens(world.engine()).move(kept, {0, 5, 0}, 5.0f);
  world.step(2);
  world.load("next", [](Engine& e) { e.create_object("fresh"); });
  // The count is taken before any further step, so the load itself has already dropped the old
  // mover's tween.
  EXPECT_EQ(tweens(world.engine()).active_count(), 1u);
  EXPECT_TRUE(survivor.is_active());
  // 400 frames are about 6.7 s, longer than both 5 s tweens, so the survivor arrives and a
  // leftover of the old scene would have been counted.
  world.step(400);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(kept.position().y, 5.0f);
}

TEST(TweenFree, WithoutTheSystemTweensLogAndStayInert) {
  test::TestWorld world;
  LogCapture log;
  float v = 0.0f;
  // Without the system the call still returns something usable, so game code doesn't crash. The
  // value stays at 0 through 0.5 s, five times the tween's length, and the log names the call to
  // add.
  tweens(world.engine()).tween_float(v, 1.0f, 0.1f);
  world.step(30);
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_TRUE(log.contains("add_system<pb::TweenSystem>"));
}

}  // namespace
}  // namespace pb
