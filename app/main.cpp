// playbox: registers every scene in build order and starts the first.
#include "app/demo_scene.h"
#include "app/showcase_scene.h"
#include "engine/host/host.h"

#ifdef PLAYBOX_HAS_HUB
#include "hub/hub.h"
#endif
#ifdef PLAYBOX_HAS_TOWER_SMASH
#include "games/tower_smash/tower_smash.h"
#endif
#ifdef PLAYBOX_HAS_WHEEL_SHOOTING
#include "games/wheel_shooting/wheel_shooting.h"
#endif
#ifdef PLAYBOX_HAS_FACADE_COLOURING
#include "games/facade_colouring/facade_colouring.h"
#endif
#ifdef PLAYBOX_HAS_ARENA_BRAWL
#include "games/arena_brawl/arena_brawl.h"
#endif
#ifdef PLAYBOX_HAS_SLIDE_RACE
#include "games/slide_race/slide_race.h"
#endif

#ifdef PLAYBOX_HAS_BENCH_SCENES
#include "bench/scenes/bench_scenes.h"
#endif

int main(int argc, char** argv) {
  pb::host::App app;
  app.register_content = [](pb::Registry& registry) {
#ifdef PLAYBOX_HAS_HUB
    // The hub first: it is the first scene, and its cards stand in for games registered below.
    pb::hub::register_hub(registry);
#endif
    // The games' own scenes come ahead of the showcase, demo and benchmark scenes, so a scene that
    // passes on to the next in build order stays inside its game.
#ifdef PLAYBOX_HAS_TOWER_SMASH
    pb::tower::register_tower_smash(registry);
#endif
#ifdef PLAYBOX_HAS_WHEEL_SHOOTING
    pb::wheel::register_wheel_shooting(registry);
#endif
#ifdef PLAYBOX_HAS_ARENA_BRAWL
    pb::arena::register_arena_brawl(registry);
#endif
#ifdef PLAYBOX_HAS_SLIDE_RACE
    pb::slide::register_slide_race(registry);
#endif
    pb::app::register_showcase(registry);
    pb::app::register_demo(registry);
#ifdef PLAYBOX_HAS_FACADE_COLOURING
    pb::facade::register_facade_colouring(registry);
#endif
#ifdef PLAYBOX_HAS_BENCH_SCENES
    pb::bench::register_bench_scenes(registry);
#endif
  };
#ifdef PLAYBOX_HAS_HUB
  app.first_scene = "MainGameMenu";
#else
  app.first_scene = "Showcase";
#endif
  return pb::host::main(argc, argv, app);
}
