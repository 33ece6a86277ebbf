// Simple pools: filling, first-free reuse, growth, hierarchy checks, the component pool.
#include <gtest/gtest.h>

#include "services/vorlix_pool_simple.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

// A minimal component carried by the "Ring" template, which gives the component pool a type to
// find on each instance.
struct Marker : Behaviour {
  int id = 0;
};

// Registers the template and loads an empty scene for the instances to live in. Each test builds
// its pool as a local, so the pool is gone before the world it refers to.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring = &world->registry().add_template("Ring", [](Object& root) { root.add_component<Marker>(); });
    world.load("Game", [](Engine&) {});
  }
  test::TestWorld world;
  const Template* ring = nullptr;
};

TEST_F(PoolTest, FillsAtOnceWithSwitchedOffInstancesAtTheRoot) {
  VorlixPoolSimple pool(world.engine(), "Platform", ring, 20, true);
  ASSERT_EQ(pool.pooledObjects.size(), 20u);
  for (auto& o : pool.pooledObjects) {
    EXPECT_FALSE(o->own_active());
    // No container was passed, so the instances have no parent.
    EXPECT_EQ(o->parent(), nullptr);
  }
}

TEST_F(PoolTest, GrowsByOneWhenEveryInstanceIsInUse) {
  VorlixPoolSimple pool(world.engine(), "Platform", ring, 20, true);
  for (int i = 0; i < 20; ++i) ASSERT_NE(pool.GetPooledObject(true), nullptr);
  Object* extra = pool.GetPooledObject(true);
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->own_active());
  EXPECT_EQ(pool.pooledObjects.size(), 21u);
  // Growth appends, so the indices of earlier instances do not move.
  EXPECT_EQ(pool.pooledObjects.back().get(), extra);
}

TEST_F(PoolTest, WithoutGrowthAFullPoolGivesNothing) {
  VorlixPoolSimple pool(world.engine(), "Fixed", ring, 3, false);
  for (int i = 0; i < 3; ++i) ASSERT_NE(pool.GetPooledObject(), nullptr);
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
  // The index form reports a full pool with -1 where the object form gives null.
  EXPECT_EQ(pool.GetPooledObjectIndex(true), -1);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
}

TEST_F(PoolTest, ReturnEverythingMakesIndexZeroFirstAgain) {
  VorlixPoolSimple pool(world.engine(), "Platform", ring, 4, true);
  Object* first = pool.GetPooledObject();
  // Puts a second instance in use, so the later request would not get index 0 unless the return
  // had freed it.
  pool.GetPooledObject();
  pool.ReturnToPoolEverything();
  for (auto& o : pool.pooledObjects) EXPECT_FALSE(o->own_active());
  EXPECT_EQ(pool.GetPooledObject(vec3(1, 2, 3)), first);
  EXPECT_EQ(first->position(), vec3(1, 2, 3));
}

TEST_F(PoolTest, HierarchyRequestsTreatAnInstanceUnderAnInactiveParentAsFree) {
  Object& container = world->create_object("container");
  VorlixPoolSimple pool(world.engine(), "Nested", ring, 1, false, &container);
  Object* only = pool.pooledObjects[0].get();
  EXPECT_EQ(only->parent(), &container);
  // Own flag on, parent off: the two kinds of request must now disagree about the same instance.
  only->set_active(true);
  container.set_active(false);
  EXPECT_EQ(pool.GetPooledObject(false), nullptr) << "own flag on: not free for a plain request";
  EXPECT_EQ(pool.GetHierarchyPooledObject(false), only);
}

TEST_F(PoolTest, ComponentPoolHandsOutTheSameFreeComponentUntilItIsUsed) {
  PoolSimpleComponent<Marker> pool(world.engine(), "HitParticle", ring, 5, true);
  ASSERT_EQ(pool.pooledComponents.size(), 5u);
  Marker* a = pool.GetPooledComponent();
  // A component request does not switch the object on, so the instance still counts as free and
  // the same one is found again.
  EXPECT_EQ(pool.GetPooledComponent(), a);
  EXPECT_FALSE(a->object().own_active()) << "the caller switches it on";
  // With all five in use, the next request has to grow both lists together; the new pair sits at
  // index 5.
  for (auto& o : pool.pooledObjects) o->set_active(true);
  Marker* grown = pool.GetPooledComponent();
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(pool.pooledComponents.size(), 6u);
  EXPECT_EQ(&grown->object(), pool.pooledObjects[5].get()) << "the lists stay parallel";
}

TEST_F(PoolTest, NoTemplateMeansAnEmptyPool) {
  VorlixPoolSimple pool(world.engine(), "Empty", nullptr, 5, false);
  EXPECT_TRUE(pool.pooledObjects.empty());
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
}

TEST_F(PoolTest, InstancesDestroyedWithTheirSceneAreNeverHandedOut) {
  VorlixPoolSimple pool(world.engine(), "Platform", ring, 2, false);
  world->registry().add_scene("Other", [](Engine&) {});
  // The pooled instances belong to "Game" and go with it when the scene changes. With growth off,
  // null shows that the dead entries were skipped, not replaced.
  world->load_scene("Other");
  world.step();
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
}

}  // namespace
}  // namespace pb::services
