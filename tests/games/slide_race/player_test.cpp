// The player's roll, shoot-out windows, off-slide recovery, re-entry and the game-over zone.
#include <array>

#include "engine/core/log.h"
#include "engine/gfx/screen.h"
#include "engine/physics/rigidbody.h"
#include "games/slide_race/slide_course.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

TEST(ClampAngle, KeepsTheRollWithinSixtyDegreesOfUpright) {
  struct Case {
    float angle, expected;
  };
  constexpr std::array cases{Case{0, 0},     Case{45, 45},   Case{60, 60},   Case{61, 60},
                             Case{179, 60},  Case{181, 300}, Case{299, 300}, Case{300, 300},
                             Case{359, 359}, Case{-10, 350}, Case{-70, 300}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerController::ClampAngle(c.angle, -60, 60), c.expected) << c.angle;
}

using PlayerTest = RaceTest;

TEST_F(PlayerTest, ShootOutFiresOnlyInsideItsWindowAndOnAFastEnoughSwipe) {
  struct Case {
    float roll;
    float swipe;  // as a multiple of SpeedToShoot
    bool shoots;
    bool left;
  };
  constexpr std::array cases{Case{49, 2, false, false},  Case{50, 2, true, false},      Case{61.9f, 2, true, false},
                             Case{62, 2, false, false},  Case{55, 0.5f, false, false},  Case{55, -2, false, false},
                             Case{300, -2, true, true},  Case{309, -2, true, true},     Case{310, -2, false, false},
                             Case{305, 2, false, false}, Case{305, -0.5f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll << ", swipe " << c.swipe);
    reload();
    start();
    pc->cur = c.roll;
    pc->slide_frame(true, c.swipe * pc->SpeedToShoot, true);
    EXPECT_EQ(!RaveluneGlobal::PlayerInsideTheSlide, c.shoots);
    EXPECT_EQ(pc->Outside, c.shoots);
    if (c.shoots) {
      EXPECT_EQ(pc->left, c.left);
      world.step();
      EXPECT_EQ(follower(), nullptr) << "the body leaves its path";
      EXPECT_FALSE(body->get_component<Rigidbody>()->is_kinematic());
    }
  }
}

TEST_F(PlayerTest, BothWindowTestsReachedInOneFrameFireOnce) {
  start();
  LogCapture log;
  // A negative threshold lets one swipe pass both speed tests; the first shoot-out zeroes `cur`.
  pc->SpeedToShoot = -1.0f;
  pc->cur = 55.0f;
  pc->slide_frame(true, 0.0f, true);
  EXPECT_EQ(log.count_containing("right"), 1u);
  EXPECT_EQ(log.count_containing("left"), 0u);
  EXPECT_FALSE(pc->left);
}

TEST_F(PlayerTest, AFrameWithoutTouchEndsAfterTheRoll) {
  start();
  pc->cur = 40.0f;
  pc->current = vec3(5.0f, 0.0f, 0.0f);
  const vec3 tilt = ring()->local_angles();
  pc->slide_frame(false, 0.0f, false);
  EXPECT_FLOAT_EQ(pc->cur, 40.0f) << "the roll is not measured";
  EXPECT_EQ(ring()->local_angles(), tilt) << "the ring is not tilted";
  // With a touch the roll is measured and the ring eases towards upright.
  pc->slide_frame(true, 0.0f, false);
  EXPECT_NEAR(pc->cur, 0.0f, 1e-3f);
  EXPECT_LT(pc->current.x, 5.0f);
}

TEST_F(PlayerTest, SwipesRollTheRiderUpTheWallAndTheClampHoldsIt) {
  start();
  const float width = static_cast<float>(Screen::width());
  // Half the screen's width rolls about 30 degrees; a whole width more stops at the clamp.
  pc->slide_frame(true, width * 0.5f, true);
  EXPECT_NEAR(pivot()->local_angles().z, 30.0f, 1.0f);
  pc->slide_frame(true, width, true);
  EXPECT_NEAR(pivot()->local_angles().z, 60.0f, 0.01f);
  pc->slide_frame(true, -2.0f * width, true);
  EXPECT_NEAR(pivot()->local_angles().z, 300.0f, 0.01f);
}

TEST_F(PlayerTest, ReentryRidesAtSlidingSpeedAndTheGrowthGoesOnFromThere) {
  start();
  follower()->set_follow_speed(23.0f);
  // Over the left wall of the first stretch, where nothing lies beside it.
  pc->cur = 305.0f;
  pc->slide_frame(true, -2.0f * pc->SpeedToShoot, true);
  LogCapture log;
  // Long enough for a growth step while off the path, short of the fall to the ground.
  world.advance(3.2);
  ASSERT_EQ(world->active_scene_name(), "RaveluneScene");
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "the growth leaves the removed follower alone";
  EXPECT_TRUE(RaveluneGlobal::applyforce);

  enter("Slide");
  ASSERT_NE(follower(), nullptr);
  EXPECT_FLOAT_EQ(follower()->follow_speed(), global->SlidingSpeed);
  EXPECT_TRUE(RaveluneGlobal::PlayerInsideTheSlide);
  EXPECT_FALSE(RaveluneGlobal::applyforce);
  EXPECT_FALSE(pc->Outside);
  EXPECT_TRUE(body->get_component<Rigidbody>()->is_kinematic());
  EXPECT_FALSE(body->get_component<BoxCollider>()->enabled());
  world.advance(3.05);
  EXPECT_FLOAT_EQ(follower()->follow_speed(), global->SlidingSpeed + 0.5f);
}

