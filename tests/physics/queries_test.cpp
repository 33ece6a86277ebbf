// Ray casts and sphere queries: reach, triggers, tags, moving colliders and deactivated objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "tests/physics/physics_support.h"

namespace pb::test {
namespace {

struct RayReachCase {
  float wall_distance;
  bool hit;
};
class RayReachTest : public PhysicsTest, public ::testing::WithParamInterface<RayReachCase> {};

TEST_P(RayReachTest, RayOfLengthPoint51MeetsOnlyWallsWithinIt) {
  const float d = GetParam().wall_distance;
  Object& wall = box("wall", {0, 0, d + 0.05f}, {2, 2, 0.1f});  // near face at z = d
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 0.51f);
  ASSERT_EQ(hit.has_value(), GetParam().hit);
  if (!hit) return;
  EXPECT_NEAR(hit->distance, d, 0.01f);
  EXPECT_NEAR(hit->point.z, d, 0.01f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->object, &wall);
  EXPECT_EQ(hit->collider, wall.get_component<Collider>());
}

INSTANTIATE_TEST_SUITE_P(Walls, RayReachTest,
                         ::testing::Values(RayReachCase{0.4f, true}, RayReachCase{0.6f, false},
                                           RayReachCase{0.5f, true}));

TEST_F(PhysicsTest, RayMeetsOrIgnoresTriggersAsAsked) {
  Object& marker = box("marker", {0, 0, 1}, {1, 1, 0.2f});
  marker.get_component<Collider>()->set_is_trigger(true);
  Object& wall = box("wall", {0, 0, 3}, {1, 1, 0.2f});
  const auto through = physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, QueryTriggers::Ignore);
  ASSERT_TRUE(through);
  EXPECT_EQ(through->object, &wall);
  const auto meets = physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, QueryTriggers::Collide);
  ASSERT_TRUE(meets);
  EXPECT_EQ(meets->object, &marker);
  EXPECT_NEAR(meets->distance, 0.9f, 0.01f);
  // Unasked, the world's setting decides.
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f)->object, &marker);
  physics.set_queries_hit_triggers(false);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f)->object, &wall);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, QueryTriggers::Collide)->object, &marker);
}

TEST_F(PhysicsTest, RayTagFilterSkipsOtherTags) {
  box("near", {0, 0, 1}, {1, 1, 0.2f});
  Object& far = box("far", {0, 0, 3}, {1, 1, 0.2f});
  far.set_tag("Obstacle");
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 2}, 10.0f, QueryTriggers::Collide, "Obstacle");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &far);
}

TEST_F(PhysicsTest, ZeroDirectionRayIsLoggedAndMisses) {
  box("wall", {0, 0, 0}, {1, 1, 1});
  LogCapture capture;
  EXPECT_FALSE(physics.raycast({0, 0, -2}, {0, 0, 0}, 10.0f));
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
}

