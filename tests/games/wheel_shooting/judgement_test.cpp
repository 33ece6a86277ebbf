// The ball's judgement of the segment it strikes: paint and gem on a free one, hearts and failure
// on a painted one, the time scale back to 1 either way, and one judgement per ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

class Judgement : public WheelGame {};

TEST_F(Judgement, FreeSegmentWithAGemPaysOneGemAndIsPaintedATenthOfASecondLater) {
  start({{"Gems", 7}});
  const int gem_segment = gem_segments(0)[0];
  Object& s = segment(0, gem_segment);
  ASSERT_EQ(s.child_count(), 1u);
  strike(s);
  EXPECT_EQ(pref("Gems"), 8);
  EXPECT_FALSE(s.child(0)->own_active()) << "the gem is taken";
  EXPECT_TRUE(s.has_tag(kPaintedTag)) << "painted at once, for the next ball";
  EXPECT_EQ(s.name(), "color");
  EXPECT_FALSE(renderer_on(s)) << "the paint lands 0.1 s later";

  world.advance(0.12);
  EXPECT_TRUE(renderer_on(s));
  EXPECT_EQ(drawn(s), BallScript::oneColor);
  EXPECT_EQ(pref("Gems"), 8) << "the gem pays once";
  EXPECT_EQ(world->find("ball"), nullptr) << "the ball is gone";
}

// Counters stop at the int's limit: a gem or a boost at the top neither wraps below zero nor aborts.
TEST_F(Judgement, CountersAtTheirLimitStayThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  start({{"Gems", kMax}, {"SlowTries", kMax - 2}, {"AdCall", kMax}});
  round->AddOneGem();
  round->updateBoostButtonClicked();
  round->Faill();
  EXPECT_EQ(pref("Gems"), kMax);
  EXPECT_EQ(pref("SlowTries"), kMax);
  EXPECT_EQ(pref("AdCall"), kMax);
}

// The paint punches the segment's scale while the pooled splash shows on it: the splash must come
// back from its pool as built, so the fiftieth hit's splash is the first one's size.
TEST_F(Judgement, TheSplashKeepsItsSizeOverFiftyHits) {
  start();
  const auto splash_size_on = [&](int hit) {
    if (hit % kSegments == 0) make_like_new(*wheel(0));
    Object& s = segment(0, hit % kSegments);
    strike(s);
    Object* splash = s.parent()->find_child("Splash");
    EXPECT_NE(splash, nullptr) << "hit " << hit;
    const vec3 size = splash != nullptr ? splash->world_scale() : vec3(0.0f);
    world.advance(0.12);
    return size;
  };
  const vec3 first = splash_size_on(0);
  vec3 last{0.0f};
  for (int hit = 1; hit < 50; ++hit) last = splash_size_on(hit);
  EXPECT_NEAR(last.x, first.x, 1e-4f);
  EXPECT_NEAR(last.y, first.y, 1e-4f);
  EXPECT_NEAR(last.z, first.z, 1e-4f);
}

TEST_F(Judgement, PaintOnlyTintsTheStruckSegment) {
  start();
  // Another wheel made from the same template shares the segments' material.
  Object* other = world->instantiate("round0", vec3(40.0f, 0.0f, 0.0f), quat(1.0f, 0.0f, 0.0f, 0.0f));
  Object& s = segment(0, 0);
  strike(s);
  world.advance(0.12);
  for (int i = 1; i < kSegments; ++i) EXPECT_FALSE(renderer_on(segment(0, i))) << i;
  Object& twin = *other->child(0);
  EXPECT_EQ(drawn(twin), twin.get_component<MeshRenderer>()->material()->color()) << "the other wheel keeps its look";
  EXPECT_NE(drawn(twin), BallScript::oneColor);
  EXPECT_EQ(world->find("ball"), nullptr);
}

struct MissCase {
  int hearts_before;
  int hearts_after;
  bool fails;
  bool stays_red;
};

class Miss : public WheelGame, public ::testing::WithParamInterface<MissCase> {};

