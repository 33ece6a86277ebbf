// The roller on its own: no move before a direction, stopping at walls, turning only when stopped,
// 0.25 units and one paint piece per frame; for both the swipe and the keyboard behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "games/facade_colouring/game_complete.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/swipe_logger.h"
#include "games/facade_colouring/templates.h"
#include "tests/support/test_world.h"

namespace pb::facade {
namespace {

enum class Driver { Swipe, Keys };

class RollerTest : public ::testing::TestWithParam<Driver> {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_templates(world->registry());
  }

  // A roller at the origin (centre at y 0.5) heading up (+z), with walls given by their centres.
  void build(const std::vector<vec3>& walls) {
    world.load("roller", [walls](Engine& e) {
      for (const vec3& w : walls) {
        Object& wall = e.create_object("Wall");
        wall.set_tag("Obstacle");
        wall.set_position(w);
        wall.add_component<BoxCollider>(vec3(1.0f));
      }
      e.instantiate(kRollerTemplate, vec3(0.0f, 0.5f, 0.0f), quat_from_euler(vec3(0.0f)));
    });
    roller = world->find_with_tag("Player");
    ASSERT_NE(roller, nullptr);
    for (RollerMotion* m : roller->get_components<RollerMotion>()) m->speed = RollerMotion::kPlaySpeed;
    world.step();
  }

  // Gives a direction through the driver under test; returns after the frame that reads it.
  void give(Key key) { give(key, GetParam()); }
  void give(Key key, Driver driver) {
    Input& in = *world->system<Input>();
    if (driver == Driver::Keys) {
      in.key_down(key);
      world.step();
      in.key_up(key);
      return;
    }
    const vec2 from{540.0f, 960.0f};
    const vec2 step = key == Key::Up      ? vec2(0, -60)
                      : key == Key::Down  ? vec2(0, 60)
                      : key == Key::Right ? vec2(60, 0)
                                          : vec2(-60, 0);
    in.touch_down(0, from);
    in.touch_move(0, from + step);
    in.touch_up(0, from + step);
    world.step();
  }

  [[nodiscard]] std::size_t paint_pieces() const { return world_ref().find_all_with_tag("Trail").size(); }
  [[nodiscard]] const Engine& world_ref() const { return const_cast<test::TestWorld&>(world).engine(); }
  [[nodiscard]] float heading() const { return roller->angles().y; }

