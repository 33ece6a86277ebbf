// The windowed host's pace: an ambient screen runs at most 30 frames a second and its motion keeps
// its speed, a still one draws nothing, a screen at play keeps the full rate, and input brings the
// full rate back at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/ambient_screen.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "engine/host/frame_pacer.h"
#include "engine/input/input.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Turns its object at a steady speed in seconds; recolours it when the screen is pressed.
class Turner : public Behaviour {
 public:
  float degrees_per_second = 90.0f;
  double turned = 0.0;  // degrees, summed from the frames' deltas
  MeshRenderer* pressed_look = nullptr;
  void on_frame() override {
    const float step = degrees_per_second * engine().time().delta();
    turned += step;
    object().rotate({0.0f, step, 0.0f});
    if (pressed_look && engine().system<Input>()->press().began) pressed_look->material()->set_color(Color::green());
  }
};

// The windowed host's loop on a simulated clock: a frame starts once the pacer's budget since the
// last start is spent, and the budget is asked again when an event is fed during the wait, as the
// host's event wait does. A touch goes down at `touch_at` and comes up after the next frame.
struct SimulatedHost {
  Engine& engine;
  Input& input;
  gfx::Renderer* renderer;
  host::FramePacer pacer;
  double now = 0.0;
  double last = 0.0;
  double touch_at = -1.0;
  bool touch_down = false;
  std::vector<double> starts;
  std::vector<bool> drawn;  // by frame, as `starts`

  void run_until(double until) {
    for (;;) {
      const double due = last + pacer.budget(engine, now);
      if (touch_at > now && touch_at < std::min(due, until)) {
        now = touch_at;
        input.touch_down(0, {10.0f, 10.0f});
        touch_at = -1.0;
        touch_down = true;
        continue;
      }
      if (due > until) break;
      now = std::max(now, due);
      pacer.watch(engine, now);
      const std::uint64_t before = renderer->frames_drawn();
      engine.frame(static_cast<float>(now - last));
      last = now;
      starts.push_back(now);
      drawn.push_back(renderer->frames_drawn() > before);
      if (touch_down) {
        input.touch_up(0, {10.0f, 10.0f});
        touch_down = false;
      }
    }
    now = until;
  }
  // Frames started (and drawn) in [from, to).
  [[nodiscard]] int started_between(double from, double to) const {
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](double t) { return t >= from && t < to; }));
  }
  [[nodiscard]] int drawn_between(double from, double to) const {
    int n = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) n += starts[i] >= from && starts[i] < to && drawn[i] ? 1 : 0;
    return n;
  }
};

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ctx_ = gfx::OffscreenContext::create(64, 64, error);
    if (!ctx_) GTEST_SKIP() << "no GL context: " << error;
    input_ = &world_->add_system<Input>();
    renderer_ = &world_->add_system<gfx::Renderer>();
    ASSERT_TRUE(renderer_->attach_context());
    renderer_->set_target(ctx_->framebuffer(), 64, 64);
    renderer_->set_multisample(1);
    renderer_->set_skip_unchanged(true);  // as the window does
    Screen::set_size(64, 64);
  }
  void TearDown() override {
    if (renderer_) renderer_->detach_context();
  }
  // A box in view, turning at `speed` degrees a second; the screen ambient or at play.
  void load(float speed, bool ambient) {
    world_.load("S", [&](Engine& e) {
      Object& cam = e.create_object("Cam");
      cam.set_position({0, 0, -5});
      cam.look_at({0, 0, 0});
      cam.add_component<Camera>();
      Object& box = e.create_object("Box");
      auto& look = box.add_component<MeshRenderer>(meshes::box(), std::make_shared<Material>("Box", Color::red()));
      turner_ = &box.add_component<Turner>();
      turner_->degrees_per_second = speed;
      turner_->pressed_look = &look;
      Object& menu = e.create_object("Menu");
      menu.add_component<AmbientScreen>();
      menu.set_active(ambient);
    });
  }
  SimulatedHost host() { return SimulatedHost{world_.engine(), *input_, renderer_, {}}; }

  test::TestWorld world_;
  std::unique_ptr<gfx::OffscreenContext> ctx_;
  Input* input_ = nullptr;
  gfx::Renderer* renderer_ = nullptr;
  Turner* turner_ = nullptr;
};

