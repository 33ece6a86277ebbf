// Frame cost of 10,000 objects with one per-frame behaviour each, and allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"

namespace {

// Does almost nothing per call, so the measured time is mainly the engine's cost of reaching each
// behaviour.
class Accumulate : public pb::Behaviour {
 public:
  void on_frame() override { total += engine().time().delta(); }
  float total = 0.0f;
};

void BM_FrameWithBehaviours(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::EngineConfig config;
  config.persistent_prefs = false;
  config.data_dir = std::filesystem::temp_directory_path() / "playbox-bench";
  pb::Engine engine(config);
  engine.registry().add_scene("bench", [count](pb::Engine& e) {
    for (int i = 0; i < count; ++i) e.create_object("o").add_component<Accumulate>();
  });
  engine.load_scene_now("bench");
  engine.step(60);  // starts and the first second out of the way

  const std::uint64_t allocs_before = pb::alloc::count();
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Every iteration advances the engine by the same 1/60 s, however long the frame really took,
    // so the simulated work does not depend on the machine's speed.
    engine.frame(1.0f / 60.0f);
    ++frames;
  }
  const double allocs = static_cast<double>(pb::alloc::count() - allocs_before);
  state.counters["allocs_per_frame"] = allocs / static_cast<double>(frames);
  // A rate that is then inverted gives time per behaviour call, held in seconds: 100 frames of
  // 10,000 objects in 50 ms are a million calls of 5e-8 s, or 50 ns each.
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(frames) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
