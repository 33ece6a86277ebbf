// Bodies settling, collision and trigger entries, and handlers that change the world mid-delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/physics/physics_support.h"

namespace pb::test {
namespace {

TEST_F(PhysicsTest, SphereDroppedOnBoxComesToRestOnIt) {
  box("floor", {0, 0, 0}, {10, 1, 10});
  Object& b = ball("ball", {0.3f, 3, -0.2f});
  steps(150);
  EXPECT_NEAR(b.position().y, 1.0f, 0.05f) << "the ball's bottom should sit on the box top at y = 0.5";
  EXPECT_NEAR(b.position().x, 0.3f, 0.05f);
  EXPECT_LT(glm::length(b.get_component<Rigidbody>()->velocity()), 0.05f);
}

// Pairs of balls sent at each other, each pair far from the others: bodies of one crowd pass
// through each other; any other pairing collides. A crowd set once both are in the world (their
// pair may already be found) takes effect too.
TEST_F(PhysicsTest, BodiesOfOneCrowdPassThroughEachOther) {
  struct Case {
    int crowd_a;
    int crowd_b;
    bool set_after_joining;
    bool meet;
  };
  const std::vector<Case> cases{Case{0, 0, false, true}, Case{1, 1, false, false}, Case{1, 2, false, true},
                                Case{1, 0, false, true}, Case{3, 3, true, false}};
  std::vector<std::pair<Object*, Object*>> pairs;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto make = [&](float x, float vx, int crowd) -> Object& {
      Object& o = ball("ball", {x, 0, 10.0f * static_cast<float>(i)});
      Rigidbody& rb = *o.get_component<Rigidbody>();
      rb.set_use_gravity(false);
      if (!cases[i].set_after_joining) rb.set_crowd(crowd);
      rb.set_velocity({vx, 0, 0});
      return o;
    };
    pairs.emplace_back(&make(-0.6f, 2.0f, cases[i].crowd_a), &make(0.6f, -2.0f, cases[i].crowd_b));
  }
  steps(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].set_after_joining) continue;
    pairs[i].first->get_component<Rigidbody>()->set_crowd(cases[i].crowd_a);
    pairs[i].second->get_component<Rigidbody>()->set_crowd(cases[i].crowd_b);
  }
  steps(90);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const bool passed = pairs[i].first->position().x > 0.5f && pairs[i].second->position().x < -0.5f;
    EXPECT_EQ(passed, !c.meet) << c.crowd_a << " and " << c.crowd_b << (c.set_after_joining ? " set late" : "");
  }
}

TEST_F(PhysicsTest, SlowlyRollingBallKeepsRollingAndSleepsOnceStill) {
  box("floor", {0, 0, 0}, {40, 1, 40});
  Object& b = ball("ball", {0, 1, 0});
  auto& rb = *b.get_component<Rigidbody>();
  rb.set_velocity({0.4f, 0, 0});
  steps(150);
  EXPECT_GT(b.position().x, 0.75f) << "a ball rolling at 0.3-0.4 m/s must not fall asleep";
  EXPECT_FALSE(rb.is_sleeping());
  rb.set_velocity({0, 0, 0});
  rb.set_angular_velocity({0, 0, 0});
  steps(150);
  EXPECT_TRUE(rb.is_sleeping());
  rb.add_force({0, 0, 1}, ForceKind::VelocityChange);
  EXPECT_FALSE(rb.is_sleeping()) << "a push wakes it";
}

