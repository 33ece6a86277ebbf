// The same scene gives the same simulation whatever the heap layout and whatever else came and went in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/physics/physics_support.h"

namespace pb::test {
namespace {

// Runs a throwaway world of balls and ends them in a shuffled order, so the blocks they leave for
// reuse come back to the next world in an order unrelated to when it asks for them.
void shuffle_freed_blocks(unsigned seed) {
  TestWorld scratch;
  scratch->add_system<PhysicsWorld>();
  std::vector<Object*> spares;
  for (int i = 0; i < 120; ++i) {
    Object& o = scratch->create_object("spare");
    o.set_position({static_cast<float>(i % 11) * 2.0f, static_cast<float>(i / 11) * 2.0f, 0.0f});
    o.add_component<SphereCollider>(0.5f);
    o.add_component<Rigidbody>().set_use_gravity(false);
    spares.push_back(&o);
  }
  scratch->step(1, 0.02f);
  std::shuffle(spares.begin(), spares.end(), std::mt19937(seed));
  for (Object* o : spares) scratch->destroy(*o);
  scratch->step(1, 0.02f);
}

enum class Beside { Nothing, ShuffledHeap, BodiesThatComeAndGo };

// A heap of balls dropped into a walled tray: many contacts start in the same steps, and a ball's
// path depends on the order the solver meets them. Bodies beside it, far off on a floor of their
// own, leave the world partway; their ids interleave with the pile's, which keeps its ids' order.
std::vector<vec3> pile_after_steps(Beside beside, unsigned seed = 0) {
  if (beside == Beside::ShuffledHeap) shuffle_freed_blocks(seed);
  TestWorld world;
  world->add_system<PhysicsWorld>();
  auto wall = [&](const vec3& at, const vec3& size) {
    Object& o = world->create_object("wall");
    o.set_position(at);
    o.add_component<BoxCollider>(size);
  };
  wall({0, -0.5f, 0}, {8, 1, 8});
  wall({-4.5f, 2, 0}, {1, 4, 8});
  wall({4.5f, 2, 0}, {1, 4, 8});
  wall({0, 2, -4.5f}, {8, 4, 1});
  wall({0, 2, 4.5f}, {8, 4, 1});
  wall({100, -0.5f, 0}, {60, 1, 60});
  std::vector<Object*> balls;
  std::vector<Object*> visitors;
  auto drop = [&](const char* name, const vec3& at) -> Object& {
    Object& o = world->create_object(name);
    o.set_position(at);
    o.add_component<SphereCollider>(0.5f);
    o.add_component<Rigidbody>();
    return o;
  };
  std::mt19937 random(seed);
  for (int i = 0; i < 60; ++i) {
    const auto layer = static_cast<float>(i / 25);
    balls.push_back(&drop("ball", {-3.0f + static_cast<float>(i % 5) * 1.5f + 0.1f * layer, 1.0f + layer * 1.1f,
                                   -3.0f + static_cast<float>((i / 5) % 5) * 1.5f}));
    if (beside == Beside::BodiesThatComeAndGo) {
      const auto spot = static_cast<float>(random() % 400);
      visitors.push_back(&drop("visitor", {80.0f + std::fmod(spot, 20.0f) * 2.0f, 0.5f + std::fmod(spot, 3.0f),
                                           -20.0f + std::floor(spot / 20.0f) * 2.0f}));
    }
  }
  world->step(30, 0.02f);
  std::shuffle(visitors.begin(), visitors.end(), random);
  for (Object* v : visitors) world->destroy(*v);
  world->step(120, 0.02f);
  std::vector<vec3> at;
  for (const Object* b : balls) at.push_back(b->position());
  return at;
}

TEST(PhysicsDeterminismTest, APileEndsAlikeWhateverTheHeapOrTheBodiesBesideIt) {
  const std::vector<vec3> plain = pile_after_steps(Beside::Nothing);
  struct Case {
    Beside beside;
    unsigned seed;
  };
  for (const Case& c : {Case{Beside::ShuffledHeap, 1}, Case{Beside::ShuffledHeap, 7},
                        Case{Beside::BodiesThatComeAndGo, 1}, Case{Beside::BodiesThatComeAndGo, 5}}) {
    SCOPED_TRACE(testing::Message() << "beside " << static_cast<int>(c.beside) << ", seed " << c.seed);
    const std::vector<vec3> again = pile_after_steps(c.beside, c.seed);
    int moved = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) moved += again[i] == plain[i] ? 0 : 1;
    EXPECT_EQ(moved, 0) << "balls of the pile that ended elsewhere";
  }
}

}  // namespace
}  // namespace pb::test