TEST_P(Miss, APaintedSegmentCostsAHeartAndTheLastOneFails) {
  const MissCase c = GetParam();
  start({{"hearts", c.hearts_before}});
  Object& s = segment(0, 0);
  s.set_tag(kPaintedTag);
  LogCapture log;
  strike(s);
  EXPECT_EQ(pref("hearts"), c.hearts_after);
  EXPECT_EQ(round->game_fail(), c.fails);
  EXPECT_EQ(log.contains("Game Over"), c.fails);
  EXPECT_EQ(drawn(s) == Color::red(), c.stays_red);
  EXPECT_TRUE(renderer_on(s));
  const auto lost = static_cast<std::size_t>(c.hearts_after);
  EXPECT_EQ(round->Hearts[lost]->own_active(), false) << "the lost heart's icon goes";
  // ... and is seen going: its stand-in floats up and fades from the heart's place, then hides.
  Image& leaving = *round->LeavingHearts[lost];
  EXPECT_TRUE(leaving.object().own_active());
  world.advance(0.35);
  EXPECT_GT(leaving.ui_rect()->anchored_position.y, 20.0f);
  EXPECT_LT(leaving.color.a, 0.8f);
  world.advance(0.6);
  EXPECT_FALSE(leaving.object().own_active());
  EXPECT_EQ(leaving.ui_rect()->anchored_position, vec2(0.0f)) << "back in its place for the next heart";
  EXPECT_EQ(leaving.color.a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Hearts, Miss, ::testing::Values(MissCase{2, 1, false, false}, MissCase{1, 0, true, true}),
                         [](const auto& p) { return "From" + std::to_string(p.param.hearts_before); });

TEST_F(Judgement, EveryImpactEndsTheSlowMotion) {
  start({{"hearts", 2}});
  for (bool painted_before : {false, true}) {
    Object& s = segment(0, painted_before ? 3 : 0);
    if (painted_before) s.set_tag(kPaintedTag);
    world->time().set_time_scale(0.5f);
    strike(s);
    EXPECT_EQ(world->time().time_scale(), 1.0f) << (painted_before ? "miss" : "hit");
  }
}

TEST_F(Judgement, ABallTouchingTwoSegmentsInOneStepIsJudgedOnce) {
  start({{"hearts", 2}, {"Gems", 0}});
  const int gem = gem_segments(0)[0];
  Object& first = segment(0, gem);
  Object& second = segment(0, gem + 1);
  second.set_tag(kPaintedTag);
  colorchanger& ball = strike(first);
  Contact again;
  again.other = &second;
  ball.on_collision(again);
  EXPECT_TRUE(ball.judged());
  EXPECT_EQ(pref("hearts"), 2) << "the second contact took no heart";
  EXPECT_EQ(pref("Gems"), 1);
}

// A ball across the seam of a free segment (3) and a painted one (4) is judged on the one its
// centre is over, whichever of the two the contact names; the seam lies at 52.5 degrees.
TEST_F(Judgement, ABallOnASeamIsJudgedOnTheSegmentUnderItsCentre) {
  struct Landing {
    float degrees;
    bool paints;
  };
  for (const Landing l : {Landing{45.0f, true}, Landing{49.7f, true}, Landing{51.5f, true}, Landing{53.5f, false},
                          Landing{55.3f, false}, Landing{59.0f, false}}) {
    for (const int named : {3, 4}) {
      start({{"hearts", 5}});
      Object& free = segment(0, 3);
      Object& painted_one = segment(0, 4);
      painted_one.set_tag(kPaintedTag);
      strike_at_angle(named == 3 ? free : painted_one, l.degrees);
      EXPECT_EQ(free.has_tag(kPaintedTag), l.paints) << l.degrees << " degrees, contact on " << named;
      EXPECT_EQ(pref("hearts"), l.paints ? 5 : 4) << l.degrees << " degrees, contact on " << named;
    }
  }
}

TEST_F(Judgement, TheDiscAndGemsNeverJudge) {
  start({{"Gems", 0}});
  Object& disc = *wheel(0)->child(kDiscChild);
  Object& gem = *segment(0, gem_segments(0)[0]).child(0);
  for (Object* o : {&disc, &gem}) {
    colorchanger& ball = strike(*o);
    EXPECT_FALSE(ball.judged()) << o->name();
  }
  EXPECT_EQ(painted(*wheel(0)), 0);
  EXPECT_EQ(pref("Gems"), 0);
}

// Real shots through the physics world at the turning first wheel: every ball is judged exactly
// once, as a paint or as a lost heart, and none is left flying.
TEST_F(Judgement, RealShotsAtATurningWheelAreEachJudgedOnce) {
  start({{"hearts", 50}});
  menu->StartPlaying();
  const int shots = 2;
  for (int i = 0; i < shots; ++i) {
    round->HitBall();
    world.advance(0.4);
  }
  Object* w = wheel(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(painted(*w) + (50 - pref("hearts")), shots);
  world.advance(0.6);
  EXPECT_EQ(world->find("ball"), nullptr) << "every ball was removed";
}

// What a shot looks like one frame after it leaves the cannon.
struct ShotLook {
  Object* ball = nullptr;
  bool judged = true;
  vec3 velocity{0.0f};
  bool collider_on = false;
  bool kinematic = true;
  bool gravity = true;
  Color colour;
  float z = 0.0f;
};

ShotLook shoot(pb::test::TestWorld& world, BallScript& round) {
  round.HitBall();
  world.step();
  ShotLook look;
  look.ball = world->find("ball");
  if (look.ball == nullptr) return look;
  const auto* c = look.ball->get_component<colorchanger>();
  const auto* body = look.ball->get_component<Rigidbody>();
  look.judged = c->judged();
  look.velocity = body->velocity();
  look.collider_on = look.ball->get_component<Collider>()->enabled();
  look.kinematic = body->is_kinematic();
  look.gravity = body->use_gravity();
  look.colour = look.ball->get_component<MeshRenderer>()->color();
  look.z = look.ball->position().z;
  return look;
}

// Balls come back from the shot pool: a reused one, after a paint (stopped, collider off) and after
// a miss (falling under gravity), leaves the cannon as the first did and is judged once.
TEST_F(Judgement, AReusedBallFliesAndIsJudgedLikeANewOne) {
  start({{"hearts", 50}});
  menu->StartPlaying();
  const ShotLook first = shoot(world, *round);
  ASSERT_NE(first.ball, nullptr);
  EXPECT_FALSE(first.judged);
  EXPECT_GT(first.velocity.z, 1.0f);
  world.advance(0.8);
  ASSERT_TRUE(first.ball->get_component<colorchanger>()->judged());
  ASSERT_EQ(world->find("ball"), nullptr) << "the first ball went back";
  Object& w = *wheel(0);
  const int judged_before = painted(w) + (50 - pref("hearts"));
  ASSERT_EQ(judged_before, 1);

  // The second ball strikes what the first painted, or paints, depending on the turn: both paths.
  for (int shot = 2; shot <= 3; ++shot) {
    const ShotLook again = shoot(world, *round);
    EXPECT_EQ(again.ball, first.ball) << "shot " << shot << " reuses the pooled ball";
    EXPECT_FALSE(again.judged);
    EXPECT_NEAR(again.velocity.z, first.velocity.z, 1e-3f);
    EXPECT_NEAR(again.velocity.y, 0.0f, 1e-3f) << "no fall left over from a miss";
    EXPECT_NEAR(again.z, first.z, 1e-3f) << "from the cannon";
    EXPECT_TRUE(again.collider_on);
    EXPECT_FALSE(again.kinematic);
    EXPECT_FALSE(again.gravity);
    EXPECT_EQ(again.colour, BallScript::oneColor);
    world.advance(0.8);
    EXPECT_EQ(painted(w) + (50 - pref("hearts")), shot) << "judged exactly once";
    EXPECT_EQ(world->find("ball"), nullptr);
  }
  EXPECT_EQ(w.child(0)->child_count() + w.child(1)->child_count(), 0u) << "no splash is left on a segment";
}

// A double tap at a high frame rate puts the second ball right behind the first (within one
// physics step, on top of it): neither may push the other aside, in flight or once the first
// rests on its segment, so both fly straight along the cannon's line and both are judged.
TEST_F(Judgement, ADoubleTapAtAHighFrameRateKeepsBothBallsOnTheirLine) {
  constexpr float kFlightEnd = 25.0f;
  for (const float fps : {120.0f, 240.0f}) {
    start({{"hearts", 50}});
    menu->StartPlaying();
    const float dt = 1.0f / fps;
    world->step(1, dt);
    round->HitBall();
    world->step(1, dt);
    round->HitBall();
    float widest = 0.0f;
    for (int frame = 0; frame < static_cast<int>(0.6f * fps); ++frame) {
      world->step(1, dt);
      for (const Ref<Object>& b : round->ball_pool().pooledObjects) {
        // In flight, short of the wheel's rim (where the segment it strikes may turn it).
        const bool flying = b && b->own_active() && !b->get_component<colorchanger>()->judged();
        if (flying && b->position().z < kFlightEnd) widest = std::max(widest, std::abs(b->position().x));
      }
    }
    EXPECT_LT(widest, 0.01f) << fps << " fps: a ball was pushed off the cannon's line";
    EXPECT_EQ(painted(*wheel(0)) + (50 - pref("hearts")), 2) << fps << " fps: both balls were judged";
  }
}

TEST_F(Judgement, AReusedBallThatStrikesNothingGoesBackAfterThreeSeconds) {
  start({{"hearts", 50}});
  menu->StartPlaying();
  const ShotLook first = shoot(world, *round);
  world.advance(0.8);
  // The first ball's own three seconds end while the second flies; they must not take it.
  round->HitBall();
  Object* b = world->find("ball");
  ASSERT_EQ(b, first.ball);
  b->set_position(vec3(0.0f, 80.0f, 0.0f));
  b->get_component<Rigidbody>()->set_velocity(vec3(0.0f));
  world.advance(2.9);
  EXPECT_TRUE(b->own_active());
  EXPECT_FALSE(b->get_component<colorchanger>()->judged());
  world.advance(0.2);
  EXPECT_FALSE(b->own_active()) << "back in the pool";
}

TEST_F(Judgement, ABallThatStrikesNothingIsRemovedAfterThreeSeconds) {
  start();
  Object& b = world->instantiate(*world->registry().find_template(kBallTemplate), vec3(0.0f, 80.0f, 0.0f),
                                 quat(1.0f, 0.0f, 0.0f, 0.0f));
  const Ref<Object> ref(&b);
  world.advance(2.9);
  EXPECT_TRUE(ref);
  world.advance(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace pb::wheel::test
