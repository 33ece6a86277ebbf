// The pool manager: initial fill and names, growth, weighted templates, random pools, size cache.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "services/vorlix_pool_manager.h"
#include "services/vorlix_pool_manager_cache.h"
#include "services/vorlix_random_pools.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

// Registers two bare templates, describes pools as plain VorlixPool values through single and
// multiple, and hands them to a manager with start. The tests then look pools up by name through
// the manager's static functions and work on the pool that comes back.
class PoolManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    coin = &world->registry().add_template("Coin", [](Object&) {});
    gem = &world->registry().add_template("Gem", [](Object&) {});
  }
  void TearDown() override { Log::set_echo(true); }

  VorlixPool single(std::string name, int size, bool grow = true) {
    VorlixPool p;
    p.name = std::move(name);
    p.objectToPool = coin;
    p.poolSize = size;
    p.willGrow = grow;
    return p;
  }
  // Weights pair with templates by position: the first belongs to coin, the second to gem. The
  // pool size counts per template, so size 2 gives two coins and two gems.
  VorlixPool multiple(std::string name, std::vector<int> weights) {
    VorlixPool p;
    p.name = std::move(name);
    p.poolType = PoolType::Multiple;
    p.objectsToPoolList = {coin, gem};
    p.weightsList = std::move(weights);
    p.poolSize = 2;
    return p;
  }
  // The list is assigned after the manager has been added, so filling has to happen later than
  // add_component. The builder holds its own copy of the list.
  void start(std::vector<VorlixPool> pools) {
    world.load("Pools", [this, pools](Engine& e) {
      manager = &e.create_object("PoolManager").add_component<VorlixPoolManager>();
      manager->pools = pools;
    });
  }

  test::TestWorld world;
  const Template* coin = nullptr;
  const Template* gem = nullptr;
  VorlixPoolManager* manager = nullptr;
};

TEST_F(PoolManagerTest, FillsEveryPoolWithNumberedSwitchedOffInstances) {
  start({single("coins", 3), multiple("mixed", {30, 70})});
  Object* container = VorlixPoolManager::ObjectsContainerTransform();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->name(), "[PooledObjects]");
  VorlixPool* coins = VorlixPoolManager::GetPoolByName(world.engine(), "coins");
  ASSERT_NE(coins, nullptr);
  ASSERT_EQ(coins->pooledObjects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    Object& o = *coins->pooledObjects[static_cast<std::size_t>(i)];
    EXPECT_EQ(o.name(), "Coin " + std::to_string(i));
    EXPECT_FALSE(o.own_active());
    EXPECT_EQ(o.parent(), container);
  }
  VorlixPool* mixed = VorlixPoolManager::GetPoolByName(world.engine(), "mixed");
  ASSERT_EQ(mixed->multiPooledObjects.size(), 2u);
  // The number runs on across pools: "coins" takes 0 to 2, the coins of "mixed" 3 and 4, and its
  // gems 5 and 6. The first index picks the template, the second the instance.
  EXPECT_EQ(mixed->multiPooledObjects[1][1]->name(), "Gem 6");
  EXPECT_EQ(VorlixPoolManager::GetPoolByName(world.engine(), "none"), nullptr);
}

TEST_F(PoolManagerTest, GrowthPlacesBeforeSwitchingOnAndNumbersAfterTheIncrement) {
  start({single("coins", 3)});
  VorlixPool* coins = VorlixPoolManager::GetPoolByName(world.engine(), "coins");
  // Each request switches its instance on, so three requests use up the pool and the next one has
  // to grow it.
  for (int i = 0; i < 3; ++i) EXPECT_NE(coins->GetPooledObject(), nullptr);
  Object* grown = coins->GetPooledObject(vec3(1, 2, 3));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(coins->pooledObjects.size(), 4u);
  // The fill used numbers 0 to 2 and left the count at 3. Growth raises it to 4 before building
  // the name, and the "e" marks an instance added later.
  EXPECT_EQ(grown->name(), "Coin e4");
  EXPECT_TRUE(grown->own_active());
  EXPECT_EQ(grown->position(), vec3(1, 2, 3));
  EXPECT_EQ(grown->parent(), VorlixPoolManager::ObjectsContainerTransform());
  coins->ReturnToPoolEverything();
  // The search starts at index 0 again once everything is returned. Passing false hands the
  // instance out still switched off, so it remains free for the next request.
  EXPECT_EQ(coins->GetPooledObject(false), coins->pooledObjects[0].get());
  EXPECT_FALSE(coins->pooledObjects[0]->own_active());
}

