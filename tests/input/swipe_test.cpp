// The swipe detector: thresholds, direction choice, several swipes per drag, report after release.
#include "engine/input/swipe.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Collects what the event reports, to compare with the poll list.
struct Recorder {
  // The handler captures `this`, so a recorder must stay where it was built; a copy would not
  // receive the swipes. The tests declare it after the detector and let both go together.
  explicit Recorder(SwipeDetector& d) {
    d.swiped.subscribe([this](const Swipe& s) { seen.push_back(s.direction); });
  }
  std::vector<SwipeDirection> seen;
};

struct DragCase {
  const char* name;
  vec2 move;  // screen pixels, y down: a negative y is a drag up the screen
  std::vector<SwipeDirection> expected;
};

class SwipeDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SwipeDrag, OneMoveFromTheStartReportsTheExpectedSwipe) {
  const DragCase& c = GetParam();
  // Both modes must agree on a single move. While moving, the swipe is reported by touch_moved and
  // the reference goes to its end point, so touch_ended at that same point adds nothing. On
  // release, touch_ended reports it.
  for (bool only_on_release : {false, true}) {
    SCOPED_TRACE(only_on_release ? "report only on release" : "report while moving");
    SwipeDetector d;
    d.set_settings({20.0f, only_on_release});
    Recorder rec(d);
    const vec2 start(500.0f, 800.0f);
    d.touch_began(1, start);
    d.touch_moved(1, start + c.move);
    d.touch_ended(1, start + c.move);
    EXPECT_EQ(rec.seen, c.expected);
    // The poll list has to match the event count. This is an ASSERT because the checks below read
    // entry 0.
    ASSERT_EQ(d.reported().size(), c.expected.size());
    if (!c.expected.empty()) {
      EXPECT_EQ(d.reported()[0].start, start);
      EXPECT_EQ(d.reported()[0].end, start + c.move);
    }
  }
}

