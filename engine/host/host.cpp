// Running the engine from the command line: start-up, the frame loop of each host, dumps at exit.
#include "engine/host/host.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/host/dumps.h"
#include "engine/host/stats.h"

namespace pb::host {

namespace {
// A headless run with no --frames or --seconds plays this long, so a plain start on a machine
// without a display ends by itself.
constexpr int kDefaultHeadlessFrames = 600;

void print_known_scenes(const Registry& registry) {
  std::fprintf(stderr, "known scenes:");
  for (std::size_t i = 0; i < registry.scene_count(); ++i) {
    std::fprintf(stderr, " \"%s\"", registry.scene_name(static_cast<int>(i)).c_str());
  }
  std::fprintf(stderr, "\n");
}

int frame_limit(const Options& options) {
  if (options.frames) return *options.frames;
  if (options.seconds) return static_cast<int>(*options.seconds * 60.0 + 0.5);
  return -1;
}
}  // namespace

int run(const Options& options, const App& app) {
  EngineConfig config;
  config.data_dir = options.data_dir;
  config.seed = options.seed;
  Engine engine(config);
  install_systems(engine, true);
  app.register_content(engine.registry());

  const std::string scene = options.scene.empty() ? app.first_scene : options.scene;
  if (engine.registry().scene_index(scene) < 0) {
    std::fprintf(stderr, "playbox: there is no scene \"%s\"\n", scene.c_str());
    print_known_scenes(engine.registry());
    return 2;
  }

  bool headless = options.headless;
  if (!headless) {
    // The windowed host is not part of this build yet; say so instead of failing.
    std::fprintf(stderr, "playbox: no windowed host in this build; running headless\n");
    headless = true;
  }
  int limit = frame_limit(options);
  if (limit < 0) {
    limit = kDefaultHeadlessFrames;
    std::fprintf(stderr, "playbox: headless, playing %d frames (%.0f s of game time)\n", limit, limit / 60.0);
  }

  engine.load_scene_now(scene);
  FrameStats stats;
  constexpr float kHeadlessFrame = 1.0f / 60.0f;
  for (int frame = 0; frame < limit && !engine.quit_requested(); ++frame) {
    stats.begin_frame();
    engine.frame(kHeadlessFrame);
    stats.end_frame();
  }
  engine.before_exit.raise();
  engine.prefs().commit();

  if (options.dump_prefs) std::printf("%s\n", dump_prefs(engine.prefs()).c_str());
  if (options.dump_scene) std::printf("%s\n", dump_scene(engine).c_str());
  if (options.stats) std::fprintf(stderr, "%s", stats.report().c_str());
  std::fflush(stdout);
  return engine.exit_status();
}

int main(int argc, const char* const* argv, const App& app) {
  auto parsed = parse_command_line(argc, argv);
  if (const int* code = std::get_if<int>(&parsed)) return *code;
  return run(std::get<Options>(parsed), app);
}

}  // namespace pb::host
