// Cost and heap allocations of spline followers per frame, nearest-point queries, and input latching.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"

namespace {

pb::EngineConfig bench_config() {
  pb::EngineConfig config;
  config.persistent_prefs = false;
  config.data_dir = std::filesystem::temp_directory_path() / "playbox-bench";
  return config;
}

// A slide-like winding path of `n` control points.
std::vector<pb::vec3> winding(int n) {
  std::vector<pb::vec3> points;
  for (int i = 0; i < n; ++i) {
    const auto f = static_cast<float>(i);
    points.push_back({8.0f * std::sin(f * 0.4f), -0.5f * f, 6.0f * f});
  }
  return points;
}

void report_allocations(benchmark::State& state, std::uint64_t before, std::int64_t updates) {
  state.counters["allocs_per_update"] =
      static_cast<double>(pb::alloc::count() - before) / static_cast<double>(updates > 0 ? updates : 1);
  state.counters["alloc_hooked"] = pb::alloc::hooked() ? 1.0 : 0.0;
}

// Whole frames of a scene with N riders following one 60-point closed path, each with a trigger.
void BM_FollowerFrames(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::Engine engine(bench_config());
  engine.registry().add_scene("bench", [count](pb::Engine& e) {
    auto& path = e.create_object("path").add_component<pb::SplinePath>(winding(60), true);
    for (int i = 0; i < count; ++i) {
      auto& f = e.create_object("rider").add_component<pb::SplineFollower>(10.0f + 0.01f * static_cast<float>(i));
      f.set_path(&path);
      f.add_trigger(0.5f, [] {});
    }
  });
  engine.load_scene_now("bench");
  engine.step(60);
  const std::uint64_t before = pb::alloc::count();
  std::int64_t updates = 0;
  for (auto _ : state) {
    engine.step(1);
    ++updates;
  }
  report_allocations(state, before, updates);
}
BENCHMARK(BM_FollowerFrames)->Arg(100)->Unit(benchmark::kMicrosecond);

// One nearest-point query on a 60-point path (a rider rejoining the slide).
void BM_SplineNearest(benchmark::State& state) {
  const pb::Spline spline(winding(60));
  float x = 0.0f;
  const std::uint64_t before = pb::alloc::count();
  std::int64_t updates = 0;
  for (auto _ : state) {
    x = std::fmod(x + 0.37f, 16.0f);
    benchmark::DoNotOptimize(spline.nearest({x - 8.0f, 3.0f, 17.0f * x}));
    ++updates;
  }
  report_allocations(state, before, updates);
}
BENCHMARK(BM_SplineNearest)->Unit(benchmark::kMicrosecond);

// Step 1 of a frame with three fingers moving and a key going down and up.
void BM_InputLatch(benchmark::State& state) {
  pb::Input in;
  for (int id = 0; id < 3; ++id) in.touch_down(id, {100.0f * static_cast<float>(id), 500.0f});
  in.on_input();
  float y = 500.0f;
  bool key = false;
  const std::uint64_t before = pb::alloc::count();
  std::int64_t updates = 0;
  for (auto _ : state) {
    y = y > 1500.0f ? 500.0f : y + 7.0f;
    for (int id = 0; id < 3; ++id) in.touch_move(id, {100.0f * static_cast<float>(id), y});
    if ((key = !key)) {
      in.key_down(pb::Key::Space);
    } else {
      in.key_up(pb::Key::Space);
    }
    in.on_input();
    ++updates;
  }
  report_allocations(state, before, updates);
}
BENCHMARK(BM_InputLatch);

}  // namespace

BENCHMARK_MAIN();
