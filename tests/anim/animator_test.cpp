// Animator: triggers and conditions move between states, normalised time, clip events, posing.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Checks an animator by building a small graph in code, attaching it to an object and reading back
// its state, its clock and the pose it writes. The graph is complete before it goes into a scene;
// after that a test sets parameters, lets time pass, or both. Time passes through the world at 60
// frames a second, or by a direct update call where one long step matters. Clips made here start
// without tracks or events, so a test adds just what it measures.
std::shared_ptr<AnimationClip> clip(std::string name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // An object with an animator on the given controller, in a loaded scene.
  Animator& make(std::shared_ptr<AnimatorGraph> controller) {
    // The callback fills the scene while it loads and hands the component out through the
    // fixture's pointer. The Ball child gives position tracks a path to resolve.
    world.load("anim", [&](Engine& e) {
      Object& o = e.create_object("Model");
      e.create_object("Ball", &o);
      animator = &o.add_component<Animator>(std::move(controller));
    });
    return *animator;
  }
  test::TestWorld world;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerMovesToItsStateAndIsConsumed) {
  auto c = std::make_shared<AnimatorGraph>();
  c->add_trigger("FadeIn").add_trigger("FadeOut");
  const int idle = c->add_state("Idle");
  const int cover = c->add_state("Cover", clip("cover", 0.5f, false));
  const int uncover = c->add_state("Uncover", clip("uncover", 0.5f, false));
  c->add_transition(idle, cover, {{"FadeIn"}});
  // A source of -1 stands for whichever state is current, which is why FadeOut works from Cover
  // without a transition of its own there.
  c->add_transition(-1, uncover, {{"FadeOut"}});
  // No condition, just an exit time: Uncover is left once its clip has played through, after 0.5
  // s.
  c->add_transition(uncover, idle, {}, 1.0f);
  Animator& a = make(c);

  // Three frames without a trigger show that Idle is not left by itself.
  world.step(3);
  EXPECT_EQ(a.current_state_name(), "Idle");
  a.set_trigger("FadeIn");
  world.step();
  EXPECT_EQ(a.current_state_name(), "Cover");
  // Consumed: leaving Cover by another route and coming back would need a fresh trigger.
  a.set_trigger(Animator::string_to_hash("FadeOut"));
  world.step();
  EXPECT_EQ(a.current_state_name(), "Uncover");
  world.advance(0.6);  // exit time 1 of a 0.5 s clip
  EXPECT_EQ(a.current_state_name(), "Idle");
  // Idle is where a leftover FadeIn would lead to Cover again, and a leftover FadeOut to Uncover,
  // so staying here proves both were used up.
  world.step(5);
  EXPECT_EQ(a.current_state_name(), "Idle") << "a consumed trigger must not fire the transition again";
}

TEST_F(AnimatorTest, NormalizedTimeReachesOneAfterTheClipLength) {
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("Fade", clip("fade", 0.5f, false));
  Animator& a = make(c);
  EXPECT_FLOAT_EQ(a.normalized_time(), 0.0f);
  world.step(15);  // 0.25 s
  // 15 frames are 0.25 s, and 0.25 / 0.5 gives 0.5: the value counts clip lengths, not seconds.
  EXPECT_NEAR(a.normalized_time(), 0.5f, 1e-3f);
  EXPECT_LT(a.normalized_time(), 1.0f);
  world.step(15);
  // 30 frames should give exactly 1; the small allowance covers rounding in the summed frame
  // times.
  EXPECT_GE(a.normalized_time(), 1.0f - 1e-4f);
  world.step(30);
  // 60 frames are 1 s, so about 2 for this clip, even though it does not loop.
  EXPECT_GT(a.normalized_time(), 1.5f) << "normalised time keeps growing past one";
}

TEST_F(AnimatorTest, NormalizedTimeUsesUnscaledTimeWhenAsked) {
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("Fade", clip("fade", 0.5f, false));
  Animator& a = make(c);
  a.set_unscaled_time(true);
  // At scale 0 the scaled clock stands still, so the 0.5 s can only come from unscaled time.
  world->time().set_time_scale(0.0f);
  world.step(30);
  EXPECT_GE(a.normalized_time(), 1.0f - 1e-4f);
}

