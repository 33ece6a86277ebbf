// Update cost of 10,000 running position tweens (endless ping-pong), and heap allocations per update.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/motion/tween.h"

namespace {

pb::EngineConfig bench_config() {
  pb::EngineConfig config;
  config.persistent_prefs = false;
  config.data_dir = std::filesystem::temp_directory_path() / "playbox-bench";
  return config;
}

// Every object of the scene gets one endless ping-pong move; `physics` puts them in the physics pass.
void build_tweens(pb::Engine& engine, int count, bool physics) {
  engine.registry().add_scene("bench", [count, physics](pb::Engine& e) {
    auto& tweens = *e.system<pb::TweenSystem>();
    for (int i = 0; i < count; ++i) {
      pb::Object& o = e.create_object("o");
      const auto f = static_cast<float>(i);
      o.set_position({f, 0.0f, 0.0f});
      tweens.move(o, {f, 5.0f, 1.0f}, 0.5f + 0.0001f * f)
          .ease(pb::Ease::QuadInOut)
          .loops(-1, pb::LoopType::PingPong)
          .loop_delay(0.05f)
          .physics_pass(physics);
    }
  });
  engine.load_scene_now("bench");
  engine.step(60);  // starts, first pass placements, and a second of running out of the way
}

void report_allocations(benchmark::State& state, std::uint64_t before, std::int64_t updates) {
  state.counters["allocs_per_update"] =
      static_cast<double>(pb::alloc::count() - before) / static_cast<double>(updates > 0 ? updates : 1);
  state.counters["alloc_hooked"] = pb::alloc::hooked() ? 1.0 : 0.0;
}

// The frame pass alone: what the tween system costs per frame.
void BM_TweenFramePass(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::Engine engine(bench_config());
  auto& tweens = engine.add_system<pb::TweenSystem>(static_cast<std::size_t>(count));
  build_tweens(engine, count, false);
  if (tweens.active_count() != static_cast<std::size_t>(count)) state.SkipWithError("tweens did not start");

  const std::uint64_t before = pb::alloc::count();
  std::int64_t updates = 0;
  for (auto _ : state) {
    tweens.frame_pass(1.0f / 60.0f, 1.0f / 60.0f);
    ++updates;
  }
  report_allocations(state, before, updates);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(updates) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenFramePass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The physics pass of one 0.02 s step.
void BM_TweenPhysicsPass(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::Engine engine(bench_config());
  auto& tweens = engine.add_system<pb::TweenSystem>(static_cast<std::size_t>(count));
  build_tweens(engine, count, true);

  const std::uint64_t before = pb::alloc::count();
  std::int64_t updates = 0;
  for (auto _ : state) {
    tweens.before_world_step(0.02f);
    ++updates;
  }
  report_allocations(state, before, updates);
}
BENCHMARK(BM_TweenPhysicsPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the tweens running, as the game sees it.
void BM_FrameWithTweens(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::Engine engine(bench_config());
  engine.add_system<pb::TweenSystem>(static_cast<std::size_t>(count));
  build_tweens(engine, count, false);

  const std::uint64_t before = pb::alloc::count();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.frame(1.0f / 60.0f);
    ++frames;
  }
  report_allocations(state, before, frames);
}
BENCHMARK(BM_FrameWithTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A busy moment of play: every frame each of `count` behaviours starts a short routine and a scale
// punch with a completion call, as a grab or a hit does. After the first second, the heap
// allocations per routine and tween started (0 when both come from the engine's pools).
class Grabber : public pb::Behaviour {
 public:
  pb::Routine settle() {
    co_await pb::seconds(0.1f);
    ++settled;
  }
  void grab(pb::TweenSystem& tweens) {
    start_routine(settle());
    tweens.scale(object(), 1.2f, 0.05f).loops(2, pb::LoopType::PingPong).on_complete([this] { ++punched; });
  }
  int settled = 0;
  int punched = 0;
};

void BM_EventFrames(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  pb::Engine engine(bench_config());
  auto& tweens = engine.add_system<pb::TweenSystem>();
  std::vector<Grabber*> grabbers;
  engine.registry().add_scene("bench", [&](pb::Engine& e) {
    for (int i = 0; i < count; ++i) grabbers.push_back(&e.create_object("o").add_component<Grabber>());
  });
  engine.load_scene_now("bench");
  const auto frame = [&] {
    for (Grabber* g : grabbers) g->grab(tweens);
    engine.frame(1.0f / 60.0f);
  };
  for (int i = 0; i < 60; ++i) frame();  // the pools grow to what this moment needs

  const std::uint64_t before = pb::alloc::count();
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const double started = 2.0 * static_cast<double>(frames) * count;
  state.counters["allocs_per_start"] = static_cast<double>(pb::alloc::count() - before) / started;
  state.counters["alloc_hooked"] = pb::alloc::hooked() ? 1.0 : 0.0;
  if (grabbers.front()->settled == 0 || grabbers.front()->punched == 0) state.SkipWithError("nothing finished");
}
BENCHMARK(BM_EventFrames)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
