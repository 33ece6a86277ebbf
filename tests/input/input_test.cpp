// Input latching: touch phases across frames, the primary press, keys, text, bad feeds.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// What a behaviour saw of the input in its on_frame, one entry per frame.
struct FrameView {
  std::size_t touches = 0;
  // Phase and delta describe the first touch in the list. With no touch they keep these defaults,
  // so Began means something only when `touches` is above zero.
  TouchPhase phase = TouchPhase::Began;
  vec2 delta{0.0f};
  bool held = false, began = false, released = false;
  bool key_held = false, key_pressed = false, key_released = false;
  std::string text;
};
// Shared by the probe, which the scene creates, and the fixture, which reads the newest entry;
// SetUp empties it for each test.
std::vector<FrameView> g_views;

class InputProbe : public Behaviour {
 public:
  void on_frame() override {
    const Input& in = input(engine());
    FrameView v;
    v.touches = in.touch_count();
    if (v.touches > 0) {
      v.phase = in.touches()[0].phase;
      v.delta = in.touches()[0].delta;
    }
    v.held = in.press().held;
    v.began = in.press().began;
    v.released = in.press().released;
    v.key_held = in.key_held(Key::Space);
    v.key_pressed = in.key_pressed(Key::Space);
    v.key_released = in.key_released(Key::Space);
    // Typed text lasts for one frame, so the view keeps its own copy.
    v.text = std::string(in.typed_text());
    g_views.push_back(v);
  }
};

class InputWorld : public ::testing::Test {
 protected:
  // The first clear drops what an earlier test left behind; the second drops anything recorded
  // while the scene was loading, so the tests start from an empty list.
  void SetUp() override {
    g_views.clear();
    world.load("S", [](Engine& e) { e.create_object("probe").add_component<InputProbe>(); });
    g_views.clear();
  }
  // Runs one frame and returns the view recorded in it. The reference points into g_views, which
  // may move its storage when the next frame is added, so copy the result if it must outlast
  // another call.
  const FrameView& frame() {
    world.step();
    return g_views.back();
  }
  test::TestWorld world;
  // Declared after `world` because its initialiser uses it. The system therefore exists before
  // SetUp loads the scene with the probe that reads it.
  Input& in = world->add_system<Input>();
};

TEST_F(InputWorld, TouchGoesThroughBeganMovedStationaryEndedWithMovementSinceLastFrame) {
  in.touch_down(0, {100.0f, 100.0f});
  {
    const FrameView& v = frame();
    EXPECT_EQ(v.touches, 1u);
    EXPECT_EQ(v.phase, TouchPhase::Began);
    EXPECT_EQ(v.delta, vec2(0.0f));
  }
  in.touch_move(0, {110.0f, 100.0f});
  in.touch_move(0, {130.0f, 90.0f});  // two moves in one frame add up
  {
    const FrameView& v = frame();
    EXPECT_EQ(v.phase, TouchPhase::Moved);
    // Measured from the last frame's position, (100, 100) to (130, 90), and not from the last move
    // alone, which would give (20, -10).
    EXPECT_EQ(v.delta, vec2(30.0f, -10.0f));
  }
  {
    const FrameView& v = frame();
    EXPECT_EQ(v.phase, TouchPhase::Stationary);
    EXPECT_EQ(v.delta, vec2(0.0f));
  }
  in.touch_up(0, {135.0f, 90.0f});
  {
    const FrameView& v = frame();
    EXPECT_EQ(v.touches, 1u);  // still listed in the frame it ends
    EXPECT_EQ(v.phase, TouchPhase::Ended);
    // The up event carries a position of its own, and its distance from the last move counts: 135
    // - 130 = 5.
    EXPECT_EQ(v.delta, vec2(5.0f, 0.0f));
  }
  EXPECT_EQ(frame().touches, 0u);
}

TEST_F(InputWorld, PrimaryPressBeginsAndReleasesForExactlyOneFrameEach) {
  in.touch_down(0, {10.0f, 10.0f});
  std::vector<FrameView> seen;
  for (int i = 0; i < 3; ++i) seen.push_back(frame());
  in.touch_up(0, {10.0f, 10.0f});
  for (int i = 0; i < 3; ++i) seen.push_back(frame());
  // Indices 0 to 2 are the frames with the finger down, 3 to 5 those after it lifts. At index 3
  // `released` is true while `held` is already false, so the two do not overlap.
  const bool held[] = {true, true, true, false, false, false};
  const bool began[] = {true, false, false, false, false, false};
  const bool released[] = {false, false, false, true, false, false};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].held, held[i]);
    EXPECT_EQ(seen[i].began, began[i]);
    EXPECT_EQ(seen[i].released, released[i]);
  }
}