TEST_F(PacingTest, AnAmbientScreenRunsAtMostThirtyASecondAndItsMotionKeepsItsSpeed) {
  struct Case {
    const char* name;
    bool ambient;
    int asked;  // Time::target_frame_rate
    int per_second;
  };
  const Case cases[] = {
      {"ambient menu", true, -1, 30},
      {"at play", false, -1, 60},
      {"at play, asked for 60", false, 60, 60},
      {"ambient, the scene asks for more", true, 120, 30},
      {"ambient, the scene asks for less", true, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fast enough that the renderer's own rule for slow drift would draw every frame.
    load(720.0f, c.ambient);
    world_->time().set_target_frame_rate(c.asked);
    SimulatedHost h = host();
    h.run_until(2.0);
    // A frame's length may round to one more or less in a second of frames.
    EXPECT_NEAR(h.started_between(1.0, 2.0), c.per_second, 1);
    EXPECT_NEAR(h.drawn_between(1.0, 2.0), c.per_second, 1) << "the box turns, so every frame is drawn";
    EXPECT_NEAR(turner_->turned, 720.0 * h.last, 1e-2) << "the turn goes by seconds, not frames";
  }
}

TEST_F(PacingTest, AStillAmbientScreenDrawsNothingOnceSettled) {
  load(0.0f, true);
  SimulatedHost h = host();
  h.run_until(2.0);
  EXPECT_GE(h.drawn_between(0.0, 0.2), 1) << "the first frame is drawn";
  EXPECT_EQ(h.drawn_between(0.2, 2.0), 0);
  EXPECT_LE(h.started_between(1.0, 2.0), 31);
}

TEST_F(PacingTest, InputBringsTheFullRateBackAtOnceAndTheAmbientRateAfterAPause) {
  constexpr double kFull = 1.0 / 60.0;
  // A touch soon after an ambient frame waits only for the full rate's frame; one later is answered at once.
  for (const double delay : {0.004, 0.025}) {
    SCOPED_TRACE(delay);
    load(90.0f, true);
    SimulatedHost h = host();
    h.run_until(1.0);
    const double before = h.last;
    const double touch = before + delay;
    h.touch_at = touch;
    h.run_until(6.0);
    const auto first = std::ranges::find_if(h.starts, [&](double t) { return t > before; });
    ASSERT_NE(first, h.starts.end());
    EXPECT_NEAR(*first, std::max(touch, before + kFull), 1e-9);
    EXPECT_TRUE(h.drawn[static_cast<std::size_t>(first - h.starts.begin())]) << "the press changed the picture";
    const double touched = *first;
    const double hold = host::FramePacer::full_rate_after_input;
    EXPECT_NEAR(h.started_between(touched + 0.1, touched + hold - 0.1), (hold - 0.2) * 60.0, 1.0);
    EXPECT_NEAR(h.started_between(touched + hold + 0.5, touched + hold + 1.5), 30, 1);
  }
}

TEST(AmbientScreen, OnlyOneThatShowsSlowsThePace) {
  test::TestWorld world;
  struct Case {
    const char* name;
    std::function<void(Engine&, Object& menu)> change;
    bool ambient;
  };
  const Case cases[] = {
      {"shown", [](Engine&, Object&) {}, true},
      {"hidden", [](Engine&, Object& menu) { menu.set_active(false); }, false},
      {"hidden and shown again",
       [](Engine&, Object& menu) {
         menu.set_active(false);
         menu.set_active(true);
       },
       true},
      {"its marker turned off", [](Engine&, Object& menu) { menu.get_component<AmbientScreen>()->set_enabled(false); },
       false},
      {"its parent hidden",
       [](Engine& e, Object& menu) {
         Object& root = e.create_object("Root");
         menu.set_parent(&root);
         root.set_active(false);
       },
       false},
      {"destroyed", [](Engine& e, Object& menu) { e.destroy(menu); }, false},
      {"the scene changed", [](Engine& e, Object&) { e.load_scene_now("Play"); }, false},
      {"one of two hidden",
       [](Engine& e, Object& menu) {
         e.create_object("Dialog").add_component<AmbientScreen>();
         menu.set_active(false);
       },
       true},
  };
  world->registry().replace_scene("Play", [](Engine&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* menu = nullptr;
    world.load("Menu", [&](Engine& e) {
      menu = &e.create_object("Menu");
      menu->add_component<AmbientScreen>();
    });
    world.step();
    c.change(world.engine(), *menu);
    world.step();
    EXPECT_EQ(world->time().ambient(), c.ambient);
  }
}

}  // namespace
}  // namespace pb