TEST_F(PhysicsTest, RayFindsTheChildColliderOfACompoundBody) {
  Object& body = world->create_object("body");
  body.add_component<BoxCollider>(vec3(1.0f));
  auto& side = body.add_component<BoxCollider>(vec3(1.0f));
  side.set_center({3, 0, 0});
  body.add_component<Rigidbody>().set_use_gravity(false);
  const auto hit = physics.raycast({3, 5, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &side);
  EXPECT_NEAR(hit->point.y, 0.5f, 0.01f);
  EXPECT_EQ(side.attached_rigidbody(), body.get_component<Rigidbody>());
}

// A closed box of triangles, as a segment's mesh: twelve triangles, more than the ring has members,
// so a triangle's index taken for a member's names another segment (or none).
void add_box_mesh(Object& o, const vec3& size) {
  const vec3 h = size * 0.5f;
  std::vector<vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  o.add_component<MeshCollider>(std::move(v),
                                std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

enum class SegmentKind { Box, Mesh };
class TurningRingTest : public PhysicsTest, public ::testing::WithParamInterface<SegmentKind> {};

// A ring turned a little each physics step holds six segments; a query at a fixed point must
// find the segment that is under it at that moment, also when asked in the step right after the turn.
TEST_P(TurningRingTest, SphereQueryFindsSegmentUnderThePoint) {
  constexpr int kSegments = 6;
  constexpr float kRadius = 2.0f;
  const vec3 probe{kRadius, 0, 0};
  Object& ring = world->create_object("ring");
  std::vector<Object*> segments;
  for (int k = 0; k < kSegments; ++k) {
    Object& seg = world->create_object("segment" + std::to_string(k), &ring);
    const float a = glm::radians(60.0f * static_cast<float>(k));
    seg.set_local_position({kRadius * std::cos(a), 0, -kRadius * std::sin(a)});
    seg.set_local_rotation(glm::angleAxis(a, vec3_up));
    const vec3 size{0.6f, 0.2f, 1.0f};  // 1.0 along the ring: gaps between
    if (GetParam() == SegmentKind::Box) {
      seg.add_component<BoxCollider>(size);
    } else {
      add_box_mesh(seg, size);
    }
    seg.set_tag(k % 2 == 0 ? "Obstacle" : "Safe");
    segments.push_back(&seg);
  }
  // From transforms alone: the segment the probe is well inside (its centre within 0.5 along the
  // ring, 0.4), `gap` when the probe is well clear of all (0.75), or nullptr near an edge (not judged).
  Object gap("gap");
  auto expected = [&]() -> Object* {
    float nearest = 1e9f;
    Object* best = nullptr;
    for (Object* s : segments) {
      const float d = glm::length(s->position() - probe);
      if (d < nearest) {
        nearest = d;
        best = s;
      }
    }
    return nearest < 0.4f ? best : nearest > 0.75f ? &gap : nullptr;
  };
  std::vector<Collider*> found;
  int over = 0;
  int clear = 0;
  int mismatches = 0;
  auto judge = [&](Object* want) {
    if (want == nullptr) return;
    Object* got = found.empty() ? &gap : found.size() == 1 ? &found[0]->object() : nullptr;
    if (got != want) ++mismatches;
    ++(want == &gap ? clear : over);
  };
  ring.add_component<StepHook>([&](Object& r) {
    r.rotate({0, 7.0f, 0}, Space::Self);
    physics.overlap_sphere(probe, 0.1f, found);  // in the same step as the turn
    judge(expected());
  });
  steps(100);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(over, 20) << "the probe should have been over a segment many times";
  EXPECT_GT(clear, 10) << "and over the gaps";
  // And from outside any hook, after the frame wrote nothing new.
  for (int i = 0; i < 5; ++i) {
    steps(1);
    physics.overlap_sphere(probe, 0.1f, found);
    judge(expected());
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Segments, TurningRingTest, ::testing::Values(SegmentKind::Box, SegmentKind::Mesh),
                         [](const ::testing::TestParamInfo<SegmentKind>& p) {
                           return p.param == SegmentKind::Box ? "Box" : "Mesh";
                         });

// Mesh members of a group, found by a ray and hit by a falling ball: each names the member it met,
// not the member whose index equals the triangle's.
TEST_F(PhysicsTest, RayAndContactNameTheMeshMemberOfAGroupTheyMet) {
  Object& ring = world->create_object("ring");
  std::vector<Object*> segments;
  for (int k = 0; k < 6; ++k) {
    Object& seg = world->create_object("segment" + std::to_string(k), &ring);
    seg.set_local_position({2.0f * static_cast<float>(k), 0, 0});
    add_box_mesh(seg, vec3(1.0f, 0.2f, 1.0f));
    segments.push_back(&seg);
  }
  ring.set_position({0, 0, 0.01f});  // moved: the segments become one group
  steps(2);
  for (int k = 0; k < 6; ++k) {
    const auto hit = physics.raycast(segments[k]->position() + vec3(0, 3, 0), {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit) << k;
    EXPECT_EQ(hit->object, segments[k]) << k;
    EXPECT_NEAR(hit->point.y, 0.1f, 0.01f) << k;
  }
  Object& falling = ball("ball", segments[4]->position() + vec3(0, 1.0f, 0), 0.25f);
  auto& heard = falling.add_component<Recorder>();
  steps(60);
  ASSERT_GE(heard.collisions, 1);
  EXPECT_EQ(heard.last.other.get(), segments[4]);
}

// A tall turning tower of 240 members, one compound, queried every step: after the first queries
// Bullet gets nothing new from the heap (the compound's per-child table alone is beyond the small
// blocks that are recycled).
TEST_F(PhysicsTest, SphereQueriesOnABigGroupAllocateNothingOnceWarm) {
  Object& tower = world->create_object("tower");
  for (int k = 0; k < 240; ++k) {
    Object& seg = world->create_object("segment", &tower);
    const float a = glm::radians(30.0f * static_cast<float>(k % 12));
    seg.set_local_position({2.0f * std::cos(a), 0.5f * static_cast<float>(k / 12), 2.0f * std::sin(a)});
    if (k % 2 == 0) {
      seg.add_component<BoxCollider>(vec3(0.5f, 0.2f, 0.5f));
    } else {
      add_box_mesh(seg, vec3(0.5f, 0.2f, 0.5f));
    }
  }
  std::vector<Collider*> found;
  std::size_t hits = 0;
  tower.add_component<StepHook>([&](Object& t) {
    t.rotate({0, 5.0f, 0}, Space::World);
    hits += physics.overlap_sphere({2, 3, 0}, 0.3f, found);
  });
  steps(10);
  const std::uint64_t before = PhysicsWorld::bullet_allocations();
  hits = 0;
  steps(30);
  EXPECT_EQ(PhysicsWorld::bullet_allocations(), before);
  EXPECT_GT(hits, 0u) << "the queries found segments";
}

// A turning ring queried in every step, beside a ball rolling on the floor: its colliders are
// brought to their objects once a step, and its members are looked at again only when one of
// them moves against the ring.
TEST_F(PhysicsTest, TurningGroupIsSyncedOnceAStepAndItsMembersOnlyWhenOneMoves) {
  constexpr int kSegments = 24;
  Object& ring = world->create_object("ring");
  std::vector<Object*> segments;
  for (int k = 0; k < kSegments; ++k) {
    Object& seg = world->create_object("segment", &ring);
    const float a = glm::radians(15.0f * static_cast<float>(k));
    seg.set_local_position({3.0f * std::cos(a), 5.0f, 3.0f * std::sin(a)});
    seg.add_component<BoxCollider>(vec3(0.5f));
    segments.push_back(&seg);
  }
  box("floor", {0, 0, 0}, {20, 1, 20});
  Object& rolling = ball("ball", {-5, 1, 0});
  rolling.get_component<Rigidbody>()->set_velocity({2, 0, 0});
  std::vector<Collider*> found;
  ring.add_component<StepHook>([&](Object& r) {
    r.rotate({0, 3.0f, 0}, Space::World);
    physics.overlap_sphere({3, 5, 0}, 0.1f, found);
  });
  steps(5);  // the ring has become one group
  const auto before = physics.sync_counts();
  steps(20);
  const auto after = physics.sync_counts();
  EXPECT_EQ(after.syncs - before.syncs, 20u) << "the query's sync leaves nothing for the step's own";
  EXPECT_EQ(after.group_syncs - before.group_syncs, 20u) << "the ring follows its root once a step";
  EXPECT_EQ(after.members_seen, before.members_seen) << "no member moved against the ring";

  // One member is lifted off the ring: the next sync looks at the members once and
  // places it, so a query at its new place finds it.
  Object& moved = *segments[0];
  moved.set_local_position(moved.local_position() + vec3(0, 2, 0));
  steps(1);
  EXPECT_EQ(physics.sync_counts().members_seen - after.members_seen, static_cast<std::uint64_t>(kSegments));
  EXPECT_EQ(physics.overlap_sphere(moved.position(), 0.1f, found), 1u);
  EXPECT_EQ(&found[0]->object(), &moved);
  steps(3);
  EXPECT_EQ(physics.sync_counts().members_seen - after.members_seen, static_cast<std::uint64_t>(kSegments));
  EXPECT_GT(rolling.position().x, -4.5f) << "the ball rolled on meanwhile";

  // A member taken out of the ring stops following it.
  moved.set_parent(nullptr);
  const vec3 left_at = moved.position();
  steps(10);
  EXPECT_EQ(physics.overlap_sphere(left_at, 0.1f, found), 1u) << "it stays where it was left";
}

// A body hung under a falling body follows it, though nothing but the physics moved anything.
TEST_F(PhysicsTest, BodyUnderAFallingBodyFollowsIt) {
  Object& faller = ball("faller", {0, 10, 0});
  Object& carried = world->create_object("carried", &faller);
  carried.set_local_position({3, 0, 0});
  carried.add_component<Rigidbody>().set_kinematic(true);
  carried.add_component<BoxCollider>(vec3(0.5f));
  std::vector<Collider*> found;
  for (int i = 0; i < 30; ++i) {
    steps(1);
    ASSERT_EQ(physics.overlap_sphere(carried.position(), 0.05f, found), 1u) << "step " << i;
    EXPECT_EQ(&found[0]->object(), &carried);
  }
  EXPECT_LT(faller.position().y, 9.0f) << "the body fell meanwhile";
}

TEST_F(PhysicsTest, SphereQueryHonoursTriggerChoiceAndReportsEachColliderOnce) {
  Object& solid = box("solid", {0, 0, 0}, {1, 1, 1});
  Object& zone = box("zone", {0.5f, 0, 0}, {1, 1, 1});
  zone.get_component<Collider>()->set_is_trigger(true);
  box("far", {5, 0, 0}, {1, 1, 1});
  std::vector<Collider*> found;
  EXPECT_EQ(physics.overlap_sphere({0.3f, 0, 0}, 0.5f, found), 2u);
  EXPECT_EQ(physics.overlap_sphere({0.3f, 0, 0}, 0.5f, found, QueryTriggers::Ignore), 1u);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->object(), &solid);
  EXPECT_EQ(physics.overlap_sphere({3, 0, 0}, 0.5f, found), 0u);
}

// A handler acting on each hit in turn (scoring, destroying) must meet them in an order of the
// world's own, whatever shape the broadphase tree took: the order the colliders joined it.
TEST_F(PhysicsTest, SphereQueryListsCollidersInTheOrderTheyJoinedTheWorld) {
  const float placements[][6] = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}};
  for (const auto& xs : placements) {
    std::vector<Object*> made;
    for (const float x : xs) made.push_back(&ball("b", {x * 1.5f - 4.0f, 0.0f, 0.0f}));
    for (Object* o : made) o->get_component<Rigidbody>()->set_use_gravity(false);
    steps(3);
    std::vector<Collider*> found;
    ASSERT_EQ(physics.overlap_sphere({0, 0, 0}, 10.0f, found), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(&found[i]->object(), made[i]) << "hit " << i;
    for (Object* o : made) world->destroy(*o);
    steps(1);
  }
}

struct RemovalCase {
  const char* name;
  bool deactivate_object;  // else disable the collider
};
class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, LeavingAndComingBackRemovesFromQueriesAndRestores) {
  Object& wall = box("wall", {0, 0, 2}, {2, 2, 0.2f});
  Object& b = ball("ball", {0, 0, -2});
  b.get_component<Rigidbody>()->set_use_gravity(false);
  auto turn = [&](bool on) {
    if (GetParam().deactivate_object) {
      wall.set_active(on);
      b.set_active(on);
    } else {
      wall.get_component<Collider>()->set_enabled(on);
      b.get_component<Collider>()->set_enabled(on);
    }
  };
  std::vector<Collider*> found;
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5.0f));
  ASSERT_EQ(physics.overlap_sphere({0, 0, -2}, 0.1f, found), 1u);
  turn(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5.0f));
  EXPECT_EQ(physics.overlap_sphere({0, 0, -2}, 0.1f, found), 0u);
  steps(3);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5.0f));
  turn(true);
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 5.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
  EXPECT_EQ(physics.overlap_sphere({0, 0, -2}, 0.1f, found), 1u);
  EXPECT_EQ(&found[0]->object(), &b);
  EXPECT_EQ(found[0]->attached_rigidbody(), b.get_component<Rigidbody>()) << "back as part of its body";
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(RemovalCase{"DeactivateObject", true},
                                           RemovalCase{"DisableCollider", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pb::test

namespace pb::test {
namespace {

// Each shape at the origin of an object scaled by 2; a ray straight down finds its top.
struct ShapeCase {
  const char* name;
  std::function<Collider&(Object&)> add;
  float top;
};
class ShapeTopTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTopTest, RayDownFindsScaledTop) {
  Object& o = world->create_object("shape");
  o.set_local_scale(vec3(2.0f));
  Collider& c = GetParam().add(o);
  const auto hit = physics.raycast({0.05f, 10, 0.05f}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, GetParam().top, 0.02f);
  EXPECT_GT(hit->normal.y, 0.99f);
  EXPECT_EQ(hit->collider, &c);
}

std::vector<vec3> quad_vertices(float y) { return {{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}}; }

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTopTest,
    ::testing::Values(
        ShapeCase{"Box", [](Object& o) -> Collider& { return o.add_component<BoxCollider>(vec3(1.0f, 0.5f, 1.0f)); },
                  0.5f},
        ShapeCase{"Sphere", [](Object& o) -> Collider& { return o.add_component<SphereCollider>(0.5f); }, 1.0f},
        ShapeCase{"CapsuleY", [](Object& o) -> Collider& { return o.add_component<CapsuleCollider>(0.5f, 2.0f, 1); },
                  2.0f},
        ShapeCase{"CapsuleX", [](Object& o) -> Collider& { return o.add_component<CapsuleCollider>(0.5f, 2.0f, 0); },
                  1.0f},
        ShapeCase{
            "Mesh",
            [](Object& o) -> Collider& {
              return o.add_component<MeshCollider>(quad_vertices(0.25f), std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
            },
            0.5f},
        ShapeCase{"BoxWithCentre",
                  [](Object& o) -> Collider& {
                    auto& b = o.add_component<BoxCollider>(vec3(1.0f));
                    b.set_center({0, 1, 0});
                    return b;
                  },
                  3.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, MeshWithIndexOutOfRangeIsLoggedAndTakesNoPart) {
  Object& o = world->create_object("mesh");
  LogCapture capture;
  auto& mesh = o.add_component<MeshCollider>(quad_vertices(0.0f), std::vector<std::uint32_t>{0, 1, 9});
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
  mesh.set_mesh(quad_vertices(0.0f), {0, 2, 1, 0, 3, 2});  // mended: it joins
  EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
}

}  // namespace
}  // namespace pb::test
