// Lifecycle order of behaviours: scene activation, instantiation mid-frame, activity, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Follows behaviours through their lives: scene loads, objects made in the middle of a frame,
// templates, switching on and off, and destruction. Journal components write each hook they
// receive through note() into the fixture's vector, which this pointer reaches between SetUp and
// TearDown. A test acts on the world, steps it, and compares take() with the exact sequence of
// hooks. The remaining behaviours misbehave on purpose inside a hook, by spawning, moving a
// sibling or destroying themselves.
std::vector<std::string>* g_journal = nullptr;

void note(const std::string& who, const char* what) {
  // The fixture's world outlives TearDown, so a hook that runs while the world is torn down finds
  // a null pointer here and writes nothing.
  if (g_journal) g_journal->push_back(who + "." + what);
}

class Journal : public Behaviour {
 public:
  explicit Journal(std::string id) : id_(std::move(id)) {}
  void on_create() override { note(id_, "create"); }
  void on_enable() override { note(id_, "enable"); }
  void on_start() override { note(id_, "start"); }
  void on_frame() override { note(id_, "frame"); }
  void on_disable() override { note(id_, "disable"); }
  void on_destroy() override { note(id_, "destroy"); }

 private:
  std::string id_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override { g_journal = nullptr; }
  // Hands over what was recorded and leaves the journal empty, so the next comparison covers only
  // what happened since this call. Some tests call it just to drop the set-up hooks.
  std::vector<std::string> take() { return std::exchange(journal, {}); }

  std::vector<std::string> journal;
  // Declared after the journal, so it is destroyed before it.
  test::TestWorld world;
};

TEST_F(LifecycleTest, SceneActivationIsTwoPhaseInCreationOrder) {
  world.load("A", [](Engine& e) {
    e.create_object("a").add_component<Journal>("a");
    e.create_object("b").add_component<Journal>("b");
    Object& off = e.create_object("off");
    // Switched off before the component is added, so on_enable has no moment at which it could
    // run.
    off.set_active(false);
    off.add_component<Journal>("off");
  });
  // Every on_create runs before any on_enable; the inactive object gets on_create only.
  EXPECT_EQ(take(), (std::vector<std::string>{"a.create", "b.create", "off.create", "a.enable", "b.enable"}));
  world.step();
  EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b.start", "a.frame", "b.frame"}));
}

TEST_F(LifecycleTest, SceneLoadDestroysOldSceneBeforeBuildingTheNext) {
  world->registry().add_scene("B", [](Engine& e) { e.create_object("b").add_component<Journal>("b"); });
  world.load("A", [](Engine& e) { e.create_object("a").add_component<Journal>("a"); });
  world.step();
  take();
  world->load_scene("B");
  EXPECT_TRUE(take().empty()) << "a load happens at the end of the frame, not when asked";
  world.step();
  // The old scene still gets its full frame, then is disabled and destroyed before the first
  // object of the new one is built. The new behaviour's on_start waits for the following frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"a.frame", "a.disable", "a.destroy", "b.create", "b.enable"}));
  world.step();
  EXPECT_EQ(take(), (std::vector<std::string>{"b.start", "b.frame"}));
}

class Spawner : public Behaviour {
 public:
  void on_frame() override {
    if (spawned_) return;
    spawned_ = true;
    note("spawner", "spawning");
    // The two notes around this line show that create and enable run inside it, not at some later
    // stage of the frame.
    engine().create_object("child").add_component<Journal>("child");
    note("spawner", "spawned");
  }

 private:
  bool spawned_ = false;
};

TEST_F(LifecycleTest, ObjectAddedMidFrameCreatesAtOnceAndStartsBeforeItsFirstFrame) {
  world.load("A", [](Engine& e) { e.create_object("s").add_component<Spawner>(); });
  world.step();
  // The child gets neither start nor frame in the step that made it, although the walk that made
  // it was still going on.
  EXPECT_EQ(take(), (std::vector<std::string>{"spawner.spawning", "child.create", "child.enable", "spawner.spawned"}));
  world.step();
  EXPECT_EQ(take(), (std::vector<std::string>{"child.start", "child.frame"}));
}

