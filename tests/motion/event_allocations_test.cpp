// A busy moment of play starts routines and tweens every frame; once the engine's pools have grown
// to what that moment needs, starting more takes nothing from the heap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/motion/tween.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

class Grabber : public Behaviour {
 public:
  Routine settle(float seconds) {
    co_await pb::seconds(seconds);
    co_await next_frame();
    ++settled;
  }
  void grab(TweenSystem& tweens, float seconds) {
    start_routine(settle(seconds));
    tweens.scale(object(), 1.2f, seconds).loops(2, LoopType::PingPong).on_complete([this] { ++punched; });
    tweens.call_after(
        seconds, [this] { ++called; }, this);
  }
  int settled = 0;
  int punched = 0;
  int called = 0;
};

TEST(EventAllocations, StartingRoutinesAndTweensInSteadyStateAllocatesNothing) {
  ASSERT_TRUE(alloc::hooked()) << "this test executable must count allocations";
  test::TestWorld world;
  TweenSystem* tweens = &world->add_system<TweenSystem>();
  std::vector<Grabber*> grabbers;
  world.load("A", [&](Engine& e) {
    for (int i = 0; i < 20; ++i) grabbers.push_back(&e.create_object("o").add_component<Grabber>());
  });
  // Lengths vary from frame to frame, so routines and tweens end in a different order than they began.
  int frame = 0;
  const auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      for (Grabber* g : grabbers) g->grab(*tweens, 0.05f + 0.01f * static_cast<float>(frame % 7));
      world.step();
    }
  };
  play(60);  // the pools grow to what this moment needs
  const int settled_before = grabbers.front()->settled;
  const int punched_before = grabbers.front()->punched;
  const int called_before = grabbers.front()->called;
  const std::uint64_t before = alloc::count();
  play(120);
  EXPECT_EQ(alloc::count() - before, 0u);
  EXPECT_GT(grabbers.front()->settled, settled_before) << "the routines ran to their end";
  EXPECT_GT(grabbers.front()->punched, punched_before) << "the tweens ran to their end";
  EXPECT_GT(grabbers.front()->called, called_before) << "the delayed calls ran";
}

// Counts its own end; it walks every frame, so it holds a run slot the garbage pass hands back.
class Mortal : public Behaviour {
 public:
  void on_frame() override {}
  void on_destroy() override { ++*ended; }
  int* ended = nullptr;
};

TEST(EventAllocations, DestroyingObjectsWithChildrenInSteadyStateAllocatesNothing) {
  ASSERT_TRUE(alloc::hooked()) << "this test executable must count allocations";
  test::TestWorld world;
  constexpr int kParents = 40;
  constexpr int kChildren = 3;
  int ended = 0;
  std::vector<Object*> parents;
  world.load("A", [&](Engine& e) {
    for (int i = 0; i < kParents; ++i) {
      Object& parent = e.create_object("parent");
      parent.add_component<Mortal>().ended = &ended;
      for (int c = 0; c < kChildren; ++c) {
        Object& child = e.create_object("child");
        child.set_parent(&parent, false);
        child.add_component<Mortal>().ended = &ended;
      }
      parents.push_back(&parent);
    }
  });
  // Two parents a frame; the first few frames let the lists reach the size that rate needs.
  std::size_t next = 0;
  const auto end_two_a_frame = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      world->destroy(*parents[next++]);
      world->destroy(*parents[next++]);
      world.step();
    }
  };
  end_two_a_frame(5);
  const int ended_before = ended;
  const std::uint64_t before = alloc::count();
  end_two_a_frame(10);
  EXPECT_EQ(alloc::count() - before, 0u);
  EXPECT_EQ(ended - ended_before, 10 * 2 * (1 + kChildren)) << "every parent and child ended";
}

TEST(EventAllocations, TweeningAPlainFloatInSteadyStateAllocatesNothing) {
  ASSERT_TRUE(alloc::hooked()) << "this test executable must count allocations";
  test::TestWorld world;
  TweenSystem* tweens = &world->add_system<TweenSystem>();
  Object* owner = nullptr;
  world.load("A", [&](Engine& e) { owner = &e.create_object("o"); });
  std::vector<float> values(16, 0.0f);
  const auto fade_all = [&](float to) {
    for (float& v : values) tweens->tween_float(v, to, 0.05f, owner).unscaled();
    for (int i = 0; i < 6; ++i) world.step();
  };
  fade_all(1.0f);
  const std::uint64_t before = alloc::count();
  fade_all(0.5f);
  EXPECT_EQ(alloc::count() - before, 0u);
  for (float v : values) EXPECT_FLOAT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace pb
