// The ball's judgement of the segment it strikes: paint and gem on a free one, hearts and failure
// on a painted one, the time scale back to 1 either way, and one judgement per ball.
#include <gtest/gtest.h>

#include "engine/core/log.h"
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
  EXPECT_EQ(round->Hearts[static_cast<std::size_t>(c.hearts_after)]->own_active(), false)
      << "the lost heart's icon goes";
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