// An up that arrives in the same frame as its down is kept for the next frame, and whatever was
// fed after it waits too. Frame a gets the down, frame b the up and the key press, and frame c has
// no new transitions.
TEST_F(InputWorld, ATapBetweenTwoFramesIsSeenBeginningThenEndingSoItIsNotLost) {
  in.touch_down(0, {50.0f, 60.0f});
  in.touch_up(0, {50.0f, 60.0f});
  in.key_down(Key::Space);
  // Kept as copies, not references, because the later frame() calls add to g_views.
  const FrameView a = frame();
  const FrameView b = frame();
  const FrameView c = frame();
  EXPECT_TRUE(a.began && a.held && !a.released);
  EXPECT_EQ(a.phase, TouchPhase::Began);
  // The key queued behind the tap keeps its place in the order.
  EXPECT_FALSE(a.key_pressed);
  EXPECT_TRUE(b.released && !b.held && !b.began);
  EXPECT_EQ(b.phase, TouchPhase::Ended);
  EXPECT_TRUE(b.key_pressed);
  EXPECT_EQ(c.touches, 0u);
  EXPECT_FALSE(c.released || c.key_pressed);
  EXPECT_TRUE(c.key_held);
}

TEST_F(InputWorld, ASecondFingerDoesNotBecomeOrReleaseThePress) {
  // The ids are 5 and 6 so that a press tracked by list position instead of by touch id would
  // fail.
  in.touch_down(5, {10.0f, 10.0f});
  frame();
  in.touch_down(6, {300.0f, 300.0f});
  const FrameView second = frame();
  EXPECT_FALSE(second.began);
  EXPECT_EQ(second.touches, 2u);
  EXPECT_EQ(in.press().touch_id, 5);
  // The second finger lifts in the same frame as the first one moves; the press has to follow
  // touch 5 and ignore the up of touch 6.
  in.touch_up(6, {300.0f, 300.0f});
  in.touch_move(5, {20.0f, 15.0f});
  const FrameView third = frame();
  EXPECT_TRUE(third.held);
  EXPECT_FALSE(third.released);
  EXPECT_EQ(in.press().position, vec2(20.0f, 15.0f));
  ASSERT_NE(in.touch(5), nullptr);
  EXPECT_EQ(in.touches()[0].id, 5);  // the first touch is the one that began first
}

TEST_F(InputWorld, KeyIsPressedAndReleasedInOneFrameOnlyAndRepeatsAreIgnored) {
  in.key_down(Key::Space);
  const FrameView a = frame();
  // The key is still held, so this feed must not make a second key_pressed.
  in.key_down(Key::Space);  // auto-repeat from the host
  const FrameView b = frame();
  in.key_up(Key::Space);
  const FrameView c = frame();
  const FrameView d = frame();
  EXPECT_TRUE(a.key_pressed && a.key_held && !a.key_released);
  EXPECT_TRUE(!b.key_pressed && b.key_held);
  EXPECT_TRUE(c.key_released && !c.key_held && !c.key_pressed);
  EXPECT_TRUE(!d.key_released && !d.key_held && !d.key_pressed);
}

TEST_F(InputWorld, KeysByNameIncludeBackAsEscape) {
  in.key_down(Key::Escape);
  in.key_down(Key::Up);
  frame();
  // "back" and "Escape" are two names for one key, so a single key_down answers to both.
  EXPECT_TRUE(in.key_pressed("back"));
  EXPECT_TRUE(in.key_pressed("Escape"));
  EXPECT_TRUE(in.key_held("up"));
  EXPECT_FALSE(in.key_held("down"));
  LogCapture log;
  // A name that matches no key reads as not held and logs an error that quotes it.
  EXPECT_FALSE(in.key_held("jump"));
  EXPECT_TRUE(log.contains("no key named \"jump\""));
  for (Key k :
       {Key::Escape, Key::Up, Key::Down, Key::Left, Key::Right, Key::A, Key::Space, Key::Return, Key::Backspace}) {
    // The name key_name() gives has to lead back to the same key, also for Escape, which has more
    // than one name.
    EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
  }
}

