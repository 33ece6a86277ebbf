// How flights and races end: off the last stretch, in the pool, below the course, and the finish
// as the player sees it.
#include <array>
#include <cmath>

#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/physics/rigidbody.h"
#include "games/slide_race/finish_camera.h"
#include "games/slide_race/slide_course.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

using FinishTest = RaceTest;

// Off the last stretch, steered a little or not at all, every flight comes down within seconds:
// in a slide, in the pool (a finish) or on the ground (the race-over card).
TEST_F(FinishTest, FlightsOffTheLastStretchEndWithinSeconds) {
  int flights = 0;
  for (const float moment : {64.5f, 66.0f}) {
    for (const bool right : {true, false}) {
      for (const float steer : {0.0f, 0.15f, -0.3f}) {
        SCOPED_TRACE(testing::Message() << "flick at " << moment << " s " << (right ? "right" : "left") << ", steer "
                                        << steer);
        Random::seed(1);
        reload();
        const Ride r = ride({moment, right, steer}, moment + 8.0);
        if (r.launched < 0.0) continue;
        ++flights;
        const bool down = r.outcome != Outcome::StillRacing || r.landed >= 0.0;
        EXPECT_TRUE(down) << "still in the air after " << r.seconds - r.launched << " s";
        if (r.landed >= 0.0) {
          EXPECT_LT(r.landed - r.launched, 6.0);
        }
      }
    }
  }
  EXPECT_GE(flights, 10);
}

TEST_F(FinishTest, AFallBelowTheCourseOutsideEveryZoneIsAGameOver) {
  start();
  pc->cur = 55.0f;
  pc->slide_frame(true, 2.0f * pc->SpeedToShoot, true);
  world.advance(0.6);
  ASSERT_FALSE(RaveluneGlobal::PlayerInsideTheSlide);
  // Far out over the park, already below the ground's top.
  body->set_position(vec3(300.0f, 18.0f, 900.0f));
  world.step(3);
  EXPECT_EQ(world->active_scene_name(), "SampleScene");
}

// The flight that came down on the pool floor glided on for ever against the racers there.
TEST_F(FinishTest, AFlightIntoThePoolIsAFinishAndStopsThere) {
  Random::seed(9);
  reload();
  const Ride r = ride({66.0f, true, 0.0f}, 100.0);
  ASSERT_GE(r.launched, 0.0);
  EXPECT_NE(r.outcome, Outcome::StillRacing);

  reload();
  start();
  pc->cur = 55.0f;
  pc->slide_frame(true, 2.0f * pc->SpeedToShoot, true);
  world.advance(0.6);
  const vec3 pool = world->find("Pool")->position();
  body->set_position(pool + vec3(0.0f, 9.0f, 0.0f));
  world.advance(1.0);
  EXPECT_TRUE(global->FinishedPos->own_active());
  EXPECT_EQ(RaveluneGlobal::OurPlayerFinishLvl, 1);
  EXPECT_FALSE(RaveluneGlobal::applyforce) << "the glide stops";
  world.advance(3.0);
  const vec3 rest = body->position();
  world.advance(2.0);
  EXPECT_LT(glm::distance(body->position(), rest), 0.01f) << "frozen where it came down";
  EXPECT_EQ(world->active_scene_name(), "RaveluneScene");
}

// The player's body sank through the pool floor: its box stayed off after the path's end.
TEST_F(FinishTest, ThePlayerFinishesAfloatLikeTheRacers) {
  start();
  near_end(*follower());
  world.step(2);
  ASSERT_TRUE(global->FinishedPos->own_active());
  world.advance(3.0);
  const Object* floor = world->find("PoolFloor");
  ASSERT_NE(floor, nullptr);
  const float floor_top = floor->position().y + 0.5f;
  // The rider hangs kSlideRadius below the body.
  EXPECT_GT(body->position().y - kSlideRadius, floor_top - 0.1f);
  const vec3 pool = world->find("Pool")->position();
  EXPECT_LT(std::abs(body->position().x - pool.x), 18.0f) << "in the pool";
}

// Trees stood in the pool in most seeds, a crown filling the screen at the finish.
TEST_F(FinishTest, NoTreeStandsInThePoolOrInTheFinishView) {
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Random::seed(seed);
    reload();
    const auto* camera = world->find_first<FinishCamera>(true);
    ASSERT_NE(camera, nullptr);
    const Object* view = &camera->object();
    const vec3 eye = view->position();
    const vec3 look = view->forward();
    const vec3 pool = world->find("Pool")->position();
    for (const Object* crown : world->roots()) {
      if (crown->name() != "Crown") continue;
      const vec3 at = crown->position();
      const float radius = crown->local_scale().x * 0.5f;
      EXPECT_FALSE(std::abs(at.x - pool.x) < 22.0f + radius && std::abs(at.z - pool.z) < 20.0f + radius)
          << "seed " << seed << ": a tree in the pool at " << at.x << ", " << at.z;
      const vec3 to = at - eye;
      const float distance = glm::length(to);
      const bool in_view = glm::dot(to, look) > distance * std::cos(glm::radians(45.0f));
      // A crown seen from the finish covers at most a sixth of the view's height.
      EXPECT_FALSE(in_view && radius / distance > 0.09f)
          << "seed " << seed << ": a crown " << distance << " m from the finish camera";
    }
  }
}

}  // namespace
}  // namespace pb::slide