TEST_F(AnimatorTest, EventFiresOncePerLoop) {
  auto bounce = clip("bounce", 0.5f, true);
  bounce->event(0.25f, "OnHit");
  // An event at time zero falls on the loop's start, the edge that is easily missed on the first
  // pass or counted twice on a wrap.
  bounce->event(0.0f, "Top");
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("Bounce", bounce);
  Animator& a = make(c);
  int hits = 0, tops = 0;
  // Subscribing before the first frame matters, since Top is already due at time zero.
  a.clip_event.subscribe([&](const std::string& name) {
    if (name == "OnHit") ++hits;
    if (name == "Top") ++tops;
  });
  world.advance(1.9);  // into the fourth loop, past its hit
  // In 1.9 s OnHit is due at 0.25, 0.75, 1.25 and 1.75, and Top at 0, 0.5, 1.0 and 1.5.
  EXPECT_EQ(hits, 4);
  EXPECT_EQ(tops, 4);
  // One long update still counts every loop it crosses.
  a.update(1.0f);
  // The update runs from 1.9 to 2.9 s and passes OnHit at 2.25 and 2.75, so 4 becomes 6.
  EXPECT_EQ(hits, 6);
}

TEST_F(AnimatorTest, EventOfAClipThatDoesNotLoopFiresOncePerEntry) {
  auto once = clip("once", 0.2f, false);
  once->event(0.1f, "Done");
  auto c = std::make_shared<AnimatorGraph>();
  c->add_trigger("Go");
  const int idle = c->add_state("Idle");
  const int play = c->add_state("Play", once);
  c->add_transition(idle, play, {{"Go"}});
  // The way back to Idle lets the second trigger enter Play afresh, with its event due again.
  c->add_transition(play, idle, {}, 1.0f);
  Animator& a = make(c);
  int done = 0;
  a.clip_event.subscribe([&](const std::string&) { ++done; });
  a.set_trigger("Go");
  // Done is due at 0.1 s and Play ends at 0.2 s; the rest of the second is spent in Idle, where
  // nothing may fire.
  world.advance(1.0);
  EXPECT_EQ(done, 1);
  a.set_trigger("Go");
  world.advance(1.0);
  EXPECT_EQ(done, 2);
}

TEST_F(AnimatorTest, HandlerThatDisablesTheAnimatorStopsFurtherEvents) {
  auto c1 = clip("c", 0.1f, true);
  c1->event(0.0f, "A").event(0.05f, "B");
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("S", c1);
  Animator& a = make(c);
  int calls = 0;
  a.clip_event.subscribe([&](const std::string&) {
    ++calls;
    a.set_enabled(false);
  });
  // One update over ten loops of 0.1 s has some twenty events to deliver. The handler disables the
  // animator inside the first, so the delivery must look at the enabled state between events.
  a.update(1.0f);
  EXPECT_EQ(calls, 1);
  // Later frames must not deliver the events that were dropped.
  world.step(10);
  EXPECT_EQ(calls, 1);
}

// One row of the condition table. A bool_value of 0 or 1 tests the bool and leaves int_value
// unused; -1 tests the int.
struct ConditionCase {
  const char* what;
  ConditionMode mode;
  int threshold;
  int bool_value;  // -1: set the int instead
  int int_value;
  bool moves;
};

// Joins the animator fixture with the table, so each row runs in a new world.
class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TransitionFollowsTheCondition) {
  const ConditionCase& k = GetParam();
  auto c = std::make_shared<AnimatorGraph>();
  // Both parameters exist in each case; the row decides which one the condition reads.
  c->add_bool("Down").add_int("CurrentStat", 0);
  const int from = c->add_state("From");
  const int to = c->add_state("To");
  const char* param = k.bool_value >= 0 ? "Down" : "CurrentStat";
  c->add_transition(from, to, {{param, k.mode, k.threshold}});
  Animator& a = make(c);
  if (k.bool_value >= 0)
    a.set_bool("Down", k.bool_value != 0);
  else
    a.set_integer("CurrentStat", k.int_value);
  // One frame is enough, as the transition has no exit time to wait for.
  world.step();
  EXPECT_EQ(a.is_in_state("To"), k.moves) << k.what;
}

