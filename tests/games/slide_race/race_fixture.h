// A race scene in a headless world, and the rig paths the tests reach into.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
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

  test::TestWorld world;
  RaveluneGlobal* global = nullptr;
  Object* body = nullptr;
  PlayerController* pc = nullptr;
};

}  // namespace pb::slide
