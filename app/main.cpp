// playbox: registers every scene in build order and starts the first.
#include "app/demo_scene.h"
#include "app/showcase_scene.h"
#include "engine/host/host.h"

#ifdef PLAYBOX_HAS_BENCH_SCENES
#include "bench/scenes/bench_scenes.h"
#endif

int main(int argc, char** argv) {
  pb::host::App app;
  app.register_content = [](pb::Registry& registry) {
    pb::app::register_showcase(registry);
    pb::app::register_demo(registry);
#ifdef PLAYBOX_HAS_BENCH_SCENES
    pb::bench::register_bench_scenes(registry);
#endif
  };
  app.first_scene = "Showcase";
  return pb::host::main(argc, argv, app);
}
