// Scene loads: end-of-frame replacement, keep-alive objects, the changed event, build index, async.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Runs scene loads through the engine and checks which scene, objects and events result. The
// fixture registers three scenes, each making one named object, records every change event as
// "from->to", and loads the first scene directly. Tests then ask for a load, step frames and look
// at the active name, the objects found and the recorded changes. Background loads are followed
// through the shared AsyncLoad they return. The last test covers the registry's rules for names
// already in use.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of these three calls fixes the build indices: First is 0, Second 1 and Third 2.
    auto& r = world->registry();
    r.add_scene("First", [](Engine& e) { e.create_object("first-thing"); });
    r.add_scene("Second", [](Engine& e) { e.create_object("second-thing"); });
    r.add_scene("Third", [](Engine& e) { e.create_object("third-thing"); });
    // Subscribed before the first load, so that load is recorded too, as "->First" with an empty
    // old name.
    world->active_scene_changed.subscribe(
        [this](const std::string& from, const std::string& to) { changes.push_back(from + "->" + to); });
    world->load_scene_now("First");
  }
  test::TestWorld world;
  std::vector<std::string> changes;
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
  // The call only queues the switch; the old scene and its objects remain until the frame ends.
  ASSERT_TRUE(world->load_scene("Second"));
  EXPECT_EQ(world->active_scene_name(), "First");
  EXPECT_NE(world->find("first-thing"), nullptr);
  world.step();
  EXPECT_EQ(world->active_scene_name(), "Second");
  EXPECT_EQ(world->find("first-thing"), nullptr);
  EXPECT_NE(world->find("second-thing"), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{"->First", "First->Second"}));
}

TEST_F(SceneTest, BuildIndexFollowsRegistrationOrder) {
  EXPECT_EQ(world->active_scene_index(), 0);
  ASSERT_TRUE(world->load_scene(2));
  world.step();
  EXPECT_EQ(world->active_scene_name(), "Third");
  EXPECT_EQ(world->active_scene_index(), 2);
}

TEST_F(SceneTest, UnknownSceneIsOneErrorAndNothingChanges) {
  LogCapture log;
  EXPECT_FALSE(world->load_scene("Nowhere"));
  EXPECT_FALSE(world->load_scene(17));
  EXPECT_EQ(world->load_scene_async("Nowhere"), nullptr);
  world.step();
  // One error for each refused request: the unknown name, the index 17 beyond the three scenes,
  // and the background load.
  EXPECT_EQ(log.count(LogLevel::Error), 3u);
  EXPECT_EQ(world->active_scene_name(), "First");
  EXPECT_NE(world->find("first-thing"), nullptr);
}

TEST_F(SceneTest, KeepAliveObjectsSurviveLoads) {
  struct Counter : Behaviour {
    void on_destroy() override { ++destroyed; }
    int destroyed = 0;
  };
  Object& keeper = world->create_object("keeper");
  // The child is not marked itself; it must survive because its parent does.
  Object& kept_child = world->create_object("kept-child", &keeper);
  auto& counter = keeper.add_component<Counter>();
  keeper.set_survives_loads(true);
  world->load_scene("Second");
  world.step();
  world->load_scene("Third");
  world.step();
  EXPECT_EQ(world->find("keeper"), &keeper);
  // Checks the same child by address, so a rebuilt copy under the same name would not pass.
  EXPECT_EQ(keeper.child(0), &kept_child);
  EXPECT_EQ(counter.destroyed, 0);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNineTenthsUntilTheGateOpens) {
  auto op = world->load_scene_async("Second");
  ASSERT_NE(op, nullptr);
  // Closed before any frame runs, so the load cannot switch however soon it is prepared.
  op->switch_when_ready = false;
  float last = -1.0f;
  for (int i = 0; i < 30; ++i) {
    world.step();
    EXPECT_GE(op->progress, last) << "progress never goes back";
    last = op->progress;
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->done);
  EXPECT_EQ(world->active_scene_name(), "First");
  op->switch_when_ready = true;
  // Preparation finished during the frames above, so a single frame is enough to switch once the
  // gate opens.
  world.step();
  EXPECT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(world->active_scene_name(), "Second");
  EXPECT_EQ(changes.back(), "First->Second");
}

