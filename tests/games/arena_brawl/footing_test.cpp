// Getting back on one's feet: a body thrown onto a pillar or a wall walks off it and lands, a rider
// whose carrier falls out falls too, and an opponent held back by something sees it is not moving.
#include "games/arena_brawl/footing.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/grab.h"
#include "games/arena_brawl/player_movement.h"
#include "games/arena_brawl/tuning.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

const ArenaObstacle kPillar{{6.0f, 0.0f}, vec3(1.4f, 2.6f, 1.4f), 0.0f, true};
const ArenaObstacle kWall{{6.0f, 0.0f}, vec3(5.0f, 1.1f, 0.6f), 0.0f, false};

// Puts a character down on top of the obstacle at (6, 0) as a throw would leave it: free, solid,
// not steering.
void drop_on_top(Object& who, const ArenaObstacle& on) {
  who.set_parent(nullptr, true);
  who.set_position(vec3(on.at.x, on.size.y + kBodyHalfHeight + 0.05f, on.at.y));
  auto* rb = who.get_component<Rigidbody>();
  rb->set_kinematic(false);
  rb->set_velocity(vec3(0.0f));
  solid_box(who)->set_enabled(true);
}

TEST(Footing, NobodyStaysOnAPillarOrAWallTop) {
  struct Case {
    const char* what;
    ArenaObstacle on;
    bool player;
  };
  for (const Case& c : {Case{"opponent on a pillar", kPillar, false}, Case{"opponent on a wall", kWall, false},
                        Case{"player on a pillar", kPillar, true}, Case{"player on a wall", kWall, true}}) {
    test::BrawlWorld brawl;
    brawl.load_square({{-10.0f, -10.0f}}, 30.0f, {c.on});
    brawl.world.step(2);
    Object& who = c.player ? brawl.player() : brawl.opponents().front()->object();
    if (c.player) {
      who.get_component<PlayerMovement>()->Walk = false;
    } else {
      brawl.player().set_active(false);  // nobody to bump into and be carried off by
      EnemyBehaviour& e = *brawl.opponents().front();
      e.Walk = false;
      e.isjump = true;
      e.IsInHand = true;
      e.agent->set_enabled(false);
    }
    drop_on_top(who, c.on);
    brawl.world.advance(0.2);
    ASSERT_GT(who.position().y, c.on.size.y) << c.what << ": it rests up there first";
    brawl.world.advance(4.0);
    EXPECT_TRUE(feet_on_floor(who)) << c.what << " at y " << who.position().y;
    if (c.player) {
      EXPECT_TRUE(who.get_component<PlayerMovement>()->Walk) << c.what;
    } else {
      const EnemyBehaviour& e = *brawl.opponents().front();
      EXPECT_TRUE(e.Walk) << c.what;
      EXPECT_FALSE(e.isjump) << c.what;
      EXPECT_TRUE(e.agent->on_mesh()) << c.what;
    }
  }
}

// Stops an opponent's own steering, as a throw does, so only its footing moves it.
void thrown(EnemyBehaviour& e) {
  e.Walk = false;
  e.isjump = true;
  e.IsInHand = true;
  e.agent->set_enabled(false);
}

TEST(Footing, ABodyInTheMiddleOfAPillarTopGetsOffWithoutRocking) {
  // From the middle the floor is about as near one way as another: a way chosen afresh each step
  // flipped as the body crossed the middle, and it rocked there. Every pillar of every arena.
  for (const ArenaLayout& layout : arena_layouts()) {
    for (std::size_t p = 0; p < layout.obstacles.size(); ++p) {
      const ArenaObstacle& pillar = layout.obstacles[p];
      if (!pillar.pillar) continue;
      test::BrawlWorld brawl;
      ASSERT_TRUE(brawl.world->load_scene_now(layout.scene));
      brawl.world.step(2);
      brawl.player().set_active(false);
      const auto all = brawl.opponents();
      EnemyBehaviour& e = *all.front();
      for (EnemyBehaviour* other : all) other->object().set_active(other == &e);
      thrown(e);
      drop_on_top(e.object(), pillar);
      float up_there = 0.0f;
      for (int frame = 0; frame < 240; ++frame) {
        brawl.world.step();
        if (e.object().position().y > pillar.size.y + 0.5f) up_there += 1.0f / 60.0f;
      }
      EXPECT_LT(up_there, 1.5f) << layout.scene << " pillar " << p;
      EXPECT_TRUE(feet_on_floor(e.object())) << layout.scene << " pillar " << p << ": at y " << e.object().position().y;
    }
  }
}