// The distance is judged per axis, not along the diagonal: (15, 15) is about 21 px long yet gives
// no swipe. One axis must be strictly above 20, so exactly 20 fails. The longer axis picks the
// direction, and a tie such as 30 by 30 goes to the horizontal.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeDrag,
                         ::testing::Values(DragCase{"Up25Right10IsUp", {10.0f, -25.0f}, {SwipeDirection::Up}},
                                           DragCase{"FifteenUpRight", {15.0f, -15.0f}, {}},
                                           DragCase{"FifteenUpLeft", {-15.0f, -15.0f}, {}},
                                           DragCase{"FifteenDownRight", {15.0f, 15.0f}, {}},
                                           DragCase{"FifteenDownLeft", {-15.0f, 15.0f}, {}},
                                           DragCase{"Up30Right30IsRight", {30.0f, -30.0f}, {SwipeDirection::Right}},
                                           DragCase{"ExactlyTwentyIsNotEnough", {0.0f, 20.0f}, {}},
                                           DragCase{"JustOverTwentyDown", {0.0f, 20.5f}, {SwipeDirection::Down}},
                                           DragCase{"Left40Down10IsLeft", {-40.0f, 10.0f}, {SwipeDirection::Left}},
                                           DragCase{"Down30Left29IsDown", {-29.0f, 30.0f}, {SwipeDirection::Down}}),
                         [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST(Swipe, OneLongDragReportsASwipeEachTimeTheReferenceIsLeftFarEnough) {
  SwipeDetector d;
  Recorder rec(d);
  d.touch_began(3, {100.0f, 1000.0f});
  // 5 px steps upwards: a swipe at 25 px (first step past 20), then again 25 px later.
  for (int i = 1; i <= 10; ++i) d.touch_moved(3, {100.0f, 1000.0f - 5.0f * static_cast<float>(i)});
  // then right along the top: 30 px in one step
  d.touch_moved(3, {130.0f, 950.0f});
  // The reference already sits at (130, 950) after the swipe to the right, so the end adds no
  // fourth one.
  d.touch_ended(3, {130.0f, 950.0f});
  // The reference goes from y = 1000 to 975 and then to 950. At 980 the drag is exactly 20 px
  // long, which is not enough, so the first swipe comes one step later. The last move is 30 px to
  // the right of (100, 950).
  EXPECT_EQ(rec.seen, (std::vector<SwipeDirection>{SwipeDirection::Up, SwipeDirection::Up, SwipeDirection::Right}));
  ASSERT_EQ(d.reported().size(), 3u);
  EXPECT_EQ(d.reported()[1].start, vec2(100.0f, 975.0f));  // the reference moved to the first swipe's end
  EXPECT_EQ(d.reported()[1].end, vec2(100.0f, 950.0f));
}

TEST(Swipe, ReportOnlyOnReleaseWaitsForTheEndAndReportsOnce) {
  SwipeDetector d;
  d.set_settings({20.0f, true});
  Recorder rec(d);
  d.touch_began(0, {0.0f, 0.0f});
  // Reported while moving, this drag would give three swipes, at 30, 60 and 90 px. On release it
  // is measured once from its start, so 100 px gives a single Down.
  for (int i = 1; i <= 10; ++i) d.touch_moved(0, {0.0f, 10.0f * static_cast<float>(i)});
  EXPECT_TRUE(rec.seen.empty());
  d.touch_ended(0, {0.0f, 100.0f});
  EXPECT_EQ(rec.seen, std::vector<SwipeDirection>{SwipeDirection::Down});
}

TEST(Swipe, ReleaseChecksTheLastStretchAndCancelReportsNothing) {
  SwipeDetector d;
  Recorder rec(d);
  d.touch_began(0, {0.0f, 0.0f});
  d.touch_ended(0, {-30.0f, 0.0f});  // no move event at all: the end alone completes it
  d.touch_began(1, {0.0f, 0.0f});
  d.touch_canceled(1);
  // These 300 px would be a Down swipe if the cancel had not made the detector forget touch 1.
  d.touch_ended(1, {0.0f, 300.0f});  // after a cancel the touch is unknown
  EXPECT_EQ(rec.seen, std::vector<SwipeDirection>{SwipeDirection::Left});
}

TEST(Swipe, EachTouchKeepsItsOwnReference) {
  SwipeDetector d;
  Recorder rec(d);
  d.touch_began(0, {0.0f, 0.0f});
  d.touch_began(1, {500.0f, 500.0f});
  // Touch 0 stays 15 px from its start for the whole test, so the swipe further down can come only
  // from touch 1.
  d.touch_moved(0, {15.0f, 0.0f});
  d.touch_moved(1, {515.0f, 500.0f});  // 15 px from its own start, 515 from the other's
  EXPECT_TRUE(rec.seen.empty());
  // Now 25 px from this touch's own start at x = 500, which passes the 20 px minimum.
  d.touch_moved(1, {525.0f, 500.0f});
  EXPECT_EQ(rec.seen, std::vector<SwipeDirection>{SwipeDirection::Right});
}

TEST(Swipe, BadMinimumDistanceIsRefusedWithAnError) {
  LogCapture log;
  SwipeDetector d;
  // The refused settings leave the default of 20 px in force.
  d.set_settings({-5.0f, false});
  EXPECT_EQ(d.settings().min_distance, 20.0f);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(Swipe, InputFeedsItsDetectorAtStepOneAndClearsThePollEachFrame) {
  test::TestWorld world;
  Input& in = world->add_system<Input>();
  world.load("S", [](Engine&) {});
  std::vector<SwipeDirection> seen;
  in.swipes().swiped.subscribe([&](const Swipe& s) { seen.push_back(s.direction); });
  in.touch_down(0, {300.0f, 300.0f});
  world.step();
  // The feed waits in Input until the next step, which passes it to the detector. The finger goes
  // from y = 300 to 260, 40 px up the screen.
  in.touch_move(0, {300.0f, 260.0f});
  world.step();
  EXPECT_EQ(seen, std::vector<SwipeDirection>{SwipeDirection::Up});
  ASSERT_EQ(in.swipes().reported().size(), 1u);
  // A frame with no new movement empties the poll list. Code that polls has to read it in the
  // frame of the swipe, while subscribers are told as it happens.
  world.step();
  EXPECT_TRUE(in.swipes().reported().empty());
  EXPECT_EQ(to_string(seen[0]), "Up");
}

}  // namespace
}  // namespace pb