  test::TestWorld world;
  Object* roller = nullptr;
};

TEST_P(RollerTest, StaysBeforeTheFirstDirection) {
  build({vec3(0.0f, 0.5f, 6.0f)});
  world.step(60);
  EXPECT_EQ(roller->position(), vec3(0.0f, 0.5f, 0.0f));
  EXPECT_EQ(paint_pieces(), 0u);
}

TEST_P(RollerTest, WallDistanceDecidesWhetherItRolls) {
  struct Case {
    float gap;  // from the roller's centre to the wall's face
    bool rolls;
  };
  for (const Case c : {Case{0.4f, false}, Case{0.6f, true}, Case{3.5f, true}}) {
    SCOPED_TRACE(c.gap);
    build({vec3(0.0f, 0.5f, c.gap + 0.5f)});
    give(Key::Up);
    world.step(30);
    const float z = roller->position().z;
    if (!c.rolls) {
      EXPECT_FLOAT_EQ(z, 0.0f);
      continue;
    }
    EXPECT_GT(z, 0.0f);
    EXPECT_LE(c.gap - z, RollerMotion::kRayLength) << "it rolls until the wall is within reach of its ray";
    EXPECT_GT(c.gap - z, 0.0f) << "and never into the wall";
    EXPECT_NEAR(roller->position().x, 0.0f, 1e-4f);
  }
}

TEST_P(RollerTest, DirectionGivenWhileRollingIsTakenUpAtTheWall) {
  // Up a corridor that ends 3.5 ahead; the way right is open only at its end.
  build({vec3(0.0f, 0.5f, 4.0f), vec3(4.0f, 0.5f, 3.0f)});
  give(Key::Up);
  world.step(2);
  ASSERT_GT(roller->position().z, 0.0f);
  give(Key::Right);
  EXPECT_NEAR(heading(), 0.0f, 1e-3f) << "a rolling roller does not turn";
  world.step(30);
  EXPECT_NEAR(roller->position().z, 3.0f, 1e-3f);
  EXPECT_NEAR(heading(), 90.0f, 1e-3f);
  EXPECT_NEAR(roller->position().x, 3.0f, 1e-3f) << "it rolls on to the right until the next wall";
}

TEST_P(RollerTest, QuarterUnitAndOnePaintPiecePerFrameAtPlaySpeed) {
  build({vec3(0.0f, 0.5f, 20.0f)});
  give(Key::Up);
  world.step();  // the keyboard's direction is read after that frame's ray, so it rolls a frame later
  const float z0 = roller->position().z;
  const std::size_t pieces0 = paint_pieces();
  ASSERT_GT(pieces0, 0u);
  for (int frame = 1; frame <= 8; ++frame) {
    world.step();
    EXPECT_NEAR(roller->position().z - z0, 0.25f * static_cast<float>(frame), 1e-4f);
    EXPECT_EQ(paint_pieces(), pieces0 + static_cast<std::size_t>(frame));
  }
  // Each piece lies on the face under where the roller was, turned like it.
  for (Object* piece : world->find_all_with_tag("Trail")) EXPECT_NEAR(piece->position().y, 0.0f, 1e-5f);
}

TEST_P(RollerTest, AnyFrameTimeEndsOnTheCellCentreWithTheSameCellsAndPaint) {
  // Cells to paint at z 0..3, the wall's face at 3.5: the roll ends on the centre at 3.
  for (const float dt : {1.0f / 60.0f, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 3.0f}) {
    SCOPED_TRACE(dt);
    world.load("markers", [](Engine& e) {
      e.instantiate(kRollerTemplate, vec3(0.0f, 0.5f, 0.0f), quat_from_euler(vec3(0.0f)));
      Object& wall = e.create_object("Wall");
      wall.set_tag("Obstacle");
      wall.set_position(vec3(0.0f, 0.5f, 4.0f));
      wall.add_component<BoxCollider>(vec3(1.0f));
      for (int z = 0; z <= 3; ++z) {
        Object& marker = e.create_object("Cell");
        marker.set_tag("Complete");
        marker.set_position(vec3(0.0f, 0.5f, static_cast<float>(z)));
        marker.add_component<BoxCollider>(vec3(0.6f, 1.0f, 0.6f)).set_is_trigger(true);
        marker.add_component<GameComplete>();
      }
    });
    roller = world->find_with_tag("Player");
    for (RollerMotion* m : roller->get_components<RollerMotion>()) m->speed = RollerMotion::kPlaySpeed;
    world.step();
    give(Key::Up);
    world.engine().step(static_cast<int>(2.0f / dt) + 2, dt);
    EXPECT_NEAR(roller->position().z, 3.0f, 1e-4f) << "on the last cell's centre, never in the wall";
    EXPECT_NEAR(roller->position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(world->find_all_with_tag("Complete").empty()) << "every cell passed is painted";
    EXPECT_EQ(paint_pieces(), 12u) << "a piece every quarter cell, as at 60 frames a second";
  }
}

TEST_P(RollerTest, HeldAtSpeedZeroItNeitherMovesNorPaints) {
  build({vec3(0.0f, 0.5f, 20.0f)});
  for (RollerMotion* m : roller->get_components<RollerMotion>()) m->speed = 0.0f;
  give(Key::Up);
  world.step(30);
  EXPECT_EQ(roller->position(), vec3(0.0f, 0.5f, 0.0f));
  EXPECT_EQ(paint_pieces(), 0u);
}

TEST_P(RollerTest, KeysAndSwipesMixedShareOneDirectionTheLastGiven) {
  // A 5 x 5 yard around the roller; each step gives a direction by the other means than the last.
  std::vector<vec3> yard;
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z)
      if (std::abs(x) == 3 || std::abs(z) == 3) yard.emplace_back(static_cast<float>(x), 0.5f, static_cast<float>(z));
  build(yard);
  const Driver other = GetParam() == Driver::Keys ? Driver::Swipe : Driver::Keys;
  struct Step {
    Key key;
    Driver driver;
    vec3 rests_at;
  };
  const Step steps[] = {{Key::Down, GetParam(), {0.0f, 0.5f, -2.0f}},
                        {Key::Up, other, {0.0f, 0.5f, 2.0f}},
                        {Key::Right, GetParam(), {2.0f, 0.5f, 2.0f}},
                        {Key::Down, other, {2.0f, 0.5f, -2.0f}}};
  for (const Step& step : steps) {
    give(step.key, step.driver);
    world.step(40);
    EXPECT_NEAR(glm::distance(roller->position(), step.rests_at), 0.0f, 1e-3f);
  }
  // With no more input the roller stays where the last direction took it, and so does the paint.
  const vec3 rest = roller->position();
  const std::size_t pieces = paint_pieces();
  world.step(240);
  EXPECT_EQ(roller->position(), rest) << "no old direction is taken up again at the wall";
  EXPECT_EQ(paint_pieces(), pieces);

  // A direction by the other means while rolling waits for the wall, as one given the same way does.
  give(Key::Up, GetParam());
  world.step(2);
  give(Key::Left, other);
  world.step(60);
  EXPECT_NEAR(glm::distance(roller->position(), vec3(-2.0f, 0.5f, 2.0f)), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RollerTest, ::testing::Values(Driver::Swipe, Driver::Keys),
                         [](const ::testing::TestParamInfo<Driver>& p) {
                           return p.param == Driver::Swipe ? "Swipe" : "Keys";
                         });

TEST(SwipeLoggerTest, SwipeSetsExactlyOneFlagAndLogsIt) {
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_templates(world->registry());
  world.load("roller",
             [](Engine& e) { e.instantiate(kRollerTemplate, vec3(0.0f, 0.5f, 0.0f), quat_from_euler(vec3(0.0f))); });
  SwipeLogger* s = world->find_with_tag("Player")->get_component<SwipeLogger>();
  LogCapture log;
  s->HandleSwipe(Swipe{SwipeDirection::Left, {}, {}, 0});
  s->HandleSwipe(Swipe{SwipeDirection::Down, {}, {}, 0});
  EXPECT_TRUE(s->down);
  EXPECT_FALSE(s->up || s->left || s->right);
  EXPECT_TRUE(s->started);
  EXPECT_TRUE(log.contains("Swipe in Direction: Down"));
}

TEST(HouseTest, TurnsTowardsTheCurrentFaceOnlyWhenLocked) {
  test::TestWorld world;
  House* house = nullptr;
  world.load("house", [&](Engine& e) { house = &e.create_object("House").add_component<House>(); });
  house->face1Position = vec3(0.0f, 0.0f, -90.0f);
  house->face2Position = vec3(0.0f, 0.0f, 180.0f);
  house->currentFace = 3;
  world.step(30);
  EXPECT_NEAR(std::abs(glm::dot(house->object().rotation(), quat_from_euler(vec3(0.0f)))), 1.0f, 1e-6f);
  house->locked = true;
  world.step(1);
  const float first = std::abs(glm::dot(house->object().rotation(), quat_from_euler(house->face2Position)));
  world.step(300);
  const float later = std::abs(glm::dot(house->object().rotation(), quat_from_euler(house->face2Position)));
  EXPECT_LT(first, later);
  EXPECT_NEAR(later, 1.0f, 1e-4f) << "the house eases into face 3's rotation and stays";
}

}  // namespace
}  // namespace pb::facade