// Each mode has a row that moves and one that stays. Greater and Less use 2 against 2 for the row
// that stays, which pins them as strict.
INSTANTIATE_TEST_SUITE_P(Table, AnimatorConditionTest,
                         ::testing::Values(ConditionCase{"bool true, If", ConditionMode::If, 0, 1, 0, true},
                                           ConditionCase{"bool false, If", ConditionMode::If, 0, 0, 0, false},
                                           ConditionCase{"bool false, IfNot", ConditionMode::IfNot, 0, 0, 0, true},
                                           ConditionCase{"bool true, IfNot", ConditionMode::IfNot, 0, 1, 0, false},
                                           ConditionCase{"int 8 == 8", ConditionMode::Equals, 8, -1, 8, true},
                                           ConditionCase{"int 9 == 8", ConditionMode::Equals, 8, -1, 9, false},
                                           ConditionCase{"int 9 != 8", ConditionMode::NotEqual, 8, -1, 9, true},
                                           ConditionCase{"int 8 != 8", ConditionMode::NotEqual, 8, -1, 8, false},
                                           ConditionCase{"int 3 > 2", ConditionMode::Greater, 2, -1, 3, true},
                                           ConditionCase{"int 2 > 2", ConditionMode::Greater, 2, -1, 2, false},
                                           ConditionCase{"int 1 < 2", ConditionMode::Less, 2, -1, 1, true},
                                           ConditionCase{"int 2 < 2", ConditionMode::Less, 2, -1, 2, false}));

TEST_F(AnimatorTest, WrongNamesAndTypesAreLoggedAndNeutral) {
  auto c = std::make_shared<AnimatorGraph>();
  c->add_bool("Down").add_int("CurrentStat");
  c->add_state("S");
  Animator& a = make(c);
  // The capture starts after the scene is loaded, so the count below holds just the calls that
  // follow.
  LogCapture log;
  a.set_bool("Missing", true);
  a.set_integer("Down", 3);  // a bool set as an int
  EXPECT_FALSE(a.get_bool("Missing"));
  EXPECT_EQ(a.get_integer("Down"), 0);
  // The mistyped set must leave the bool as it was. This read has the right name and type, so it
  // logs nothing.
  EXPECT_FALSE(a.get_bool("Down"));
  EXPECT_EQ(a.normalized_time(1), 0.0f);
  // Five errors: setting and getting Missing, setting and getting Down as an int, and
  // normalized_time(1).
  EXPECT_EQ(log.count(LogLevel::Error), 5u);
  EXPECT_TRUE(log.contains("no parameter \"Missing\""));
}

