// The per-frame walks: which override they call, and that what they read of whether a behaviour
// runs follows every change to it (enabling, activity, destruction, a freed place reused).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Calls of each walked hook, by behaviour id; counted outside the behaviours, which may be freed.
struct Calls {
  std::vector<int> frame, physics, late;
  void grow(int id) {
    const auto n = static_cast<std::size_t>(id) + 1;
    if (frame.size() < n) {
      frame.resize(n);
      physics.resize(n);
      late.resize(n);
    }
  }
};
Calls* g_calls = nullptr;

class Counter : public Behaviour {
 public:
  explicit Counter(int id) : id_(id) { g_calls->grow(id); }
  void on_frame() override {
    ++g_calls->frame[id_];
    if (on_frame_also) on_frame_also();
  }
  void on_physics_step() override { ++g_calls->physics[id_]; }
  void on_late_frame() override { ++g_calls->late[id_]; }
  std::function<void()> on_frame_also;

 private:
  int id_;
};

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = &calls;
    world->time().set_fixed_delta(1.0f / 60.0f);  // one physics step a frame
  }
  void TearDown() override { g_calls = nullptr; }
  // How many times each walk called behaviour `id` over `frames` frames.
  std::vector<int> over(int id, int frames) {
    const Calls before = calls;
    world.step(frames);
    const auto i = static_cast<std::size_t>(id);
    return {calls.frame[i] - before.frame[i], calls.physics[i] - before.physics[i], calls.late[i] - before.late[i]};
  }

  Calls calls;
  test::TestWorld world;
};

TEST_F(WalkTest, EachWalkCallsTheMostDerivedOverride) {
  struct Base : Behaviour {
    void on_frame() override { seen += "base-frame "; }
    void on_late_frame() override { seen += "base-late "; }
    std::string seen;
  };
  struct Overrides : Base {
    void on_frame() override { seen += "derived-frame "; }
    void on_physics_step() override { seen += "derived-physics "; }
  };
  struct Inherits : Base {};
  Overrides* overrides = nullptr;
  Inherits* inherits = nullptr;
  world.load("A", [&](Engine& e) {
    overrides = &e.create_object("o").add_component<Overrides>();
    inherits = &e.create_object("i").add_component<Inherits>();
  });
  world.step(1);
  EXPECT_EQ(overrides->seen, "derived-physics derived-frame base-late ");
  EXPECT_EQ(inherits->seen, "base-frame base-late ");
}