// Separate feeds within a frame are joined in order, and the next frame starts with no text.
TEST_F(InputWorld, TextTypedSinceTheLastFrameIsSeenForOneFrame) {
  in.text("he");
  in.text("llo");
  EXPECT_EQ(frame().text, "hello");
  EXPECT_EQ(frame().text, "");
}

TEST_F(InputWorld, BadFeedsLogAndChangeNothing) {
  LogCapture log;
  // Four unusable feeds, one error each: a move and an up for a touch that is not down, a position
  // holding NaN, and a screen width of zero. The rejected down starts no touch, and the screen
  // size stays as it was.
  in.touch_move(9, {1.0f, 1.0f});
  in.touch_up(9, {1.0f, 1.0f});
  in.touch_down(1, {NAN, 3.0f});
  in.set_screen_size(0, 100);
  const FrameView v = frame();
  EXPECT_EQ(v.touches, 0u);
  EXPECT_FALSE(v.began);
  EXPECT_EQ(in.screen_size(), vec2(1080.0f, 1920.0f));
  EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

TEST_F(InputWorld, ReleaseAllCancelsTouchesAndReleasesKeys) {
  in.touch_down(0, {1.0f, 1.0f});
  in.key_down(Key::Left);
  frame();
  // The release shows up in the next frame: the touch is listed once more as Canceled, the press
  // reads as released and the key as released. One frame later the touch is gone.
  in.release_all();
  const FrameView v = frame();
  ASSERT_EQ(v.touches, 1u);
  EXPECT_EQ(v.phase, TouchPhase::Canceled);
  EXPECT_TRUE(v.released);
  EXPECT_TRUE(in.key_released(Key::Left));
  EXPECT_EQ(frame().touches, 0u);
}

// After the system takes a finger away, that finger's own late move and up are expected (a phone
// or a window sends them once the finger lifts); only a second stray up is the host's fault.
TEST_F(InputWorld, ACanceledFingersLateMoveAndUpAreDroppedQuietly) {
  in.touch_down(0, {1.0f, 1.0f});
  in.touch_down(1, {5.0f, 5.0f});
  frame();
  in.release_all();
  // Lets the cancel go through and the touches leave the list, so the events below really do
  // arrive late.
  frame();
  LogCapture log;
  in.touch_move(0, {2.0f, 2.0f});
  in.touch_up(0, {2.0f, 2.0f});
  in.touch_up(1, {5.0f, 5.0f});
  EXPECT_EQ(frame().touches, 0u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  // The first late up used up the allowance for touch 0, so this one is reported as an error.
  in.touch_up(0, {2.0f, 2.0f});
  frame();
  EXPECT_EQ(log.count_containing("touch 0 came up but is not down"), 1u) << "the late up is forgiven once";
  // A new press of the same finger is an ordinary touch again.
  in.touch_down(1, {3.0f, 3.0f});
  EXPECT_TRUE(frame().began);
  in.touch_up(1, {3.0f, 3.0f});
  frame();
  in.touch_up(1, {3.0f, 3.0f});
  frame();
  // Of the three ups for touch 1, the first was the late one after the cancel and the second ended
  // a real press; the third alone is logged.
  EXPECT_EQ(log.count_containing("touch 1 came up but is not down"), 1u);
}

TEST_F(InputWorld, TouchEventsListOnlyThisFramesTransitions) {
  in.touch_down(0, {0.0f, 0.0f});
  frame();
  for (int i = 1; i <= 5; ++i) {
    in.touch_move(0, {static_cast<float>(i), 0.0f});
    frame();
  }
  // Each frame starts afresh: after five moves of 1 px the delta is 1 and not 5, and the event
  // list holds the last Move without the Began or the earlier moves.
  EXPECT_EQ(in.touches()[0].delta, vec2(1.0f, 0.0f));
  EXPECT_EQ(in.touch_events().size(), 1u);
  EXPECT_EQ(in.touch_events()[0].kind, TouchEvent::Kind::Move);
}

// Uses a bare world, since the InputWorld fixture would add the Input system. input() still
// returns something that can be read, with nothing held and no touches, and the missing system is
// reported as an error.
TEST(InputFree, WithoutAnInputSystemEverythingReadsAsUp) {
  test::TestWorld world;
  const test::ExpectedErrors missing("the engine has no Input system");
  EXPECT_FALSE(input(world.engine()).press().held);
  EXPECT_EQ(input(world.engine()).touch_count(), 0u);
}

}  // namespace
}  // namespace pb