TEST_F(PlayerTest, AReenteredRiderStillFinishes) {
  start();
  pc->cur = 55.0f;
  pc->slide_frame(true, 2.0f * pc->SpeedToShoot, true);
  world.advance(1.0);
  enter("Slide");
  near_end(*follower());
  world.step(2);
  EXPECT_TRUE(global->FinishedPos->own_active());
  EXPECT_EQ(RaveluneGlobal::PlayerFinished, 1);
}

TEST_F(PlayerTest, OffTheSlideTheRiderEasesUprightAndSwipesTurnTheBody) {
  start();
  body->child(0)->set_local_angles(vec3(0.0f, 0.0f, 305.0f));
  pc->cur = 305.0f;
  pc->slide_frame(true, -2.0f * pc->SpeedToShoot, true);
  ASSERT_TRUE(pc->left);
  world.advance(1.5);
  EXPECT_GT(body->child(0)->local_angles().z, 340.0f) << "a left-side recovery rolls on towards 360";
  const float heading = body->angles().y;
  in().touch_down(0, vec2(100.0f, 500.0f));
  world.step();
  in().touch_move(0, vec2(200.0f, 500.0f));
  world.step();
  EXPECT_NEAR(body->angles().y, heading + 10.0f, 0.5f) << "100 px turn the body by 10 degrees";
}

TEST_F(PlayerTest, AGameOverZoneLoadsSampleScene) {
  start();
  enter("GameOver");
  world.step();
  EXPECT_EQ(world->active_scene_name(), "SampleScene");
}

TEST_F(PlayerTest, BeforeTheStartSwipesDoNothingButTheSpeedAlreadyGrows) {
  const float speed = follower()->follow_speed();
  const float distance = follower()->distance();
  in().touch_down(0, vec2(100.0f, 500.0f));
  world.step();
  in().touch_move(0, vec2(400.0f, 500.0f));
  world.step();
  EXPECT_EQ(pivot()->local_angles().z, 0.0f);
  world.advance(3.0);
  EXPECT_FLOAT_EQ(follower()->follow_speed(), speed + 0.5f);
  EXPECT_FLOAT_EQ(follower()->distance(), distance) << "the follower waits for the start";
}

}  // namespace
}  // namespace pb::slide

namespace pb::slide {
namespace {

// The whole shoot-out as a player does it: a slow drag up the right wall, a flick, a steer to the
// right in the air, and the drop into the stretch beside (and below) the first one.
TEST_F(PlayerTest, AFlickOverTheWallCanDropIntoTheNeighbouringStretch) {
  start();
  follower()->set_distance(95.0f);
  world.step();
  const float slow = pc->SpeedToShoot * 0.9f;
  vec2 at(100.0f, 600.0f);
  in().touch_down(0, at);
  world.step();
  while (pc->cur < 50.0f || pc->cur > 62.0f) {
    at.x += slow;
    in().touch_move(0, at);
    world.step();
    ASSERT_LT(at.x, 2000.0f) << "the drag never reached the window";
  }
  at.x += pc->SpeedToShoot * 3.0f;
  in().touch_move(0, at);
  world.step();
  ASSERT_FALSE(RaveluneGlobal::PlayerInsideTheSlide);
  LogCapture log;
  for (int i = 0; i < 300 && !RaveluneGlobal::PlayerInsideTheSlide; ++i) {
    at.x += 4.0f;  // steering right, 0.4 degrees a frame
    in().touch_move(0, at);
    world.step();
  }
  in().touch_up(0, at);
  world.step();
  EXPECT_TRUE(log.contains("BugHere"));
  ASSERT_TRUE(RaveluneGlobal::PlayerInsideTheSlide);
  ASSERT_NE(follower(), nullptr);
  const LandingLeg second = landing_legs().front();
  EXPECT_GT(follower()->distance(), second.from) << "rejoined on the second stretch";
  EXPECT_LT(follower()->distance(), second.to);
}

}  // namespace
}  // namespace pb::slide

namespace pb::slide {
namespace {

// The same finger speed gives the same result at any frame rate: a drag up the wall stays on the
// slide, a flick throws the rider out.
TEST_F(PlayerTest, DragAndFlickDoTheSameAtEveryFrameRate) {
  const float width = static_cast<float>(Screen::width());
  struct Case {
    float fps;
    float widths_a_second;
    bool shoots;
  };
  // The threshold stands at 0.03 widths a 60th, 1.8 widths a second.
  constexpr std::array cases{Case{20, 1.2f, false},  Case{30, 1.2f, false}, Case{60, 1.2f, false},
                             Case{120, 1.2f, false}, Case{20, 4.0f, true},  Case{30, 4.0f, true},
                             Case{60, 4.0f, true},   Case{120, 4.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.widths_a_second << " widths a second");
    reload();
    start();
    pivot()->set_local_angles(vec3(0.0f, 0.0f, 55.0f));
    pc->cur = 55.0f;
    const float frame = 1.0f / c.fps;
    vec2 at(100.0f, 600.0f);
    in().touch_down(0, at);
    world->step(1, frame);
    for (int i = 0; i < static_cast<int>(c.fps * 0.25f) && RaveluneGlobal::PlayerInsideTheSlide; ++i) {
      at.x += c.widths_a_second * width * frame;
      in().touch_move(0, at);
      world->step(1, frame);
    }
    in().touch_up(0, at);
    world->step(1, frame);
    EXPECT_EQ(!RaveluneGlobal::PlayerInsideTheSlide, c.shoots);
  }
}

}  // namespace
}  // namespace pb::slide