TEST_F(AnimatorTest, ClipMovesTheChildByPathWithLinearKeys) {
  auto bounce = clip("bounce", 1.0f, true);
  auto& t = bounce->track("Ball");
  // The y value rises from 0 to 2 in the first half second, so at 0.25 s it is 1. Scale goes from
  // 1 to 3 in one second, giving 1.5 at the same time.
  t.position = {{0.0f, vec3(0, 0, 0)}, {0.5f, vec3(0, 2, 0)}, {1.0f, vec3(0, 0, 0)}};
  t.scale = {{0.0f, vec3(1)}, {1.0f, vec3(3)}};
  // A track without a path drives the animator's own object; a quarter of 90 degrees is 22.5.
  bounce->track().rotation = {{0.0f, quat(1, 0, 0, 0)}, {1.0f, glm::angleAxis(glm::radians(90.0f), vec3(0, 1, 0))}};
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("Bounce", bounce);
  Animator& a = make(c);
  a.update(0.25f);
  Object* ball = a.object().find_child("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->local_position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(ball->local_scale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(a.object().local_angles().y, 22.5f, 1e-2f);
  a.update(1.0f);  // 1.25 s on a looping 1 s clip: the same pose again
  EXPECT_NEAR(ball->local_position().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, MissingChildPathIsLoggedOnceAndOtherTracksStillPlay) {
  auto cl = clip("c", 1.0f, false);
  // The broken track stands beside a good one, to show that a failed lookup skips that track
  // alone.
  cl->track("Nope").position = {{0.0f, vec3(0)}, {1.0f, vec3(5)}};
  cl->track("Ball").position = {{0.0f, vec3(0)}, {1.0f, vec3(4)}};
  auto c = std::make_shared<AnimatorGraph>();
  c->add_state("S", cl);
  // Capturing before the load catches the message whenever the path is first resolved.
  LogCapture log;
  Animator& a = make(c);
  // 120 frames are 2 s, twice the clip. A message per frame would show up as many lines, and a
  // clip that ran on past its last key would carry Ball beyond 4.
  world.step(120);
  EXPECT_EQ(log.count_containing("no child \"Nope\""), 1u);
  EXPECT_NEAR(a.object().find_child("Ball")->local_position().x, 4.0f, 1e-4f) << "clamped at the end";
}

TEST_F(AnimatorTest, SharedControllerKeepsParametersPerAnimator) {
  auto c = std::make_shared<AnimatorGraph>();
  c->add_int("CurrentStat");
  c->add_state("S");
  Animator* first = nullptr;
  Animator* second = nullptr;
  world.load("two", [&](Engine& e) {
    // Both animators hold the same graph object, so a value stored in the graph would reach the
    // second one too.
    first = &e.create_object("A").add_component<Animator>(c);
    second = &e.create_object("B").add_component<Animator>(c);
    second->set_avatar_name("Chr_v003Avatar");
  });
  first->set_integer("CurrentStat", 8);
  EXPECT_EQ(second->get_integer("CurrentStat"), 0);
  EXPECT_EQ(second->avatar_name(), "Chr_v003Avatar");
  EXPECT_EQ(world->system<AnimationSystem>()->animator_count(), 2u);
}

// Two held poses of the child and a graph that fades between them on an int parameter.
std::shared_ptr<AnimatorGraph> two_poses(float fade) {
  auto graph = std::make_shared<AnimatorGraph>();
  graph->add_int("Pose");
  for (int i = 0; i < 2; ++i) {
    auto c = clip(i == 0 ? "left" : "right", 1.0f, true);
    // Two equal keys hold x at 0 for left and 1 for right wherever the clip's clock stands, so a
    // value in between can only come from a fade.
    c->track("Ball").position = {{0.0f, vec3(static_cast<float>(i), 0, 0)}, {1.0f, vec3(static_cast<float>(i), 0, 0)}};
    c->track("Ball").rotation = {{0.0f, quat_from_euler(vec3(0, 90.0f * static_cast<float>(i), 0))}};
    graph->add_state(c->name, c);
  }
  // Either state can be entered from the other. With no exit time, the value of Pose alone decides
  // when.
  for (int i = 0; i < 2; ++i) graph->add_transition(-1, i, {{"Pose", ConditionMode::Equals, i}}, std::nullopt, fade);
  return graph;
}

TEST_F(AnimatorTest, FadingTransitionBlendsFromThePoseItLeft) {
  Animator& a = make(two_poses(0.2f));
  Object& ball = *a.object().find_child("Ball");
  // Settles in left, where Pose 0 already matches, before the fade is measured.
  world.step(2);
  ASSERT_NEAR(ball.local_position().x, 0.0f, 1e-5f);
  a.set_integer("Pose", 1);
  world.step();
  // 0.2 s is 12 frames, so the first one moves x by 1/12, about 0.083.
  EXPECT_NEAR(ball.local_position().x, 1.0f / 12.0f, 1e-3f) << "one frame of a 0.2 s fade";
  EXPECT_TRUE(a.in_transition());
  world.step(5);
  // Six of the twelve frames have passed, which puts x at 0.5 and the turn at half of 90 degrees.
  EXPECT_NEAR(ball.local_position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(euler_from_quat(ball.local_rotation()).y, 45.0f, 0.5f) << "rotations blend along the short way";
  // Turned back halfway: the new fade starts where the pose is, not at either clip's pose.
  a.set_integer("Pose", 0);
  world.step();
  // The new fade starts at 0.5 and covers 1/12 of the way to 0, giving about 0.458. Starting from
  // the right clip's pose would give about 0.917.
  EXPECT_NEAR(ball.local_position().x, 0.5f - 0.5f / 12.0f, 1e-3f);
  world.advance(0.3);
  EXPECT_NEAR(ball.local_position().x, 0.0f, 1e-5f);
  // Pose still equals 0 here, so a condition matching the current state must not start another
  // fade.
  EXPECT_FALSE(a.in_transition());
}

TEST_F(AnimatorTest, TransitionWithoutFadeSwitchesAtOnce) {
  Animator& a = make(two_poses(0.0f));
  world.step(2);
  a.set_integer("Pose", 1);
  world.step();
  // With a fade of 0 the first frame shows the new pose in full, with no blended frame between.
  EXPECT_NEAR(a.object().find_child("Ball")->local_position().x, 1.0f, 1e-5f);
  EXPECT_FALSE(a.in_transition());
}

}  // namespace
}  // namespace pb
