// One physics step of 200 dynamic spheres resting on 500 static boxes: time and heap use.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace {

// range(0): 1 keeps every sphere awake (the worst case: all 200 simulated every step), 0 lets
// resting spheres sleep as they would in play.
void BM_PhysicsStep(benchmark::State& state) {
  const bool keep_awake = state.range(0) != 0;
  pb::EngineConfig config;
  config.persistent_prefs = false;
  config.data_dir = std::filesystem::temp_directory_path() / "playbox-bench";
  pb::Engine engine(config);
  // Added before the scene loads, so the world is already there when the colliders and bodies are
  // created.
  auto& physics = engine.add_system<pb::PhysicsWorld>();
  engine.registry().add_scene("bench", [keep_awake](pb::Engine& e) {
    for (int x = 0; x < 25; ++x) {
      for (int z = 0; z < 20; ++z) {
        pb::Object& box = e.create_object("box");
        // The 25 by 20 tiles are spaced one unit apart, their own width, so they form a closed
        // floor. Heights cycle through 0, 0.02 and 0.04, which puts slight steps between
        // neighbours.
        box.set_position(
            {static_cast<float>(x) - 12.0f, static_cast<float>((x + z) % 3) * 0.02f, static_cast<float>(z) - 10.0f});
        box.add_component<pb::BoxCollider>(pb::vec3(1.0f));
      }
    }
    for (int i = 0; i < 200; ++i) {
      pb::Object& ball = e.create_object("ball");
      // The spacings of 1.15 and 1.7 exceed the 0.8 diameter even after the small offsets, so no
      // two balls start in contact. The offsets break up the regular grid, and x stays between -11
      // and 11, over the floor.
      const float x = static_cast<float>(i % 20) * 1.15f - 11.0f + 0.013f * static_cast<float>(i % 7);
      const float z = static_cast<float>(i / 20) * 1.7f - 9.0f + 0.017f * static_cast<float>(i % 5);
      // The lowest ball's underside starts at 0.6, above the highest tile top at 0.54, so nothing
      // begins overlapping.
      ball.set_position({x, 1.0f + 0.3f * static_cast<float>(i % 4), z});
      ball.add_component<pb::SphereCollider>(0.4f);
      auto& rb = ball.add_component<pb::Rigidbody>();
      rb.set_sleeping_allowed(!keep_awake);
    }
  });
  engine.load_scene_now("bench");
  const float dt = engine.time().fixed_delta();
  // Steps the world directly rather than through engine frames, here and in the timed loop, so
  // only physics is measured.
  for (int i = 0; i < 1500; ++i) physics.world_step(dt);  // landed, pools and arrays at full size

  const std::uint64_t allocs_before = pb::alloc::count();
  // Bullet's allocations have a counter of their own and are reported apart from the engine's.
  const std::uint64_t bullet_before = pb::PhysicsWorld::bullet_allocations();
  std::int64_t steps = 0;
  for (auto _ : state) {
    physics.world_step(dt);
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["allocs_per_step"] = static_cast<double>(pb::alloc::count() - allocs_before) / n;
  state.counters["bullet_allocs_per_step"] =
      static_cast<double>(pb::PhysicsWorld::bullet_allocations() - bullet_before) / n;
  state.counters["bodies"] = static_cast<double>(physics.body_count());
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
