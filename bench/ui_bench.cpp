// A menu screen of 60 buttons with labels, icons and a filled bar: time and heap allocations per
// frame of pointer routing, layout and drawing into the batch.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/alloc_stats.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace {

// The click lambdas keep a reference to `clicks`, so the caller's counter has to stay alive for as
// long as these buttons can be pressed.
void build_menu(pb::Engine& e, int& clicks) {
  pb::Object& canvas = e.create_object("Canvas");
  canvas.add_component<pb::Canvas>();
  pb::Object& panel = e.create_object("Panel", &canvas);
  panel.add_component<pb::UiRect>().stretch();
  panel.add_component<pb::UiGroup>().set_alpha(0.9f);
  panel.add_component<pb::Image>().color = pb::Color{0.1f, 0.1f, 0.2f, 1.0f};
  for (int i = 0; i < 60; ++i) {
    // The remainder picks the column and the integer quotient the row: four columns at x 135, 405,
    // 675 and 945, fifteen rows from y 1800 down to 120. Button 59 lands at (945, 120). Buttons
    // are 250 by 100 on a 270 by 120 pitch, so a gap of 20 stays between neighbours.
    const float x = 135.0f + 270.0f * static_cast<float>(i % 4);
    const float y = 1800.0f - 120.0f * static_cast<float>(i / 4);
    pb::Object& b = e.create_object("Button" + std::to_string(i), &panel);
    b.add_component<pb::UiRect>().place({0, 0}, {0, 0}, {0.5f, 0.5f}, {x, y}, {250, 100});
    b.add_component<pb::Image>();
    b.add_component<pb::Button>().bind("Op" + std::to_string(i), [&clicks] { ++clicks; });
    pb::Object& icon = e.create_object("Icon", &b);
    icon.add_component<pb::UiRect>().place({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {60, 60});
    // Odd buttons get the heart and even ones the gem, so consecutive buttons never share an icon.
    icon.add_component<pb::Image>().sprite = i % 2 ? "icon/heart" : "icon/gem";
    pb::Object& label = e.create_object("Label", &b);
    label.add_component<pb::UiRect>().stretch();
    label.add_component<pb::Text>().set_text("Level " + std::to_string(i + 1));
  }
  pb::Object& bar = e.create_object("Bar", &panel);
  bar.add_component<pb::UiRect>().place({0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 30});
  auto& img = bar.add_component<pb::Image>();
  img.type = pb::Image::Type::Filled;
  img.set_fill_amount(0.4f);
}

void BM_MenuFrame(benchmark::State& state) {
  pb::EngineConfig config;
  config.persistent_prefs = false;
  pb::Engine engine(config);
  auto& input = engine.add_system<pb::Input>();
  input.set_screen_size(540, 960);
  engine.add_system<pb::UiSystem>(engine);
  int clicks = 0;
  engine.registry().add_scene("menu", [&clicks](pb::Engine& e) { build_menu(e, clicks); });
  engine.load_scene_now("menu");
  // Glyphs, icons and pools settle in the first frames.
  for (int i = 0; i < 8; ++i) {
    // Press and release go in separate steps, so each is handled in a frame of its own; the eight
    // rounds make 16 frames before the counting starts.
    input.touch_down(0, {60.0f + 10.0f * i, 60.0f});
    engine.step(1);
    input.touch_up(0, {60.0f + 10.0f * i, 60.0f});
    engine.step(1);
  }
  std::uint64_t frames = 0;
  // Read after the warm-up, so what the scene load and the first frames allocate stays out of the
  // per-frame figure.
  const std::uint64_t allocs_before = pb::alloc::count();
  int f = 0;
  for (auto _ : state) {
    // A press every fourth frame, a drag in between: routing is exercised every frame.
    const pb::vec2 at{40.0f + static_cast<float>(f % 400), 40.0f + static_cast<float>((f * 7) % 800)};
    // Four frames make one gesture: down, two moves, up. The touch pressed at (44, 68) in frame 4
    // is released at (47, 89) in frame 7.
    switch (f % 4) {
      case 0:
        input.touch_down(0, at);
        break;
      case 3:
        input.touch_up(0, at);
        break;
      default:
        input.touch_move(0, at);
        break;
    }
    engine.step(1);
    ++frames;
    ++f;
  }
  // The divisor falls back to 1 so that a run without iterations doesn't divide by zero.
  state.counters["allocs_per_frame"] =
      static_cast<double>(pb::alloc::count() - allocs_before) / static_cast<double>(frames ? frames : 1);
  state.counters["clicks"] = clicks;
  state.counters["quads"] = static_cast<double>(engine.system<pb::UiSystem>()->batch().quad_count());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