TEST_F(PhysicsTest, ScaledObjectScalesItsCollider) {
  Object& floor = box("floor", {0, 0, 0}, {1, 1, 1});
  floor.set_local_scale({10, 2, 10});  // top now at y = 1
  Object& b = ball("ball", {0, 3, 0});
  steps(150);
  EXPECT_NEAR(b.position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, StaticColliderGrowingUnderRestingBodyLiftsIt) {
  Object& floor = box("floor", {0, 0, 0}, {10, 1, 10});
  Object& b = ball("ball", {0, 1.2f, 0});
  steps(60);
  ASSERT_NEAR(b.position().y, 1.0f, 0.05f);
  for (int i = 1; i <= 10; ++i) {  // grows over ten steps, as a scale tween would
    floor.set_local_scale({1, 1 + 0.2f * static_cast<float>(i), 1});
    steps(1);
  }
  steps(60);
  EXPECT_NEAR(b.position().y, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, MeshFloorHoldsABall) {
  Object& floor = world->create_object("floor");
  floor.add_component<MeshCollider>(std::vector<vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                    std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  Object& b = ball("ball", {0.5f, 2, 0.5f});
  steps(100);
  EXPECT_NEAR(b.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TriggerOnABodyIgnoresItsOwnBodyButMeetsTheFloor) {
  box("floor", {0, 0, 0}, {10, 1, 10});
  Object& b = ball("ball", {0, 3, 0});
  b.add_component<SphereCollider>(1.5f).set_is_trigger(true);  // an awareness zone around the body
  auto& rec = b.add_component<Recorder>();
  steps(30);
  EXPECT_EQ(rec.triggers, 1);
  ASSERT_TRUE(rec.last_trigger_object);
  EXPECT_EQ(rec.last_trigger_object->name(), "floor");
  steps(60);
  EXPECT_NEAR(b.position().y, 1.0f, 0.05f) << "the zone does not hold the body up";
  EXPECT_EQ(rec.triggers, 1);
}

TEST_F(PhysicsTest, AZoneThatIgnoresStaticGeometryMeetsOnlyBodies) {
  box("floor", {0, 0, 0}, {10, 1, 10});
  Object& mesh = world->create_object("mesh floor");
  mesh.add_component<MeshCollider>(std::vector<vec3>{{-5, 0.6f, -5}, {5, 0.6f, -5}, {5, 0.6f, 5}, {-5, 0.6f, 5}},
                                   std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  box("pillar", {1.5f, 1.5f, 0}, {0.5f, 2, 0.5f});
  Object& b = ball("ball", {0, 2, 0});
  Collider& zone = b.add_component<SphereCollider>(2.5f);
  zone.set_is_trigger(true);
  zone.set_ignores_static(true);
  auto& rec = b.add_component<Recorder>();
  steps(30);
  EXPECT_EQ(rec.triggers, 0) << "the floors and the pillar are static geometry";
  EXPECT_NEAR(b.position().y, 1.1f, 0.05f) << "the body itself still stands on the floor";
  ball("visitor", {-1.5f, 2, 0});
  steps(5);
  EXPECT_EQ(rec.triggers, 1);
  ASSERT_TRUE(rec.last_trigger_object);
  EXPECT_EQ(rec.last_trigger_object->name(), "visitor");
  // Switched back, the zone meets the ground again.
  zone.set_ignores_static(false);
  steps(2);
  EXPECT_GE(rec.triggers, 4) << "floor, mesh floor and pillar";
}

TEST_F(PhysicsTest, CollisionEntryReachesBothObjectsOncePerContactStart) {
  Object& floor = box("floor", {0, 0, 0}, {10, 1, 10});
  auto& floor_rec = floor.add_component<Recorder>();
  Object& b = ball("ball", {0, 2, 0});
  auto& ball_rec = b.add_component<Recorder>();

  steps(100);  // falls, lands, rests: one contact start however long it rests
  ASSERT_EQ(ball_rec.collisions, 1);
  ASSERT_EQ(floor_rec.collisions, 1);
  EXPECT_EQ(ball_rec.last.other.get(), &floor);
  EXPECT_EQ(floor_rec.last.other.get(), &b);
  EXPECT_EQ(ball_rec.last.other_collider.get(), floor.get_component<Collider>());
  ASSERT_GT(ball_rec.last.point_count, 0);
  EXPECT_NEAR(ball_rec.last.point(0).point.y, 0.5f, 0.05f);
  EXPECT_GT(ball_rec.last.point(0).normal.y, 0.9f) << "normal points from the floor towards the ball";
  EXPECT_LT(floor_rec.last.point(0).normal.y, -0.9f) << "and from the ball towards the floor";
  EXPECT_LT(ball_rec.last.relative_velocity.y, -3.0f) << "the ball was falling onto the floor";

  b.set_position({0, 2, 0});  // lifted off: the next landing is a new contact
  steps(100);
  EXPECT_EQ(ball_rec.collisions, 2);
  EXPECT_EQ(floor_rec.collisions, 2);
}

// A pusher moved by code (no body, or a kinematic one) must wake and push a sleeping ball, and both
// hear the contact.
struct PusherCase {
  const char* name;
  bool kinematic_body;
};
class PusherTest : public PhysicsTest, public ::testing::WithParamInterface<PusherCase> {};

TEST_P(PusherTest, ColliderMovedByCodePushesRestingBody) {
  box("floor", {0, 0, 0}, {20, 1, 20});
  Object& b = ball("ball", {0, 1, 0});
  auto& ball_rec = b.add_component<Recorder>();
  steps(200);
  ASSERT_TRUE(b.get_component<Rigidbody>()->is_sleeping());
  const int landed = ball_rec.collisions;
  Object& pusher = box("pusher", {-3, 1, 0}, {1, 1, 1});
  if (GetParam().kinematic_body) pusher.add_component<Rigidbody>().set_kinematic(true);
  auto& pusher_rec = pusher.add_component<Recorder>();
  pusher.add_component<StepHook>([](Object& o) { o.translate({0.05f, 0, 0}, Space::World); });
  steps(100);
  EXPECT_EQ(ball_rec.collisions, landed + 1);
  EXPECT_EQ(pusher_rec.collisions, 1);
  EXPECT_GT(b.position().x, 0.5f);
}

// A kinematic body moved by code moves at the speed of its moves: its velocity says so, and a
// contact with it carries that speed as the relative velocity.
TEST_F(PhysicsTest, AKinematicBodyHasTheVelocityOfItsMovesAndContactsCarryIt) {
  box("floor", {0, 0, 0}, {20, 1, 20});
  Object& b = ball("ball", {0, 1, 0});
  auto& ball_rec = b.add_component<Recorder>();
  steps(100);
  Object& pusher = box("pusher", {-3, 1, 0}, {1, 1, 1});
  auto& body = pusher.add_component<Rigidbody>();
  body.set_kinematic(true);
  pusher.add_component<StepHook>([](Object& o) { o.translate({0.05f, 0, 0}, Space::World); });  // 2.5 m/s
  steps(20);
  EXPECT_NEAR(body.velocity().x, 2.5f, 0.05f);
  const int before = ball_rec.collisions;
  steps(40);
  ASSERT_EQ(ball_rec.collisions, before + 1);
  EXPECT_NEAR(ball_rec.last.relative_velocity.x, -2.5f, 0.1f) << "the pusher came at the ball at 2.5 m/s";
}

INSTANTIATE_TEST_SUITE_P(Pushers, PusherTest,
                         ::testing::Values(PusherCase{"NoBody", false}, PusherCase{"Kinematic", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Islands are solved together, each as it would be alone: a sleeping stack is left where it is
// while a body beside it keeps being simulated, and a ball dropped on the stack wakes all of it
// (the box it lands on and the one under that) so the stack holds it.
TEST_F(PhysicsTest, ASleepingStackStaysPutBesideAnAwakeBodyAndWakesWholeWhenHit) {
  box("floor", {0, 0, 0}, {20, 1, 20});
  auto crate = [&](const char* name, const vec3& at) -> Rigidbody& {
    Object& o = box(name, at, vec3(1.0f));
    return o.add_component<Rigidbody>();
  };
  Rigidbody& lower = crate("lower", {0, 1, 0});
  Rigidbody& upper = crate("upper", {0, 2, 0});
  Object& beside = ball("beside", {4, 1, 0});
  beside.get_component<Rigidbody>()->set_sleeping_allowed(false);
  steps(200);
  ASSERT_TRUE(lower.is_sleeping() && upper.is_sleeping());
  const vec3 upper_at = upper.object().position();
  beside.get_component<Rigidbody>()->set_velocity({0, 0, 1});
  steps(50);
  EXPECT_TRUE(lower.is_sleeping() && upper.is_sleeping()) << "the stack woke without being touched";
  EXPECT_EQ(upper.object().position(), upper_at);
  EXPECT_GT(beside.position().z, 0.5f) << "the awake ball next to it was not simulated";
  EXPECT_NEAR(beside.position().y, 1.0f, 0.03f);

  Object& dropped = ball("dropped", {0, 4, 0});
  steps(35);  // it lands on the stack after about 22
  EXPECT_FALSE(lower.is_sleeping()) << "the whole stack wakes when its top is hit";
  steps(100);
  EXPECT_NEAR(dropped.position().y, 3.0f, 0.05f);
  EXPECT_NEAR(upper.object().position().y, 2.0f, 0.05f);
  EXPECT_NEAR(lower.object().position().y, 1.0f, 0.05f);
}

// A roller moved by code passes over a trigger marker; neither has a dynamic body.
struct RollerCase {
  const char* name;
  bool kinematic_body;
};
class TriggerRollerTest : public PhysicsTest, public ::testing::WithParamInterface<RollerCase> {};

TEST_P(TriggerRollerTest, MarkerFiresTriggerEntryOnBothOnce) {
  Object& marker = box("marker", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
  marker.get_component<Collider>()->set_is_trigger(true);
  auto& marker_rec = marker.add_component<Recorder>();
  box("wall", {2, 0, 1}, {4, 4, 0.2f});  // touches the marker, but neither moves: no entry

  Object& roller = world->create_object("roller");
  roller.add_component<SphereCollider>(0.3f);
  if (GetParam().kinematic_body) roller.add_component<Rigidbody>().set_kinematic(true);
  auto& roller_rec = roller.add_component<Recorder>();
  roller.add_component<StepHook>([](Object& o) { o.translate({0.1f, 0, 0}, Space::World); });

  steps(20);  // x = 2 reached, overlapping
  EXPECT_EQ(marker_rec.triggers, 1);
  EXPECT_EQ(roller_rec.triggers, 1);
  EXPECT_EQ(marker_rec.last_trigger_object.get(), &roller);
  EXPECT_EQ(roller_rec.last_trigger_object.get(), &marker);
  steps(30);  // past it and away
  EXPECT_EQ(marker_rec.triggers, 1);
  EXPECT_EQ(roller_rec.triggers, 1);
  EXPECT_EQ(marker_rec.collisions + roller_rec.collisions, 0) << "a trigger never reports a collision";
}

INSTANTIATE_TEST_SUITE_P(Rollers, TriggerRollerTest,
                         ::testing::Values(RollerCase{"NoBody", false}, RollerCase{"Kinematic", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, FastBallDoesNotPassThroughThinWall) {
  Object& wall = box("wall", {0, 0, 5}, {4, 4, 0.1f});
  auto& wall_rec = wall.add_component<Recorder>();
  Object& b = ball("ball", {0, 0, 0}, 0.2f);
  auto& rb = *b.get_component<Rigidbody>();
  rb.set_use_gravity(false);
  rb.add_force({0, 0, 150}, ForceKind::VelocityChange);  // 3 m per step against a 0.1 wall
  steps(10);
  EXPECT_EQ(wall_rec.collisions, 1);
  EXPECT_LT(b.position().z, 5.0f);
}

// Only bodies near their sweep threshold are swept, so one that speeds up gradually (falling 60 m
// reaches 0.69 m a step, beyond its own 0.4 m size) must still be caught before it gets there, as
// must one that a single push makes fast.
TEST_F(PhysicsTest, BodiesThatBecomeFastAreSweptAndStopAtThinFloors) {
  struct Case {
    const char* name;
    float height;
    float push;  // m/s downwards, at once
  };
  for (const Case& c : {Case{"falls", 60.0f, 0.0f}, Case{"pushed", 3.0f, 60.0f}, Case{"both", 30.0f, 20.0f}}) {
    SCOPED_TRACE(c.name);
    Object& floor = box("floor", {0, 0, 0}, {6, 0.05f, 6});
    auto& floor_rec = floor.add_component<Recorder>();
    Object& b = ball("ball", {0, c.height, 0}, 0.2f);
    if (c.push > 0.0f) b.get_component<Rigidbody>()->add_force({0, -c.push, 0}, ForceKind::VelocityChange);
    steps(250);
    EXPECT_GE(floor_rec.collisions, 1);
    EXPECT_GT(b.position().y, 0.0f) << "the ball came through the floor";
    world->destroy(floor);
    world->destroy(b);
    steps(1);
  }
}

// A ball on a row of tiles pairs with the next tiles well before it reaches them (the broadphase
// pads bounds), and those pairs are not tested for contacts while they are apart: each tile must
// still take the ball over as it rolls on, whatever side it comes from.
TEST_F(PhysicsTest, ABallRollingOverARowOfTilesMeetsEachAndStaysOnTop) {
  for (const float speed : {3.0f, -3.0f}) {
    SCOPED_TRACE(speed);
    std::vector<Object*> tiles;
    std::vector<Recorder*> heard;
    for (int i = 0; i < 8; ++i) {
      tiles.push_back(&box("tile", {static_cast<float>(i), 0, 0}, vec3(1.0f)));
      heard.push_back(&tiles.back()->add_component<Recorder>());
    }
    Object& b = ball("ball", {speed > 0 ? 0.0f : 7.0f, 0.9f, 0}, 0.4f);
    b.get_component<Rigidbody>()->add_force({speed, 0, 0}, ForceKind::VelocityChange);
    float lowest = b.position().y;
    for (int i = 0; i < 250; ++i) {
      steps(1);
      if (b.position().x > -0.4f && b.position().x < 7.4f) lowest = std::min(lowest, b.position().y);
    }
    EXPECT_GT(lowest, 0.88f) << "the ball sank between or into the tiles";
    EXPECT_TRUE(speed > 0 ? b.position().x > 7.5f : b.position().x < -0.5f) << "the ball stopped at " << b.position().x;
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_GE(heard[i]->collisions, 1) << "tile " << i;
    for (Object* t : tiles) world->destroy(*t);
    world->destroy(b);
    steps(1);
  }
}

TEST_F(PhysicsTest, DynamicBodyFallingThroughTriggerIsNotStopped) {
  Object& zone = box("zone", {0, 0, 0}, {4, 1, 4});
  zone.get_component<Collider>()->set_is_trigger(true);
  auto& zone_rec = zone.add_component<Recorder>();
  Object& b = ball("ball", {0, 2, 0});
  steps(60);
  EXPECT_EQ(zone_rec.triggers, 1);
  EXPECT_LT(b.position().y, -2.0f);
}

// What a handler does to the world while entries are being delivered. The floor joined first, so
// it hears first and acts before the ball hears; whichever side it ended, the ball hears nothing of it.
enum class Act { DestroyOther, DeactivateOther, DisableOtherCollider, DestroySelf, DisableOwnCollider };
struct ActCase {
  const char* name;
  Act act;
};
class HandlerActTest : public PhysicsTest, public ::testing::WithParamInterface<ActCase> {};

TEST_P(HandlerActTest, HandlerMayEndEitherObject) {
  Object& floor = box("floor", {0, 0, 0}, {10, 1, 10});
  auto& floor_rec = floor.add_component<Recorder>();
  Object& b = ball("ball", {0, 1.5f, 0});
  auto& ball_rec = b.add_component<Recorder>();
  Ref<Object> ball_ref(b);
  Ref<Object> floor_ref(floor);
  floor_rec.on_hit = [&, act = GetParam().act](const Contact& c) {
    Object* other = c.other.get();
    ASSERT_NE(other, nullptr);
    switch (act) {
      case Act::DestroyOther:
        destroy(*other);
        break;
      case Act::DeactivateOther:
        other->set_active(false);
        break;
      case Act::DisableOtherCollider:
        c.other_collider->set_enabled(false);
        break;
      case Act::DestroySelf:
        destroy(*floor_ref);
        break;
      case Act::DisableOwnCollider:
        c.collider->set_enabled(false);
        break;
    }
  };
  steps(60);
  if (floor_ref) {
    EXPECT_EQ(floor_rec.collisions, 1);
  }
  if (ball_ref) {
    EXPECT_EQ(ball_rec.collisions, 0) << "nothing is delivered of a collider its handler switched off";
  }
  switch (GetParam().act) {
    case Act::DestroyOther:
      EXPECT_FALSE(ball_ref);
      break;
    case Act::DestroySelf:
      EXPECT_FALSE(floor_ref);
      break;
    default:
      EXPECT_TRUE(ball_ref && floor_ref);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Acts, HandlerActTest,
                         ::testing::Values(ActCase{"DestroyOther", Act::DestroyOther},
                                           ActCase{"DeactivateOther", Act::DeactivateOther},
                                           ActCase{"DisableOtherCollider", Act::DisableOtherCollider},
                                           ActCase{"DestroySelf", Act::DestroySelf},
                                           ActCase{"DisableOwnCollider", Act::DisableOwnCollider}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, DestroyedObjectStopsBeingHitAfterTheFrame) {
  Object& floor = box("floor", {0, 0, 0}, {10, 1, 10});
  auto& floor_rec = floor.add_component<Recorder>();
  Object& b = ball("ball", {0, 1.5f, 0});
  floor_rec.on_hit = [](const Contact& c) {
    if (Object* o = c.other.get()) destroy(*o);
  };
  Ref<Object> ball_ref(b);
  steps(30);
  EXPECT_FALSE(ball_ref);
  // A second ball must be a fresh contact, not confused with the freed one.
  ball("ball2", {0, 1.5f, 0});
  steps(30);
  EXPECT_EQ(floor_rec.collisions, 2);
}

}  // namespace
}  // namespace pb::test

namespace pb::test {

// Static children of a sliding deck move together; each child still meets balls, answers queries
// and leaves on its own.
TEST_F(PhysicsTest, ChildrenOfAMovingParentKeepTheirOwnContactsAndQueries) {
  Object& deck = world->create_object("deck");
  deck.add_component<StepHook>([](Object& o) { o.translate({0.0005f, 0, 0}, Space::World); });
  Object* sides[2] = {};
  Recorder* side_rec[2] = {};
  Recorder* ball_rec[2] = {};
  Object* balls[2] = {};
  for (int k = 0; k < 2; ++k) {
    Object& side = world->create_object(k == 0 ? "left" : "right", &deck);
    side.set_local_position({k == 0 ? -2.0f : 2.0f, 0, 0});
    side.set_tag(k == 0 ? "A" : "B");
    side.add_component<BoxCollider>(vec3(2, 1, 2));
    side_rec[k] = &side.add_component<Recorder>();
    sides[k] = &side;
    balls[k] = &ball(k == 0 ? "ball_left" : "ball_right", {k == 0 ? -2.0f : 2.0f, 2, 0});
    ball_rec[k] = &balls[k]->add_component<Recorder>();
  }
  steps(120);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ball_rec[k]->collisions, 1);
    EXPECT_EQ(ball_rec[k]->last.other.get(), sides[k]);
    EXPECT_EQ(side_rec[k]->collisions, 1);
    EXPECT_EQ(side_rec[k]->last.other.get(), balls[k]);
    EXPECT_NEAR(balls[k]->position().y, 1.0f, 0.05f);
  }
  auto ray_down = [&](float x, std::string_view tag) {
    return physics.raycast({x, 0.9f, 0.5f}, {0, -1, 0}, 5, {}, tag);
  };
  EXPECT_FALSE(ray_down(2.0f, "A").has_value()) << "the tag is the child's, not the deck's";
  auto hit = ray_down(2.0f, "B");
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, sides[1]);
  std::vector<Collider*> found;
  EXPECT_EQ(physics.overlap_sphere(sides[0]->position() + vec3(0, 0.5f, 0), 0.1f, found, {}, "A"), 1u);
  EXPECT_EQ(found.empty() ? nullptr : &found[0]->object(), sides[0]);

  sides[0]->get_component<BoxCollider>()->set_enabled(false);
  steps(60);
  EXPECT_LT(balls[0]->position().y, 0.0f) << "the left ball falls once its box has gone";
  EXPECT_NEAR(balls[1]->position().y, 1.0f, 0.05f);
  EXPECT_EQ(ball_rec[1]->collisions, 1) << "the right box's contact carries on";
  hit = ray_down(sides[1]->position().x, {});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, sides[1]);
  const auto left_ray = ray_down(sides[0]->position().x, {});
  EXPECT_TRUE(!left_ray || left_ray->object != sides[0]) << "a box that left is no longer hit";
}

// A ball fired from the centre of a turning ring of 24 segments, at the seam between two of them,
// touches both in one step. Whatever a handler switches off is heard of no more in that step.
enum class RingAct { Nothing, DisableBallCollider, DestroyBall, DeactivateBall, SegmentDisablesItself };
struct RingShot {
  int ball_hears = 0;
  int segments_hear = 0;
};

// Segments join the world first, so a segment hears each contact before the ball does.
RingShot shoot_at_ring(float aim_degrees, RingAct act, bool triggers) {
  constexpr int kSegments = 24;
  constexpr float kRadius = 3.0f;
  TestWorld world;
  world->add_system<PhysicsWorld>();
  Object& ring = world->create_object("ring");
  ring.add_component<StepHook>([](Object& o) { o.rotate({0, 0.5f, 0}, Space::World); });
  const float step_angle = 360.0f / kSegments;
  const float length = 2.0f * kRadius * std::tan(glm::radians(step_angle / 2.0f));
  std::vector<Recorder*> segments;
  for (int i = 0; i < kSegments; ++i) {
    const float a = glm::radians(step_angle * static_cast<float>(i));
    Object& seg = world->create_object("segment" + std::to_string(i), &ring);
    seg.set_local_position({kRadius * std::cos(a), 0, kRadius * std::sin(a)});
    seg.set_local_rotation(glm::angleAxis(glm::radians(90.0f) - a, vec3_up));  // local z points outwards
    auto& collider = seg.add_component<BoxCollider>(vec3(length, 1.0f, 0.3f));
    collider.set_is_trigger(triggers);
    Recorder& rec = seg.add_component<Recorder>();
    if (act == RingAct::SegmentDisablesItself) {
      rec.on_hit = [&collider](const Contact&) { collider.set_enabled(false); };
      rec.on_trigger = [&collider](Collider&) { collider.set_enabled(false); };
    }
    segments.push_back(&rec);
  }
  world->step(2, 0.02f);  // the ring has turned, so its segments move as one
  Object& b = world->create_object("ball");
  b.add_component<SphereCollider>(0.4f);
  auto& body = b.add_component<Rigidbody>();
  body.set_use_gravity(false);
  const float aim = glm::radians(aim_degrees);
  body.set_velocity(vec3(std::cos(aim), 0, std::sin(aim)) * 15.0f);
  Recorder& ball_rec = b.add_component<Recorder>();
  const auto react = [&b, act] {
    switch (act) {
      case RingAct::DisableBallCollider:
        b.get_component<SphereCollider>()->set_enabled(false);
        break;
      case RingAct::DestroyBall:
        destroy(b);
        break;
      case RingAct::DeactivateBall:
        b.set_active(false);
        break;
      default:
        break;
    }
  };
  // Counted here: the ball's own recorder may be destroyed with it.
  RingShot shot;
  ball_rec.on_hit = [react, &shot](const Contact&) {
    ++shot.ball_hears;
    react();
  };
  ball_rec.on_trigger = [react, &shot](Collider&) {
    ++shot.ball_hears;
    react();
  };
  // The step of the first contact is the one that counts.
  for (int k = 0; k < 20 && shot.ball_hears + shot.segments_hear == 0; ++k) {
    world->step(1, 0.02f);
    for (const Recorder* r : segments) shot.segments_hear += r->collisions + r->triggers;
  }
  return shot;
}

TEST(RingContactsTest, NothingIsDeliveredOfAColliderSwitchedOffByAHandler) {
  struct Case {
    RingAct act;
    const char* name;
    int ball_hears;
    int segments_hear;  // -1: each segment the ball touched
  } cases[] = {
      {RingAct::DisableBallCollider, "the ball disables its collider", 1, 1},
      {RingAct::DestroyBall, "the ball destroys itself", 1, 1},
      {RingAct::DeactivateBall, "the ball deactivates itself", 1, 1},
      {RingAct::SegmentDisablesItself, "each segment disables its collider", 0, -1},
  };
  // The seam starts at 7.5 degrees and turns back half a degree a step until the ball gets there.
  for (const bool triggers : {false, true}) {
    for (const float aim : {2.0f, 2.5f, 3.0f}) {
      SCOPED_TRACE(testing::Message() << (triggers ? "trigger" : "solid") << " ring, aim " << aim);
      const RingShot untouched = shoot_at_ring(aim, RingAct::Nothing, triggers);
      ASSERT_EQ(untouched.ball_hears, 2) << "the ball must reach both segments of the seam in one step";
      ASSERT_EQ(untouched.segments_hear, 2);
      for (const Case& c : cases) {
        const RingShot shot = shoot_at_ring(aim, c.act, triggers);
        EXPECT_EQ(shot.ball_hears, c.ball_hears) << c.name;
        EXPECT_EQ(shot.segments_hear, c.segments_hear < 0 ? untouched.segments_hear : c.segments_hear) << c.name;
      }
    }
  }
}

}  // namespace pb::test