TEST(Footing, ABodyOnAWalkingHeadStepsOffIt) {
  // The head walks the very way the rider would walk off (outwards), at the rider's own pace.
  test::BrawlWorld brawl;
  brawl.load_square({{-8.0f, 0.0f}, {-10.0f, -10.0f}}, 30.0f);
  brawl.world.step(2);
  brawl.player().set_active(false);
  EnemyBehaviour& carrier = *brawl.opponents()[0];
  EnemyBehaviour& rider = *brawl.opponents()[1];
  carrier.set_enabled(false);
  carrier.agent->set_enabled(false);
  thrown(rider);
  const ArenaObstacle head{
      {carrier.object().position().x, carrier.object().position().z}, vec3(0.9f, 2.0f, 0.9f), 0.0f, true};
  drop_on_top(rider.object(), head);
  auto* body = carrier.object().get_component<Rigidbody>();
  float on_head = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    body->set_velocity(vec3(-Footing::kWalkOffSpeed, body->velocity().y, 0.0f));
    brawl.world.step();
    const vec3 r = rider.object().position();
    const vec3 c = carrier.object().position();
    if (r.y > 2.5f && glm::length(vec2(r.x - c.x, r.z - c.z)) < 0.9f) on_head += 1.0f / 60.0f;
  }
  EXPECT_LT(on_head, 0.9f) << "it rode the head for " << on_head << " s";
}

TEST(Footing, ARiderFallsWhenItsCarrierRunsOffTheEdge) {
  test::BrawlWorld brawl;
  brawl.load_square({{6.0f, 1.2f}}, 14.0f);
  brawl.world.advance(1.0);
  Object& player = brawl.player();
  player.set_position(vec3(6.0f, kBodyHalfHeight + 0.05f, 0.0f));
  EnemyBehaviour& rider = *brawl.opponents().front();
  rider.agent->set_enabled(false);
  rider.object().set_position(vec3(6.0f, kBodyHalfHeight + 0.05f, 1.2f));
  rider.agent->set_enabled(true);
  brawl.world.step();
  // The player grabs it, then runs to the right off the edge with the stick held over.
  auto* holder = player.get_component<PlayerMovement>();
  for (int tries = 0; tries < 20 && !holder->HaveSomethingInTheHand; ++tries)
    holder->on_collision(test::BrawlWorld::touching(rider.object()));
  ASSERT_EQ(rider.object().parent(), &player);
  Input& input = *brawl.world->system<Input>();
  const vec2 pad(input.screen_size().x * 0.5f, input.screen_size().y * 0.85f);
  input.touch_down(0, pad);
  input.touch_move(0, pad + vec2(200.0f, 0.0f));
  const Ref<Object> carrier(&player);
  const Ref<Object> carried(&rider.object());
  bool carrier_out = false;
  float lowest_kinematic = 0.0f;  // the lowest the rider hung let go yet kinematic
  while (brawl.world->active_scene_name() == "test" && brawl.world->time().unscaled_time() < 8.0) {
    brawl.world.advance(0.1);
    if (carrier.get() && !carrier->own_active()) carrier_out = true;
    const Object* r = carried.get();
    if (r && !r->parent() && r->get_component<Rigidbody>()->is_kinematic())
      lowest_kinematic = std::min(lowest_kinematic, r->position().y);
  }
  EXPECT_TRUE(carrier_out) << "the carrier ran off and is out";
  EXPECT_EQ(lowest_kinematic, 0.0f) << "let go, the rider answers to gravity";
  EXPECT_EQ(Global::KillsNumber, 1) << "the rider fell out too";
  EXPECT_EQ(brawl.world->active_scene_name(), "Paudium");
}

TEST(Footing, AnOpponentHeldInPlacePicksANewGoal) {
  test::BrawlWorld brawl;
  brawl.load_square({{-8.0f, -8.0f}}, 30.0f);
  brawl.past_the_calm();
  brawl.world.advance(1.0);
  EnemyBehaviour& e = *brawl.opponents().front();
  const vec3 held = e.object().position();
  // Something pushes it back every frame: its agent keeps running, its body goes nowhere.
  const auto pinned = [&](int frames) {
    float claimed = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
      brawl.world.step();
      claimed = std::max(claimed, e.agent->current_speed());
      e.object().set_position(held);
    }
    return claimed;
  };
  pinned(30);
  const vec3 goal = e.wander_point();
  EXPECT_GT(pinned(60), 2.0f) << "the agent claims to be walking";
  EXPECT_LT(e.ground_speed(), 0.5f);
  EXPECT_NE(e.wander_point(), goal) << "a body that makes no headway picks a new point";
}

}  // namespace
}  // namespace pb::arena
