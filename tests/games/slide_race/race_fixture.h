// A race scene in a headless world, and the rig paths the tests reach into.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/gfx/screen.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "engine/physics/collider.h"
#include "games/slide_race/character_behaviour.h"
#include "games/slide_race/player_controller.h"
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/slide_race.h"
#include "tests/support/test_world.h"

namespace pb::slide {

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_slide_race(world->registry());
    reload();
  }

  // A fresh race scene (its creation resets the race-wide state), one frame in.
  void reload() {
    world->load_scene_now("RaveluneScene");
    global = world->find_first<RaveluneGlobal>();
    ASSERT_NE(global, nullptr);
    body = global->SplineFollowerObject.get();
    ASSERT_NE(body, nullptr);
    pc = world->find_first<PlayerController>();
    ASSERT_NE(pc, nullptr);
    world.step();
  }

  void start() {
    global->StartTheGame();
    world.step();
  }

  [[nodiscard]] Object* ring() const { return body->child(0)->child(0); }
  [[nodiscard]] Object* pivot() const { return body->child(2); }
  [[nodiscard]] SplineFollower* follower() const { return body->get_component<SplineFollower>(); }
  [[nodiscard]] Input& in() { return *world->system<Input>(); }
  [[nodiscard]] Collider& first_zone(const char* tag) {
    Object* zone = world->find_with_tag(tag);
    EXPECT_NE(zone, nullptr) << tag;
    return *zone->get_component<Collider>();
  }
  // The body drops into a slide (or a game-over zone), as the physics reports it.
  void enter(const char* tag) { body->get_component<CharacterBehaviour>()->on_overlap(first_zone(tag)); }
  // Puts a follower just short of its path's end.
  static void near_end(SplineFollower& f) { f.set_distance(f.path()->length() - 0.05f); }

  // A scripted player: rides for `moment` seconds, rolls up one wall at a drag's speed, flicks over
  // it, steers in the air at `steer` screen widths a second (towards the side flown over when
  // positive) and lets go when back in a slide. A moment past the finish is a passive ride.
  struct Flight {
    float moment;
    bool right;
    float steer;
    float fps = 60.0f;
  };
  enum class Outcome { Finished, RaceOver, StillRacing };
  struct Ride {
    Outcome outcome = Outcome::StillRacing;
    double seconds = 0.0;    // from the start to the end of the race
    double launched = -1.0;  // when the flick threw the rider out (-1: it never did)
    double landed = -1.0;    // when that flight came down in a slide (-1: it never did)
  };

  [[nodiscard]] bool race_over() { return world.engine().active_scene_name() != "RaveluneScene"; }
  [[nodiscard]] bool ended() { return race_over() || global->FinishedPos->own_active(); }

  Ride ride(const Flight& f, double limit) {
    start();
    Ride r;
    const float dt = 1.0f / f.fps;
    const float width = static_cast<float>(Screen::width());
    const float side = f.right ? 1.0f : -1.0f;
    auto frame = [&] {
      world->step(1, dt);
      r.seconds += dt;
    };
    auto running = [&] { return !ended() && r.seconds < limit; };
    auto in_window = [&] {
      return f.right ? pc->cur >= 50.0f && pc->cur < 62.0f : pc->cur >= 300.0f && pc->cur < 310.0f;
    };
    while (running() && r.seconds < f.moment) frame();
    vec2 at(width * 0.5f, 600.0f);
    auto move = [&](float widths_a_second) {
      at.x += side * widths_a_second * width * dt;
      in().touch_move(0, at);
      frame();
    };
    bool down = false;
    if (running()) {
      in().touch_down(0, at);
      down = true;
      frame();
    }
    while (running() && !in_window()) move(1.2f);
    if (running()) move(4.0f);
    if (running() && !RaveluneGlobal::PlayerInsideTheSlide) r.launched = r.seconds;
    while (running() && !RaveluneGlobal::PlayerInsideTheSlide) move(f.steer);
    if (!race_over() && r.launched >= 0.0 && !global->FinishedPos->own_active()) r.landed = r.seconds;
    // The finger comes up however the flight ended: a race over mid-flight left it down for the next ride.
    if (down) in().touch_up(0, at);
    if (!race_over()) frame();
    while (running()) frame();
    r.outcome = race_over() ? Outcome::RaceOver : ended() ? Outcome::Finished : Outcome::StillRacing;
    return r;
  }

  test::TestWorld world;
  RaveluneGlobal* global = nullptr;
  Object* body = nullptr;
  PlayerController* pc = nullptr;
};

}  // namespace pb::slide
