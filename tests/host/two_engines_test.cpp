// Two engines side by side in one process: each draws, steps and navigates its own scene only,
// whichever of them was made last; and engines that end out of order are refused.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/screen.h"
#include "engine/host/host.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

constexpr int kSize = 32;

// One engine's scene: a camera clearing to `sky`, a ball falling from `drop` and a floor for
// agents centred on `floor_x`.
struct Side {
  Color sky;
  float drop;
  float floor_x;
};

class Pair : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ctx_ = gfx::OffscreenContext::create(kSize, kSize, error);
    if (!ctx_) GTEST_SKIP() << "no GL context: " << error;
    Screen::set_size(kSize, kSize);
    prepare(a_, {Color::rgba8(255, 0, 0), 50.0f, 0.0f});
    prepare(b_, {Color::rgba8(0, 0, 255), 80.0f, 100.0f});
  }
  void TearDown() override {
    for (test::TestWorld* w : {&b_, &a_}) {
      if (auto* r = w->engine().system<gfx::Renderer>()) r->detach_context();
    }
  }

  void prepare(test::TestWorld& world, const Side& side) {
    host::install_systems(world.engine(), true);
    auto& renderer = *world->system<gfx::Renderer>();
    ASSERT_TRUE(renderer.attach_context());
    renderer.set_target(ctx_->framebuffer(), kSize, kSize);
    renderer.set_multisample(1);
    world.load("Side", [side](Engine& e) {
      e.create_object("Camera").add_component<Camera>().background = side.sky;
      Object& ball = e.create_object("Ball");
      ball.set_position({side.floor_x, side.drop, 0.0f});
      ball.add_component<SphereCollider>(0.5f);
      ball.add_component<Rigidbody>();
      Object& floor = e.create_object("Floor");
      floor.set_position({side.floor_x, -0.5f, 0.0f});
      floor.add_component<NavSurface>(vec3(0.0f), vec3(10.0f, 1.0f, 10.0f));
      Object& walker = e.create_object("Walker");
      walker.set_position({side.floor_x - 3.0f, 0.0f, -3.0f});
      walker.add_component<NavAgent>();
    });
  }

  // The centre pixel of what `world` drew in its last frame.
  [[nodiscard]] std::array<int, 3> centre() const {
    const auto px = gfx::read_pixels(ctx_->framebuffer(), kSize, kSize);
    const std::size_t at = (static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4;
    return {px[at], px[at + 1], px[at + 2]};
  }

  std::unique_ptr<gfx::OffscreenContext> ctx_;
  test::TestWorld a_;  // made first: not the newest engine while b_ lives
  test::TestWorld b_;
};

TEST_F(Pair, EachDrawsOnlyItsOwnCameras) {
  a_.step();
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  ASSERT_EQ(a_->system<gfx::Renderer>()->last_frame().cameras.size(), 1u);
  EXPECT_EQ(a_->system<gfx::Renderer>()->last_frame().cameras[0]->object().engine(), &a_.engine());
  b_.step();
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 255}));
  a_.step();
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(&Camera::primary(a_.engine())->object(), a_->find("Camera"));
}

TEST_F(Pair, EachSimulatesOnlyItsOwnBodies) {
  Object& ball_a = *a_->find("Ball");
  Object& ball_b = *b_->find("Ball");
  a_.advance(1.0);
  EXPECT_LT(ball_a.position().y, 50.0f - 4.0f);  // about g/2 in a second of free fall
  EXPECT_EQ(ball_b.position().y, 80.0f);         // b_ did not run a frame
  b_.advance(0.5);
  EXPECT_LT(ball_b.position().y, 80.0f - 0.9f);
  EXPECT_GT(ball_b.position().y, 80.0f - 1.6f);
}

TEST_F(Pair, EachNavigatesOnItsOwnMesh) {
  auto& nav_a = *a_->system<Navigation>();
  ASSERT_TRUE(nav_a.rebuild());  // asked while b_ is the newest engine
  EXPECT_TRUE(nav_a.is_on_mesh({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(nav_a.is_on_mesh({100.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(b_->system<Navigation>()->is_on_mesh({100.0f, 0.0f, 0.0f}));

  auto* walker_a = a_->find("Walker")->get_component<NavAgent>();
  auto* walker_b = b_->find("Walker")->get_component<NavAgent>();
  ASSERT_TRUE(walker_a->set_destination({3.0f, 0.0f, 3.0f}));
  ASSERT_TRUE(walker_b->set_destination({103.0f, 0.0f, 3.0f}));
  for (int i = 0; i < 600; ++i) {
    a_.step();
    b_.step();
  }
  EXPECT_LT(glm::length(walker_a->object().position() - vec3(3.0f, 0.0f, 3.0f)), 0.5f);
  EXPECT_LT(glm::length(walker_b->object().position() - vec3(103.0f, 0.0f, 3.0f)), 0.5f);
}

TEST(EngineOrder, EndingAnEngineBeforeANewerOneIsRefused) {
#ifdef PLAYBOX_EMULATED_TESTS
  // A threadsafe death test starts this program again, which an emulated one (run by name through
  // qemu, the machine knowing nothing of its format) cannot. Forked as it stands instead: the
  // engines are made and ended in the child.
  GTEST_FLAG_SET(death_test_style, "fast");
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
  EXPECT_DEATH(
      {
        auto older = std::make_unique<Engine>(EngineConfig{.persistent_prefs = false});
        auto newer = std::make_unique<Engine>(EngineConfig{.persistent_prefs = false});
        older.reset();
      },
      "engines end in the reverse order of their creation");
}

class Sleeper : public Behaviour {
 public:
  bool woke = false;
  Routine nap(float s) {
    co_await seconds(s);
    woke = true;
  }
};

// A routine started outside a frame (by a test, a tool, another engine's frame) waits on the clock
// of the engine that owns it, not on the newest engine's, and the older engine keeps its routines
// once the newer one has ended.
TEST(EngineOrder, ARoutineWaitsOnTheClockOfItsOwnEngine) {
  test::TestWorld older;
  Sleeper* sleeper = nullptr;
  older.load("Older", [&sleeper](Engine& e) { sleeper = &e.create_object("Sleeper").add_component<Sleeper>(); });
  {
    test::TestWorld newer;
    newer.advance(100.0);
    sleeper->start_routine(sleeper->nap(1.0f));
    older.advance(1.1);
    EXPECT_TRUE(sleeper->woke) << "the wait was counted on the newer engine's clock";
  }
  sleeper->woke = false;
  sleeper->start_routine(sleeper->nap(0.5f));
  older.advance(0.6);
  EXPECT_TRUE(sleeper->woke);
}

}  // namespace
}  // namespace pb
