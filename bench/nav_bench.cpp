// A crowd of 100 agents wandering a 40x40 arena with obstacles: time and heap allocations per update.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"

namespace {

// Picks a new goal on the arena whenever its agent has stopped, as a wandering opponent does.
class Wanderer : public pb::Behaviour {
 public:
  pb::Ref<pb::NavAgent> agent;
  pb::Navigation* nav = nullptr;
  void on_frame() override {
    pb::NavAgent* a = agent.get();
    if (a == nullptr || a->has_path()) return;
    const pb::vec3 p(pb::Random::range(-19.0f, 19.0f), 0.0f, pb::Random::range(-19.0f, 19.0f));
    if (auto q = nav->nearest_point(p, 5.0f)) a->set_destination(*q);
  }
};

void build_arena(pb::Engine& e, int agents) {
  pb::Object& floor = e.create_object("Arena");
  floor.set_position(pb::vec3(0.0f, -0.5f, 0.0f));
  floor.add_component<pb::NavSurface>(pb::vec3(0.0f), pb::vec3(40.0f, 1.0f, 40.0f));
  const pb::vec3 blocks[] = {{-10, 1, -10}, {10, 1, -10}, {-10, 1, 10}, {10, 1, 10}, {0, 1, 0}, {0, 1, -15}};
  for (const pb::vec3& b : blocks) {
    pb::Object& o = e.create_object("Pillar");
    o.set_position(b);
    o.add_component<pb::NavSurface>(pb::vec3(0.0f), pb::vec3(3.0f, 2.0f, 3.0f), false);
  }
  for (int i = 0; i < agents; ++i) {
    pb::Object& o = e.create_object("Opponent");
    o.set_position(
        pb::vec3(-18.0f + 3.6f * static_cast<float>(i % 10), 0.0f, -18.0f + 3.6f * static_cast<float>(i / 10)));
    pb::NavAgent& a = o.add_component<pb::NavAgent>();
    a.set_speed(4.0f);
    a.set_arrive_distance(0.5f);
    Wanderer& w = o.add_component<Wanderer>();
    w.agent = a;
    w.nav = e.system<pb::Navigation>();
  }
}

struct Arena {
  explicit Arena(int agents) : engine(config()) {
    nav = &engine.add_system<pb::Navigation>();
    engine.registry().add_scene("arena", [agents](pb::Engine& e) { build_arena(e, agents); });
    engine.load_scene_now("arena");
    agents_list = engine.find_all<pb::NavAgent>();
    engine.step(120);  // paths found, crowd spread out
  }
  static pb::EngineConfig config() {
    pb::EngineConfig c;
    c.persistent_prefs = false;
    c.data_dir = std::filesystem::temp_directory_path() / "playbox-bench";
    c.seed = 7;
    return c;
  }
  pb::Engine engine;
  pb::Navigation* nav = nullptr;
  std::vector<pb::NavAgent*> agents_list;
};

// The navigation frame pass alone (crowd update, arrivals, write-back, one 60 Hz frame), with agents
// that have stopped sent on to a new goal so the crowd keeps walking.
void BM_CrowdUpdate(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  std::uint64_t before = 0;
  std::int64_t steps = 0;
  int walking = 0;
  for (auto _ : state) {
    // Counted from inside the loop: the benchmark library allocates as the loop starts.
    if (steps == 0) before = pb::alloc::count();
    walking = 0;
    for (pb::NavAgent* a : arena.agents_list) {
      if (a->has_path()) {
        ++walking;
        continue;
      }
      a->set_destination(pb::vec3(pb::Random::range(-19.0f, 19.0f), 0.0f, pb::Random::range(-19.0f, 19.0f)));
    }
    arena.nav->frame_pass(1.0f / 60.0f, 1.0f / 60.0f);
    ++steps;
  }
  const std::uint64_t allocs = pb::alloc::count() - before;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["walking"] = walking;
  state.counters["agents"] = static_cast<double>(arena.nav->crowd_size());
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

// Every agent chases the next one, asking for its current position each frame as a chasing opponent
// does, so destinations move every frame.
void BM_CrowdChasing(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  auto& agents = arena.agents_list;
  std::uint64_t before = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    if (steps == 0) before = pb::alloc::count();
    for (std::size_t i = 0; i < agents.size(); ++i) {
      agents[i]->set_destination(agents[(i + 1) % agents.size()]->object().position());
    }
    arena.nav->frame_pass(1.0f / 60.0f, 1.0f / 60.0f);
    ++steps;
  }
  const std::uint64_t allocs = pb::alloc::count() - before;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
}
BENCHMARK(BM_CrowdChasing)->Arg(100)->Unit(benchmark::kMicrosecond);

// Whole frames: the wanderers pick new goals (path requests) as they arrive, then the crowd moves.
void BM_FrameWithWanderingCrowd(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  std::uint64_t before = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    if (frames == 0) before = pb::alloc::count();
    arena.engine.frame(1.0f / 60.0f);
    ++frames;
  }
  const std::uint64_t allocs = pb::alloc::count() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["agents"] = static_cast<double>(arena.nav->crowd_size());
}
BENCHMARK(BM_FrameWithWanderingCrowd)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
