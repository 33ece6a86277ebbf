// A headless world with every system and the brawl's scenes and templates registered, and small
// arenas made to order for the match tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/screen.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_system.h"
#include "games/arena_brawl/arena_brawl.h"
#include "games/arena_brawl/enemy_behaviour.h"
#include "games/arena_brawl/tuning.h"
#include "tests/support/test_world.h"

namespace pb::arena::test {

// The three phone shapes the layouts are checked at.
struct PhoneSize {
  int w, h;
  [[nodiscard]] std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
inline constexpr PhoneSize kPhoneSizes[] = {{540, 960}, {720, 1560}, {768, 1024}};

// The window, the interface and the touches all at `s`.
inline void use_screen(Engine& engine, PhoneSize s) {
  Screen::set_size(s.w, s.h);
  engine.system<UiSystem>()->set_screen_size(vec2(static_cast<float>(s.w), static_cast<float>(s.h)));
  engine.system<Input>()->set_screen_size(s.w, s.h);
}

class BrawlWorld {
 public:
  BrawlWorld() {
    host::install_systems(world.engine(), true);
    register_arena_brawl(world->registry());
  }

  // A 30 x 30 square arena with opponents at the given spots.
  void load_square(std::vector<vec2> spawns, float size = 30.0f, std::vector<ArenaObstacle> obstacles = {}) {
    ArenaLayout layout;
    layout.scene = "test";
    layout.floor = {{{size / 2, -size / 2}, {size / 2, size / 2}, {-size / 2, size / 2}, {-size / 2, -size / 2}}};
    layout.spawns = std::move(spawns);
    layout.obstacles = std::move(obstacles);
    layout.top = Color::white();
    layout.side = Color::gray();
    world.load("test", [layout](Engine& e) { build_arena(e, layout); });
  }

  // Runs the match past its calm first moments, after which opponents walk, notice and grab.
  void past_the_calm() { world.advance(kCalmSeconds + 0.05); }

  [[nodiscard]] std::vector<EnemyBehaviour*> opponents() const {
    std::vector<EnemyBehaviour*> out;
    for (Object* o : world.engine().find_all_with_tag("Target")) out.push_back(o->get_component<EnemyBehaviour>());
    return out;
  }
  [[nodiscard]] Object& player() const { return *world.engine().find_with_tag("Player"); }

  // A contact as the physics world would report it to `self`'s behaviours.
  static Contact touching(Object& other) {
    Contact c;
    c.other = other;
    c.other_collider = other.get_component<BoxCollider>();
    return c;
  }

  mutable pb::test::TestWorld world;
};

}  // namespace pb::arena::test
