// playbox: registers every scene in build order and starts the first.
#include "app/demo_scene.h"
#include "app/showcase_scene.h"
#include "engine/host/host.h"

#ifdef PLAYBOX_HAS_HUB
#include "hub/hub.h"
#endif
#ifdef PLAYBOX_HAS_FACADE_COLOURING
#include "games/facade_colouring/facade_colouring.h"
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