TEST_F(WalkTest, WhatTheWalksReadFollowsEveryChange) {
  struct Case {
    const char* name;
    std::function<void(Object& parent, Object& self, Counter& c)> change;
    std::vector<int> calls_over_two_frames;  // frame, physics, late
  };
  const std::vector<Case> cases = {
      {"untouched", [](Object&, Object&, Counter&) {}, {2, 2, 2}},
      {"disabled", [](Object&, Object&, Counter& c) { c.set_enabled(false); }, {0, 0, 0}},
      {"disabled and enabled again",
       [](Object&, Object&, Counter& c) {
         c.set_enabled(false);
         c.set_enabled(true);
       },
       {2, 2, 2}},
      {"its object inactive", [](Object&, Object& self, Counter&) { self.set_active(false); }, {0, 0, 0}},
      {"its parent inactive", [](Object& parent, Object&, Counter&) { parent.set_active(false); }, {0, 0, 0}},
      {"its parent off and on",
       [](Object& parent, Object&, Counter&) {
         parent.set_active(false);
         parent.set_active(true);
       },
       {2, 2, 2}},
      {"moved under an inactive object",
       [](Object& parent, Object& self, Counter&) {
         Object& off = parent.engine()->create_object("off");
         off.set_active(false);
         self.set_parent(&off);
       },
       {0, 0, 0}},
      // A destroy takes effect at the end of the frame it was asked in.
      {"destroyed", [](Object&, Object& self, Counter&) { destroy(self); }, {1, 1, 1}},
      {"its component destroyed", [](Object&, Object&, Counter& c) { destroy(c); }, {1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Counter* counter = nullptr;
    Object* parent = nullptr;
    Object* self = nullptr;
    world.load(k.name, [&](Engine& e) {
      parent = &e.create_object("parent");
      self = &e.create_object("self", parent);
      counter = &self->add_component<Counter>(0);
    });
    world.step(1);  // started and running
    k.change(*parent, *self, *counter);
    EXPECT_EQ(over(0, 2), k.calls_over_two_frames);
  }
}

TEST_F(WalkTest, AChangeMadeDuringAWalkCountsForTheRestOfIt) {
  Counter* first = nullptr;
  Counter* second = nullptr;
  world.load("A", [&](Engine& e) {
    first = &e.create_object("first").add_component<Counter>(0);
    second = &e.create_object("second").add_component<Counter>(1);
  });
  world.step(1);
  first->on_frame_also = [&] { second->set_enabled(!second->enabled()); };
  EXPECT_EQ(over(1, 1), (std::vector<int>{0, 1, 0})) << "disabled by the first in this frame's walk";
  EXPECT_EQ(over(1, 1), (std::vector<int>{1, 0, 1})) << "enabled again before its turn";
}

TEST_F(WalkTest, PlacesFreedByDestroyedBehavioursServeNewOnesAndNeverTheDestroyed) {
  std::vector<Object*> objects;
  world.load("A", [&](Engine& e) {
    for (int id = 0; id < 40; ++id) {
      objects.push_back(&e.create_object("o"));
      objects.back()->add_component<Counter>(id);
    }
  });
  world.step(1);
  for (int id = 0; id < 40; id += 2) destroy(*objects[static_cast<std::size_t>(id)]);
  world.step(1);  // the destroyed go at the end of this frame
  // New behaviours take the freed places; the walks never call a destroyed one in their stead, and
  // one added disabled runs only once enabled.
  Counter* late_comer = nullptr;
  for (int id = 40; id < 60; ++id) {
    Counter& c = world->create_object("new").add_component<Counter>(id);
    if (id == 59) {
      c.set_enabled(false);
      late_comer = &c;
    }
  }
  const Calls before = calls;
  world.step(3);
  for (int id = 0; id < 60; ++id) {
    SCOPED_TRACE(id);
    const auto i = static_cast<std::size_t>(id);
    const bool destroyed = id < 40 && id % 2 == 0;
    const int expected = destroyed || id == 59 ? 0 : 3;
    EXPECT_EQ(calls.frame[i] - before.frame[i], expected);
    EXPECT_EQ(calls.physics[i] - before.physics[i], expected);
    EXPECT_EQ(calls.late[i] - before.late[i], expected);
  }
  late_comer->set_enabled(true);
  EXPECT_EQ(over(59, 2), (std::vector<int>{2, 2, 2}));
}

// Components come from shared slabs by size: each keeps its own bytes however they are made and
// freed around it, and an over-aligned one gets its alignment.
TEST(ComponentMemory, EachComponentKeepsItsBytesAndItsAlignment) {
  struct alignas(64) Aligned : Component {
    unsigned char bytes[40] = {};
  };
  struct Small : Component {
    unsigned char bytes[8] = {};
  };
  struct Large : Component {
    unsigned char bytes[300] = {};
  };
  struct Huge : Component {
    unsigned char bytes[2000] = {};
  };
  test::TestWorld world;
  std::vector<std::pair<unsigned char*, std::size_t>> live;  // bytes, size; filled with the index
  std::vector<Object*> objects;
  const auto make = [&](int i) {
    Object& o = world->create_object("o");
    objects.push_back(&o);
    const auto fill = [&](unsigned char* p, std::size_t n) {
      std::memset(p, i & 0xff, n);
      live.emplace_back(p, n);
    };
    switch (i % 4) {
      case 0: {
        auto& a = o.add_component<Aligned>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&a) % 64, 0u);
        fill(a.bytes, sizeof a.bytes);
        break;
      }
      case 1:
        fill(o.add_component<Small>().bytes, sizeof(Small::bytes));
        break;
      case 2:
        fill(o.add_component<Large>().bytes, sizeof(Large::bytes));
        break;
      default:
        fill(o.add_component<Huge>().bytes, sizeof(Huge::bytes));
        break;
    }
  };
  for (int i = 0; i < 400; ++i) make(i);
  for (std::size_t i = 0; i < objects.size(); i += 3) destroy(*objects[i]);
  world.step(1);
  for (int i = 400; i < 800; ++i) make(i);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i < 400 && i % 3 == 0) continue;  // freed
    const auto [p, n] = live[i];
    for (std::size_t b = 0; b < n; ++b) ASSERT_EQ(p[b], static_cast<unsigned char>(i & 0xff)) << "component " << i;
  }
}

}  // namespace
}  // namespace pb
