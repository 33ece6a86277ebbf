// Spline paths and followers: arc-length sampling, nearest point, world space, follow speed,
// forward-pass triggers, snapping, removal at run time.
#include "engine/motion/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// The gaps are uneven on purpose: about 10, 10, 11.2 and 14.1 units, then a last one of only 1.1.
// Sampling by raw curve parameter would crowd points into that short piece, so the equal-step
// check below can tell it from true arc-length sampling.
const std::vector<vec3> winding = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 15}, {30, 0, 5}, {31, 0, 5.5f}};

// The tolerance holds per axis, so two points may lie up to about 1.7 times tol apart. A tolerance
// of 0 asks for equal values, and a NaN on any axis fails.
void expect_near(const vec3& a, const vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// ------------------------------------------------------------------ the curve

TEST(Spline, StraightTwoPointPathIsSampledExactlyByDistanceAndFraction) {
  const Spline s({{0, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(s.length(), 10.0f, 1e-5f);
  // On this line the distance travelled equals x, so each expected point can be written down
  // without a second curve calculation, and d / 10 is the matching fraction.
  for (float d : {0.0f, 0.1f, 2.5f, 5.0f, 7.3f, 9.99f, 10.0f}) {
    SCOPED_TRACE(d);
    expect_near(s.point_at_distance(d), {d, 0, 0}, 1e-5f);
    expect_near(s.point_at(d / 10.0f), {d, 0, 0}, 1e-5f);
    expect_near(s.tangent_at_distance(d), {1, 0, 0}, 1e-5f);
  }
  expect_near(s.point_at_distance(-3.0f), {0, 0, 0}, 1e-6f);  // an open path clamps
  expect_near(s.point_at_distance(12.0f), {10, 0, 0}, 1e-6f);
}

TEST(Spline, PassesThroughEveryControlPointAndIsUniformInArcLength) {
  const Spline s(winding);
  for (const vec3& p : winding) {
    // Searching for the control point avoids having to know at which distance the curve reaches
    // it.
    const SplineHit hit = s.nearest(p);
    EXPECT_LT(glm::distance(hit.point, p), 1e-3f);
  }
  // The search must reach the very end of the short last piece; stopping at a sample just before
  // it would give a fraction below 1.
  EXPECT_NEAR(s.nearest(winding.back()).fraction, 1.0f, 1e-4f);
  // Equal steps in fraction are equal steps along the curve (measured finely, independently).
  const int n = 200;
  float shortest = 1e9f, longest = 0.0f, total = 0.0f;
  for (int i = 0; i < n; ++i) {
    float step = 0.0f;
    // Each stretch starts at i/n and its last chord ends at (i+1)/n, so the 200 stretches join
    // without gaps and their sum covers the whole curve. Twenty chords per stretch keep the loss
    // from cutting bends well inside the 0.1 % allowed for the total.
    vec3 prev = s.point_at(static_cast<float>(i) / n);
    for (int k = 1; k <= 20; ++k) {
      const vec3 q = s.point_at((static_cast<float>(i) + k / 20.0f) / n);
      step += glm::distance(prev, q);
      prev = q;
    }
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
    total += step;
  }
  EXPECT_LT(longest / shortest, 1.02f);
  EXPECT_NEAR(total, s.length(), s.length() * 1e-3f);
}

TEST(Spline, NearestPointOfAPointOffThePath) {
  const Spline line({{0, 0, 0}, {10, 0, 0}});
  // The hit's distance is measured along the path from its start, not from the query point: (4, 3,
  // 0) lies 3 units off the line but drops onto (4, 0, 0), which gives distance 4 and fraction 4 /
  // 10.
  const SplineHit a = line.nearest({4, 3, 0});
  EXPECT_NEAR(a.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(a.fraction, 0.4f, 1e-5f);
  expect_near(a.point, {4, 0, 0}, 1e-4f);
  const SplineHit before = line.nearest({-5, 1, 0});  // beyond the start: the start itself
  EXPECT_NEAR(before.distance, 0.0f, 1e-5f);

  // On a winding curve the answer is no farther than the best of a dense brute-force scan.
  const Spline s(winding);
  for (const vec3& q : {vec3(5, 0, 4), vec3(14, 2, 6), vec3(25, 0, 14), vec3(-3, 0, -3), vec3(40, 0, 0)}) {
    SCOPED_TRACE(q.x);
    float best = 1e9f;
    for (int i = 0; i <= 20000; ++i) best = std::min(best, glm::distance(q, s.point_at(i / 20000.0f)));
    const SplineHit hit = s.nearest(q);
    // The bound is one-sided because the search may beat the scan, which only looks at its 20001
    // samples.
    EXPECT_LE(glm::distance(q, hit.point), best + 1e-3f);
    // The point and the distance in one hit must describe the same place, since a follower that
    // snaps keeps only the distance.
    expect_near(hit.point, s.point_at_distance(hit.distance), 1e-4f);
  }
}

TEST(Spline, ClosedPathWrapsAndReturnsToItsStart) {
  const Spline s({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, true);
  EXPECT_EQ(s.points().size(), 4u);  // the repeated first point counts once
  EXPECT_GT(s.length(), 30.0f);
  expect_near(s.point_at(1.0f), s.point_at(0.0f), 1e-4f);
  // A closed path wraps where an open one clamps: 3 past the end is 3 from the start, and -2 is 2
  // short of the end.
  expect_near(s.point_at_distance(s.length() + 3.0f), s.point_at_distance(3.0f), 1e-4f);
  expect_near(s.point_at_distance(-2.0f), s.point_at_distance(s.length() - 2.0f), 1e-4f);
}

TEST(Spline, TooFewPointsLogAnErrorAndGiveASinglePoint) {
  LogCapture log;
  // Two equal points count as one, which is too few for a curve. Length is then 0 and every query
  // gives that point, so callers get a usable position and no division by a zero length shows
  // through.
  const Spline one({{1, 2, 3}, {1, 2, 3}});
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(one.length(), 0.0f);
  expect_near(one.point_at(0.7f), {1, 2, 3}, 0.0f);
  expect_near(one.nearest({9, 9, 9}).point, {1, 2, 3}, 0.0f);
  const Spline none(std::vector<vec3>{{NAN, 0, 0}});
  EXPECT_EQ(log.count(LogLevel::Error), 3u);  // the bad point, then too few points
  // With its only point rejected the spline falls back to the origin, so the NaN doesn't reach the
  // caller.
  expect_near(none.point_at(0.5f), {0, 0, 0}, 0.0f);
}

// ------------------------------------------------------------------ the component in world space

TEST(SplinePathComponent, AnswersInWorldSpaceOfItsObject) {
  test::TestWorld world;
  SplinePath* path = nullptr;
  world.load("S", [&](Engine& e) {
    Object& o = e.create_object("path");
    o.set_position({5, 1, 0});
    o.set_angles({0, 90, 0});  // local +x becomes world -z
    o.set_local_scale(vec3(2.0f));
    path = &o.add_component<SplinePath>(std::vector<vec3>{{0, 0, 0}, {10, 0, 0}});
  });
  // The scale of 2 turns 10 local units into 20 world units, and distances passed in or returned
  // are world units too: 5 along from (5, 1, 0) towards -z is (5, 1, -5).
  EXPECT_NEAR(path->length(), 20.0f, 1e-4f);
  expect_near(path->point_at_distance(5.0f), {5, 1, -5}, 1e-4f);
  // The tangent keeps unit length although the object is scaled by 2.
  expect_near(path->tangent_at(0.5f), {0, 0, -1}, 1e-4f);
  // The query lies 3 units to the side of the path, level with the point 12 world units along. A
  // result left in local units would read 6.
  const SplineHit hit = path->nearest({8, 1, -12});
  EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
  expect_near(hit.point, {5, 1, -12}, 1e-3f);
}

// ------------------------------------------------------------------ the follower

class Follow : public ::testing::Test {
 protected:
  // An open path along `points`, and a rider carrying a follower on it at `speed`.
  void build(std::vector<vec3> points, float speed, bool closed = false) {
    // Path and rider are separate objects, so moving the rider can't carry the path along. The
    // path is made first because the follower needs its address.
    world.load("S", [&](Engine& e) {
      path = &e.create_object("path").add_component<SplinePath>(points, closed);
      rider = &e.create_object("rider");
      follower = &rider->add_component<SplineFollower>(speed);
      follower->set_path(path);
    });
  }
  test::TestWorld world;
  // These point at objects the world owns and stay null until build() has run. After a test
  // destroys the follower it must not use this pointer again, and asks the rider for the component
  // instead.
  SplinePath* path = nullptr;
  Object* rider = nullptr;
  SplineFollower* follower = nullptr;
};

class FollowSpeed : public Follow, public ::testing::WithParamInterface<float> {};

TEST_P(FollowSpeed, CoversSpeedTimesTimeAlongThePath) {
  const float v = GetParam();
  build(winding, v);
  vec3 prev = path->point_at(0.0f);
  float travelled = 0.0f;
  for (int i = 0; i < 120; ++i) {  // 2 s at 60 frames a second
    world.step();
    // Straight hops between frames cut the bends slightly, so this sum may fall a little short of
    // the arc length; the 1 % tolerance below leaves room for that.
    travelled += glm::distance(prev, rider->position());
    prev = rider->position();
  }
  // The rider rests at the end of an open path, so the length caps the expected distance: speed 15
  // asks for 30 units, speed 40 for 80.
  const float expected = std::min(v * 2.0f, path->length());
  EXPECT_NEAR(follower->distance(), expected, 1e-3f);
  // Measured on the object itself: arc length covered, not a fraction of the parameter.
  EXPECT_NEAR(travelled, expected, expected * 0.01f);
  expect_near(rider->position(), path->point_at_distance(expected), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FollowSpeed, ::testing::Values(0.5f, 3.0f, 7.5f, 15.0f, 40.0f));

TEST_F(Follow, FacesAlongThePathByDefaultAndCanLeaveTheRotationAlone) {
  build({{0, 0, 0}, {10, 0, 0}}, 2.0f);
  world.step(5);
  expect_near(rider->forward(), {1, 0, 0}, 1e-4f);
  // Orientation goes off before the angles are set, or the next frame would turn the rider back
  // along the path.
  follower->set_orient(false);
  rider->set_angles({0, 30, 0});
  world.step(5);
  EXPECT_NEAR(rider->angles().y, 30.0f, 1e-3f);
}

TEST_F(Follow, EndTriggerFiresOnceReachingTheEndOfAnOpenPath) {
  build({{0, 0, 0}, {10, 0, 0}}, 6.0f);
  int ends = 0;
  int halves = 0;
  follower->add_trigger(1.0f, [&] { ++ends; });
  follower->add_trigger(0.5f, [&] { ++halves; });
  // The rest lasts about 2.3 s, some 140 frames in which a trigger at the end could wrongly fire
  // again.
  world.advance(4.0);  // reaches the end after 1.67 s, then rests there
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(halves, 1);
  EXPECT_NEAR(follower->fraction(), 1.0f, 1e-6f);
}

TEST_F(Follow, TriggersNeverFireMovingBackward) {
  build({{0, 0, 0}, {10, 0, 0}}, 6.0f);
  int fired = 0;
  follower->add_trigger(1.0f, [&] { ++fired; });
  follower->add_trigger(0.5f, [&] { ++fired; });
  follower->add_trigger(0.0f, [&] { ++fired; });
  struct Case {
    FollowDirection direction;
    float speed;
  };
  // Motion runs backward either through the direction or through a negative speed, and both must
  // keep the triggers silent.
  for (const Case c : {Case{FollowDirection::Backward, 6.0f}, Case{FollowDirection::Forward, -6.0f}}) {
    // This jump from 0 to 1 lands past all three trigger points, so the final count of 0 also
    // shows that setting the fraction fires nothing.
    follower->set_fraction(1.0f);
    follower->set_direction(c.direction);
    follower->set_follow_speed(c.speed);
    // Three seconds at 6 units a second is 18, more than the 10 there are, so each case crosses
    // the whole path and stops at the start.
    world.advance(3.0);
    EXPECT_NEAR(follower->distance(), 0.0f, 1e-6f);
  }
  EXPECT_EQ(fired, 0);
}

TEST_F(Follow, TriggersPassedInOneFrameFireInPathOrder) {
  build({{0, 0, 0}, {10, 0, 0}}, 600.0f);  // the whole path in one frame
  std::vector<int> order;
  // Captured by reference, because the trigger it names is added only after the callback that
  // removes it. The callback reads it when it fires, and by then it is set.
  SplineFollower::TriggerId last = 0;
  follower->add_trigger(0.6f, [&] { order.push_back(6); });
  follower->add_trigger(0.2f, [&] {
    order.push_back(2);
    follower->remove_trigger(last);  // removing a later trigger from a callback keeps it from firing
  });
  last = follower->add_trigger(0.9f, [&] { order.push_back(9); });
  follower->add_trigger(0.4f, [&] { order.push_back(4); });
  world.step();
  EXPECT_EQ(order, (std::vector<int>{2, 4, 6}));
  // Firing doesn't use a trigger up: four were added and only the removed one is gone.
  EXPECT_EQ(follower->trigger_count(), 3u);
}

TEST_F(Follow, ATriggerAddedByACallbackFiresWhenItsPointIsPassedLater) {
  build({{0, 0, 0}, {10, 0, 0}}, 6.0f);
  std::vector<int> order;
  // The callback adds to the trigger set while the follower is working through it, and adds 0.8
  // before 0.5. They must still fire in path order and ahead of the 0.9 that was there already.
  follower->add_trigger(0.2f, [&] {
    order.push_back(2);
    follower->add_trigger(0.8f, [&] { order.push_back(8); });
    follower->add_trigger(0.5f, [&] { order.push_back(5); });
  });
  follower->add_trigger(0.9f, [&] { order.push_back(9); });
  world.advance(3.0);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 8, 9}));
}

TEST_F(Follow, OnALoopATriggerFiresAtEachPass) {
  build({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, 0.0f, true);
  // The speed depends on the path's length, which is known only once build() has made the path.
  follower->set_follow_speed(path->length() / 2.0f);  // half a lap per second
  int starts = 0, halves = 0;
  follower->add_trigger(0.0f, [&] { ++starts; });
  follower->add_trigger(0.5f, [&] { ++halves; });
  // At 2.525 laps the half point is passed at 0.5, 1.5 and 2.5 laps, and the start at 1 and 2.
  // Setting off from 0 is no pass. The extra 0.05 s keeps the third half pass clear of rounding.
  world.advance(5.05);  // 2.5 laps and a little
  EXPECT_EQ(halves, 3);
  EXPECT_EQ(starts, 2);
}

TEST_F(Follow, SnapMovesToTheNearestPointAndFollowsOnFromThere) {
  build({{0, 0, 0}, {10, 0, 0}}, 0.0f);
  world.step();
  rider->set_position({4, 2, 0});
  // Snapping writes the position at once; no frame runs before the checks.
  follower->snap_to_nearest();
  EXPECT_NEAR(follower->distance(), 4.0f, 1e-4f);
  expect_near(rider->position(), {4, 0, 0}, 1e-4f);
  follower->set_follow_speed(3.0f);
  world.step(60);
  EXPECT_NEAR(follower->distance(), 7.0f, 1e-3f);
}

TEST_F(Follow, RemovingTheFollowerLeavesTheObjectWhereItIs) {
  build({{0, 0, 0}, {10, 0, 0}}, 3.0f);
  world.step(30);
  destroy(*follower);
  world.step();  // this frame's on_frame still runs; the follower is gone at its end
  EXPECT_EQ(rider->get_component<SplineFollower>(), nullptr);
  const vec3 left_at = rider->position();
  // 31 frames of 3 / 60 = 0.05 units each: 30 before the destroy and the one during which it takes
  // effect.
  EXPECT_NEAR(left_at.x, 1.55f, 1e-3f);
  world.step(30);
  EXPECT_EQ(rider->position(), left_at);
}

TEST_F(Follow, EndTriggerMayRemoveTheFollowerAndAFollowerAddedLaterPicksUp) {
  build({{0, 0, 0}, {10, 0, 0}}, 20.0f);
  int ends = 0;
  follower->add_trigger(1.0f, [&] {
    ++ends;
    // The follower is destroyed from inside its own trigger, halfway through its update. It must
    // still put the rider at the end of the path and must not fire again.
    destroy(*follower);
  });
  world.advance(1.0);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rider->get_component<SplineFollower>(), nullptr);
  expect_near(rider->position(), {10, 0, 0}, 1e-4f);
  // Added during play, as a rider rejoining a slide: set the path, snap, follow.
  rider->set_position({2, 1, 0});
  auto& again = rider->add_component<SplineFollower>(5.0f);
  again.set_path(path);
  // Snapping needs the path, so it comes after set_path. The rider at x = 2 starts from distance 2
  // and has covered 5 more after a second.
  again.snap_to_nearest();
  world.step(60);
  EXPECT_NEAR(again.distance(), 7.0f, 1e-3f);
}

TEST_F(Follow, DisabledOrPathlessFollowerDoesNotMoveItsObject) {
  build({{0, 0, 0}, {10, 0, 0}}, 5.0f);
  // This spot is off the path, so a single write by the follower would show.
  rider->set_position({3, 3, 3});
  follower->set_enabled(false);
  world.step(10);
  EXPECT_EQ(rider->position(), vec3(3, 3, 3));
  LogCapture log;
  follower->set_enabled(true);
  // The path is cleared before the next step, so no frame runs with the follower both enabled and
  // on a path.
  follower->set_path(nullptr);
  world.step(10);
  EXPECT_EQ(rider->position(), vec3(3, 3, 3));
  EXPECT_EQ(log.count_containing("has no path"), 1u);  // once, not every frame
}

}  // namespace
}  // namespace pb