TEST_F(LifecycleTest, TemplateInstantiationRunsHooksAfterTheWholeTemplateIsBuilt) {
  const Template& t = world->registry().add_template("Pair", [](Object& root) {
    root.add_component<Journal>("root");
    root.engine()->create_object("leaf", &root).add_component<Journal>("leaf");
    root.set_local_position({1, 2, 3});
  });
  world.load("A", [](Engine&) {});
  Object& a = world->instantiate(t);
  // The root's component is added before the leaf exists. If hooks ran as components were added,
  // root.enable would come before leaf.create.
  EXPECT_EQ(take(), (std::vector<std::string>{"root.create", "leaf.create", "root.enable", "leaf.enable"}));
  EXPECT_EQ(a.local_position(), vec3(1, 2, 3)) << "instantiated at the stored pose";
  EXPECT_EQ(a.child_count(), 1u);

  Object& parent = world->create_object("parent");
  parent.set_position({10, 0, 0});
  // The pose given here replaces the stored one. The parent stands at x = 10, so a world x of 0
  // means a local x of -10.
  Object* b = world->instantiate("Pair", vec3(0, 5, 0), quat_from_euler({0, 90, 0}), &parent);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent(), &parent);
  EXPECT_NEAR(b->position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(b->position().x, 0.0f, 1e-5f) << "the given position is a world position";
  EXPECT_NEAR(b->angles().y, 90.0f, 1e-3f);
}

TEST_F(LifecycleTest, UnknownTemplateIsALoggedErrorAndNothing) {
  world.load("A", [](Engine&) {});
  LogCapture log;
  EXPECT_EQ(world->instantiate("Nope"), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(LifecycleTest, HooksOfAnInactiveObjectDoNotRun) {
  Object* parent = nullptr;
  world.load("A", [&](Engine& e) {
    parent = &e.create_object("parent");
    e.create_object("child", parent).add_component<Journal>("child");
  });
  world.step();
  take();
  parent->set_active(false);
  // Switching the parent off reaches the child's hook at once, without a step in between.
  EXPECT_EQ(take(), (std::vector<std::string>{"child.disable"}));
  world.step(3);
  EXPECT_TRUE(take().empty());
  parent->set_active(true);
  world.step();
  // There is no second on_start: it already ran in the first step, and switching an object off and
  // on does not repeat it.
  EXPECT_EQ(take(), (std::vector<std::string>{"child.enable", "child.frame"}));
}

// Moves its object's last sibling to the root the first time it is enabled.
class MovesLastSibling : public Behaviour {
 public:
  void on_enable() override {
    Object* parent = object().parent();
    if (moved_ || parent == nullptr) return;
    moved_ = true;
    // Shortens the parent's child list while the parent may still be walking it to switch its
    // children on.
    parent->child(parent->child_count() - 1)->set_parent(nullptr);
  }

 private:
  bool moved_ = false;
};

// Switching a parent on reaches every child, even when a child's hook moves another away, with few
// children and with many.
TEST_F(LifecycleTest, ActivationReachesEveryChildWhenAHookMovesOne) {
  for (const int count : {3, 32, 40}) {
    Object& parent = world->create_object("Parent" + std::to_string(count));
    parent.set_active(false);
    for (int i = 0; i < count; ++i) world->create_object("Child" + std::to_string(i), &parent);
    // Added while the parent is off, so on_enable is held back until set_active below starts the
    // walk.
    parent.child(0)->add_component<MovesLastSibling>();
    // Kept as a pointer, because the hook takes this child out of the list and no index leads to
    // it afterwards. With a count of 3, Child0 moves Child2 away, and Child0 and Child1 stay.
    Object* last = parent.child(static_cast<std::size_t>(count - 1));
    parent.set_active(true);
    EXPECT_EQ(parent.child_count(), static_cast<std::size_t>(count - 1)) << count;
    EXPECT_EQ(last->parent(), nullptr) << count;
    for (std::size_t i = 0; i < parent.child_count(); ++i) EXPECT_TRUE(parent.child(i)->effective_active()) << count;
    EXPECT_TRUE(last->effective_active()) << count;
  }
}

// Moves its object's last sibling to the root when it is disabled.
class MovesLastSiblingOnDisable : public Behaviour {
 public:
  void on_disable() override {
    Object* parent = object().parent();
    // The count check keeps a lone child from moving itself, since it would then be its own last
    // sibling.
    if (parent != nullptr && parent->child_count() > 1) parent->child(parent->child_count() - 1)->set_parent(nullptr);
  }
};

// Switching a parent off while a child's hook moves a sibling to the root: the moved sibling stays
// on at the root, and the walk still reaches every child that stayed.
TEST_F(LifecycleTest, DeactivationLeavesAChildAHookMovedAwayOn) {
  Object& parent = world->create_object("Parent");
  for (int i = 0; i < 4; ++i) world->create_object("Child" + std::to_string(i), &parent);
  parent.child(0)->add_component<MovesLastSiblingOnDisable>();
  Object* last = parent.child(3);
  // Child0 is switched off first and its hook moves Child3 to the root, before the walk has
  // reached Child3.
  parent.set_active(false);
  EXPECT_EQ(last->parent(), nullptr);
  EXPECT_TRUE(last->effective_active()) << "it hangs under nothing switched off";
  ASSERT_EQ(parent.child_count(), 3u);
  for (std::size_t i = 0; i < parent.child_count(); ++i) EXPECT_FALSE(parent.child(i)->effective_active()) << i;
}

TEST_F(LifecycleTest, StartWaitsUntilTheBehaviourIsFirstEnabled) {
  Journal* j = nullptr;
  world.load("A", [&](Engine& e) { j = &e.create_object("o").add_component<Journal>("o"); });
  // Comes before the first step, so on_start is still due. It waits through two whole steps and
  // runs once the behaviour is enabled again, ahead of its first on_frame.
  j->set_enabled(false);
  world.step(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"o.create", "o.enable", "o.disable"}));
  j->set_enabled(true);
  world.step();
  EXPECT_EQ(take(), (std::vector<std::string>{"o.enable", "o.start", "o.frame"}));
}