TEST_F(PoolManagerTest, WithoutGrowthAFullPoolGivesNone) {
  start({single("coins", 1, false)});
  VorlixPool* coins = VorlixPoolManager::GetPoolByName(world.engine(), "coins");
  EXPECT_NE(coins->GetPooledObject(), nullptr);
  EXPECT_EQ(coins->GetPooledObject(), nullptr);
  EXPECT_EQ(coins->pooledObjects.size(), 1u);
}

TEST_F(PoolManagerTest, HierarchyRequestsTestTheEffectiveState) {
  Object* parent = nullptr;
  world.load("Pools", [&](Engine& e) {
    parent = &e.create_object("Closed");
    // Growth is off so that a failed search shows as null instead of being hidden by a new
    // instance.
    VorlixPool p = single("coins", 1, false);
    p.objectsContainer = parent;
    manager = &e.create_object("PoolManager").add_component<VorlixPoolManager>();
    manager->pools = {p};
  });
  VorlixPool* coins = VorlixPoolManager::GetPoolByName(world.engine(), "coins");
  coins->pooledObjects[0]->set_active(true);
  // The instance's own flag stays on while its effective state goes off. A plain request reads the
  // own flag and finds it in use; a hierarchy request reads the effective state and finds it free.
  parent->set_active(false);
  EXPECT_EQ(coins->GetPooledObject(), nullptr);
  EXPECT_EQ(coins->GetHierarchyPooledObject(), coins->pooledObjects[0].get());
}

TEST_F(PoolManagerTest, WeightedTemplateChoice) {
  start({multiple("even", {30, 70}), multiple("short", {10, 20})});
  VorlixPool* even = VorlixPoolManager::GetPoolByName(world.engine(), "even");
  VorlixPool* shortWeights = VorlixPoolManager::GetPoolByName(world.engine(), "short");
  int first = 0;
  // Tries all 101 values from 0 to 100. The bound of the first weight is inclusive, so 0 to 30
  // choose the coin, which makes 31 hits for a weight of 30.
  for (int r = 0; r <= 100; ++r) first += even->choose_index(r) == 0 ? 1 : 0;
  EXPECT_EQ(first, 31);
  EXPECT_EQ(even->choose_index(30), 0);
  EXPECT_EQ(even->choose_index(31), 1);
  LogCapture log;
  // The running sums are 10 and 30, so 30 still falls to the second template. 31 lies past the
  // total: it is logged and index 0 is used instead.
  EXPECT_EQ(shortWeights->choose_index(30), 1);
  EXPECT_EQ(shortWeights->choose_index(31), 0);
  EXPECT_TRUE(log.contains("[Pool Manager] Random value(31) is out of weights sum range at pool: \"short\""));
  // Through the random draw: the chosen template's instance comes back, switched on.
  Object* o = even->GetPooledObject();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->name().starts_with("Coin") || o->name().starts_with("Gem"));
  EXPECT_TRUE(o->own_active());
  even->ReturnToPoolEverything();
  EXPECT_FALSE(o->own_active());
}

TEST_F(PoolManagerTest, MissingTemplatesAndDuplicateNamesAreReported) {
  LogCapture log;
  VorlixPool empty = single("empty", 3);
  empty.objectToPool = nullptr;
  VorlixPool holes = multiple("holes", {50, 50});
  // Only the first slot is emptied. The gem keeps index 1 and is still filled, so the lists stay
  // in step with the weights.
  holes.objectsToPoolList[0] = nullptr;
  // The twin has a template and would hold one coin, so an empty result from the lookup shows
  // which of the two was found.
  VorlixPool twin = single("empty", 1);
  start({empty, holes, twin});
  EXPECT_TRUE(log.contains("[PoolManager] There's no attached prefab at pool: \"empty\""));
  EXPECT_TRUE(log.contains("[PoolManager] There's not attached prefab at pool: \"holes\""));
  VorlixPool* found = VorlixPoolManager::GetPoolByName(world.engine(), "empty");
  EXPECT_TRUE(found->pooledObjects.empty());  // the first of the two answers
  EXPECT_EQ(VorlixPoolManager::GetPoolByName(world.engine(), "holes")->multiPooledObjects[0].size(), 0u);
  EXPECT_EQ(VorlixPoolManager::GetPoolByName(world.engine(), "holes")->multiPooledObjects[1].size(), 2u);
  EXPECT_EQ(found->GetPooledObject(), nullptr);  // nothing to grow from
}