// Whichever way each of two loads is asked for, the second wins: the first never switches (a
// background one reads as cancelled, even once its gate opens) and each request is announced.
TEST_F(SceneTest, TheLastOfTwoLoadsWinsAndTheFirstIsCancelled) {
  struct Case {
    bool first_async;
    bool second_async;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "first async " << c.first_async << ", second async " << c.second_async);
    // Puts each combination back to the same start. The change events this causes are cleared
    // next, so only the switch under test is compared.
    world->load_scene_now("First");
    changes.clear();
    std::vector<std::string> requested;
    const EventToken token = world->scene_requested.subscribe([&](const std::string& s) { requested.push_back(s); });
    std::shared_ptr<AsyncLoad> first;
    if (c.first_async) {
      first = world->load_scene_async("Second");
      world.step(3);  // part-way prepared
    } else {
      world->load_scene("Second");
    }
    if (c.second_async) {
      // The returned pointer is not kept, yet the load must still run to its end without the
      // caller holding it.
      ASSERT_NE(world->load_scene_async("Third"), nullptr);
    } else {
      world->load_scene("Third");
    }
    if (first) first->switch_when_ready = true;
    // Leaves enough frames for a background load to prepare and switch, and for the cancelled one
    // to show itself if it were still alive.
    world.step(40);
    // The subscriber writes into a vector local to this pass, so it must be removed before the
    // vector goes; a later event would otherwise write into a dead object.
    world->scene_requested.unsubscribe(token);
    EXPECT_EQ(world->active_scene_name(), "Third");
    EXPECT_EQ(changes, std::vector<std::string>{"First->Third"});
    EXPECT_EQ(requested, (std::vector<std::string>{"Second", "Third"}));
    if (first) {
      EXPECT_TRUE(first->cancelled);
      EXPECT_FALSE(first->done);
    }
  }
}

TEST_F(SceneTest, ObjectsFromTheOldSceneReadAsNullAfterALoad) {
  // A Ref is used because a plain pointer would dangle after the load, while this one can still be
  // asked whether its object exists.
  Ref<Object> old = world->find("first-thing");
  ASSERT_TRUE(old);
  world->load_scene("Second");
  world.step();
  EXPECT_FALSE(old);
}

// A name already taken is refused with an error and the first builder stays; replacing is said on
// purpose, and a stand-in (the hub's card for a game) gives way to the real scene silently.
TEST(Registry, ASecondSceneOrTemplateOfOneNameIsRefusedUnlessReplacedOnPurpose) {
  test::TestWorld world;
  Registry& r = world->registry();
  LogCapture log;
  ASSERT_TRUE(r.add_scene("Menu", [](Engine& e) { e.create_object("first"); }));
  EXPECT_FALSE(r.add_scene("Menu", [](Engine& e) { e.create_object("second"); }));
  EXPECT_FALSE(r.add_hidden_scene("Menu", [](Engine& e) { e.create_object("hidden"); }));
  EXPECT_EQ(log.count_containing("Scene 'Menu' is registered already"), 2u);
  EXPECT_EQ(r.scene_count(), 1u);
  // The refused hidden registration must not leave its hidden mark on the scene that stays.
  EXPECT_FALSE(r.scene_hidden(0));
  world->load_scene_now("Menu");
  EXPECT_NE(world->find("first"), nullptr);

  // The new builder takes effect at the next load of the scene; objects already built are not
  // touched by the replacement itself.
  r.replace_scene("Menu", [](Engine& e) { e.create_object("replaced"); });
  world->load_scene_now("Menu");
  EXPECT_NE(world->find("replaced"), nullptr);

  r.add_stand_in_scene("Game", [](Engine& e) { e.create_object("card"); });
  r.add_scene("Other", [](Engine&) {});
  EXPECT_TRUE(r.add_hidden_scene("Game", [](Engine& e) { e.create_object("game"); }));
  EXPECT_EQ(r.scene_index("Game"), 1);  // the stand-in's place in build order
  EXPECT_TRUE(r.scene_hidden(1));
  EXPECT_FALSE(r.scene_hidden(2));
  EXPECT_FALSE(r.add_scene("Game", [](Engine&) {}));  // only the stand-in gives way
  world->load_scene_now("Game");
  EXPECT_NE(world->find("game"), nullptr);

  const Template& first = r.add_template("Coin", [](Object& o) { o.set_name("first"); });
  // A refused template still returns a usable reference, to the one registered first, so the
  // caller never gets an empty result.
  const Template& again = r.add_template("Coin", [](Object& o) { o.set_name("second"); });
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(log.count_containing("Template 'Coin' is registered already"), 1u);
  EXPECT_EQ(world->instantiate(first).name(), "first");
  const Template& replaced = r.replace_template("Coin", [](Object& o) { o.set_name("replaced"); });
  EXPECT_EQ(&replaced, &first);  // holders of the template see the new builder
  EXPECT_EQ(world->instantiate(first).name(), "replaced");
  EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

}  // namespace
}  // namespace pb