class SelfDestroyer : public Behaviour {
 public:
  void on_frame() override {
    ++frames;
    // The object is not deleted here; it has to last until this hook has returned. The second
    // request must not lead to a second on_destroy, which the count of 1 checks.
    destroy(object());
    destroy(object());  // asking twice is harmless
  }
  void on_destroy() override { ++destroyed; }
  // Static, because the component is already gone when the test reads the counts. The test resets
  // them first, since they outlive any one world.
  static inline int frames = 0;
  static inline int destroyed = 0;
};

TEST_F(LifecycleTest, BehaviourDestroyedInsideItsOwnCallback) {
  SelfDestroyer::frames = 0;
  SelfDestroyer::destroyed = 0;
  Ref<Object> ref;
  world.load("A", [&](Engine& e) {
    Object& o = e.create_object("o");
    o.add_component<SelfDestroyer>();
    ref = o;
  });
  world.step();
  EXPECT_EQ(SelfDestroyer::frames, 1);
  EXPECT_EQ(SelfDestroyer::destroyed, 1);
  EXPECT_FALSE(ref) << "a ref reads as null once its target is destroyed";
  world.step(2);
  EXPECT_EQ(SelfDestroyer::frames, 1);
}

TEST_F(LifecycleTest, DestroyWithADelayWaitsScaledTime) {
  Ref<Object> ref;
  world.load("A", [&](Engine& e) { ref = e.create_object("o"); });
  world->destroy(*ref.get(), 0.5f);
  // At 1/60 s a frame, 29 frames are 0.483 s, just short of the half second; the thirtieth reaches
  // it.
  world.step(29);
  EXPECT_TRUE(ref);
  world.step(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndTheirComponents) {
  Ref<Object> child;
  Ref<Journal> journal;
  world.load("A", [&](Engine& e) {
    Object& p = e.create_object("p");
    Object& c = e.create_object("c", &p);
    journal = c.add_component<Journal>("c");
    child = c;
  });
  world.step();
  take();
  world->destroy(*world->find("p"));
  world.step();
  EXPECT_FALSE(child);
  EXPECT_FALSE(journal);
  // The child still gets its on_frame in the step after the request, because destruction waits for
  // the end of the frame. Its component then goes through disable and destroy like one destroyed
  // directly.
  EXPECT_EQ(take(), (std::vector<std::string>{"c.frame", "c.disable", "c.destroy"}));
}

TEST_F(LifecycleTest, NullRefUseIsALoggedErrorNotACrash) {
  Ref<Object> ref;
  world.load("A", [&](Engine& e) { ref = e.create_object("o"); });
  world->destroy(*ref.get());
  // Needed to carry the destruction out; before it, the object is only marked.
  world.step();
  LogCapture log;
  ref->set_name("ghost");  // lands on a detached stand-in
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(world->find("ghost"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  Ref<Journal> j;
  world.load("A", [&](Engine& e) { j = e.create_object("o").add_component<Journal>("o"); });
  world.step();
  take();
  world->destroy(*j.get());
  world.step();
  EXPECT_FALSE(j);
  // Only the component was destroyed: its object is still found by name, and asking it for the
  // component gives null.
  Object* o = world->find("o");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->get_component<Journal>(), nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"o.frame", "o.disable", "o.destroy"}));
}

}  // namespace
}  // namespace pb