TEST_F(PoolManagerTest, LookupBeforeTheManagersCreationInitialisesItOnce) {
  world.load("Pools", [this](Engine& e) {
    auto& m = e.create_object("PoolManager").add_component<VorlixPoolManager>();
    m.pools = {single("coins", 2)};
    // Another object's creation runs first and asks for a pool.
    VorlixPoolManager::instance = nullptr;
    // With the instance pointer cleared, the lookup has to find the manager through the engine and
    // initialise it there and then. A failed ASSERT leaves just this lambda, not the whole test.
    ASSERT_NE(VorlixPoolManager::GetPoolByName(world.engine(), "coins"), nullptr);
  });
  // A second initialisation when the manager's own creation follows would show here as four
  // instances, and as extra children in the container.
  EXPECT_EQ(VorlixPoolManager::GetPoolByName(world.engine(), "coins")->pooledObjects.size(), 2u);
  EXPECT_EQ(world->find("[PooledObjects]")->child_count(), 2u);
}

TEST_F(PoolManagerTest, RandomPools) {
  start({single("a", 1), single("b", 1)});
  VorlixRandomPools random;
  EXPECT_EQ(random.GetRandomPool(), nullptr);
  random.AddPools(world.engine(), {RandomPoolSettings("a", 1), RandomPoolSettings("b", 3)});
  EXPECT_EQ(random.weightsSum, 4);
  // The running sums are 1 and 4, so 1 belongs to "a" and 2 to 4 belong to "b".
  EXPECT_EQ(random.pool_for(1), VorlixPoolManager::GetPoolByName(world.engine(), "a"));
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(random.pool_for(r), VorlixPoolManager::GetPoolByName(world.engine(), "b"));
  for (int i = 0; i < 20; ++i) EXPECT_NE(random.GetRandomPool(), nullptr);
  LogCapture log;
  RandomPoolSettings unnamed("");
  EXPECT_TRUE(log.contains("Pool name is empty. Please enter valid pool name."));
  EXPECT_EQ(unnamed.weight, 1);
  // 5 is past the sum of 4, so the value is logged and the first pool answers, the same fallback
  // as in choose_index.
  EXPECT_EQ(random.pool_for(5), VorlixPoolManager::GetPoolByName(world.engine(), "a"));
  EXPECT_TRUE(log.contains("Random value(5) is out of weights sum range."));
}

// A new entry counts as one update. Adding 20 to a size of 10 gives (10 + 20) / 2 = 15, and adding
// 0 then gives (15 * 2 + 0) / 3 = 10.
TEST(PoolCache, RunningAverageAndLevels) {
  VorlixPoolCache entry("coins", 10);
  entry.UpdateSize(20);
  EXPECT_EQ(entry.poolSize, 15);
  EXPECT_EQ(entry.updatesCount, 2);
  entry.UpdateSize(0);
  EXPECT_EQ(entry.poolSize, 10);
  VorlixPoolManagerCache cache;
  EXPECT_TRUE(cache.IsEmpty());
  EXPECT_EQ(cache.GetPoolCache("1"), nullptr);
  cache.UpdateCache("1", {entry});
  // The second update replaces the list for the level; appending would leave three entries.
  cache.UpdateCache("1", {entry, entry});
  ASSERT_NE(cache.GetPoolCache("1"), nullptr);
  EXPECT_EQ(cache.GetPoolCache("1")->size(), 2u);
  EXPECT_TRUE(cache.ContainsLevel("1"));
  cache.DeleteCache("1");
  // Level "2" was not stored, and deleting it must change nothing.
  cache.DeleteCache("2");
  EXPECT_TRUE(cache.IsEmpty());
}

}  // namespace
}  // namespace pb::services
