// Running the engine from the command line: start-up, the frame loop of each host, dumps at exit.
#include "engine/host/host.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/screen.h"
#include "engine/host/dumps.h"
#include "engine/host/frame_clock.h"
#include "engine/host/input_script.h"
#include "engine/host/screenshot.h"
#include "engine/host/stats.h"
#include "engine/host/window_host.h"
#include "engine/platform/platform.h"

namespace pb::host {

namespace {
// A headless run with no --frames or --seconds plays this long, so a plain start on a machine
// without a display ends by itself.
constexpr int kDefaultHeadlessFrames = 600;
#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

void print_known_scenes(const Registry& registry) {
  std::fprintf(stderr, "known scenes:");
  for (std::size_t i = 0; i < registry.scene_count(); ++i) {
    std::fprintf(stderr, " \"%s\"", registry.scene_name(static_cast<int>(i)).c_str());
  }
  std::fprintf(stderr, "\n");
}

// Frames to play; -1 when the run is not limited in frames (a jittered clock counts --seconds in
// game time instead, see run).
int frame_limit(const Options& options) {
  if (options.frames) return *options.frames;
  if (options.seconds && !options.frame_jitter) {
    return std::max(1, static_cast<int>(std::lround(*options.seconds * options.fps.value_or(60.0))));
  }
  return -1;
}

// Every argument and the whole input script are checked before anything is made, so a refused run
// leaves no data folder, store or log behind. Gives the scene to load, or nothing (the reason printed).
std::optional<std::string> checked_scene(const Options& options, const App& app, std::vector<ScriptCommand>& script) {
  Registry known;
  app.register_content(known);
  std::string scene = options.scene.empty() ? app.first_scene : options.scene;
  if (known.scene_index(scene) < 0) {
    std::fprintf(stderr, "playbox: there is no scene \"%s\"\n", scene.c_str());
    print_known_scenes(known);
    return std::nullopt;
  }
  if (options.bench_count && scene.rfind("bench.", 0) != 0) {
    std::fprintf(stderr, "playbox: --bench-count sizes the benchmark scenes (bench.*), not \"%s\"\n", scene.c_str());
    return std::nullopt;
  }
  if (!Automation::check(options, script)) return std::nullopt;
  return scene;
}
}  // namespace

// The end of every run: last checks, prefs, dumps and the exit status.
int finish(Engine& engine, const Options& options, FrameStats& stats, bool screenshot_ok);

namespace {
// A windowed run's parts, together on the heap: in a browser the loop outlives the call that starts it.
struct WindowedRun {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WindowHost> window;
  std::unique_ptr<Automation> automation;
  FrameStats stats;
  Options options;
};

// The window closes before the run's last checks.
int end_windowed(WindowedRun& run) {
  const bool shot_ok = run.window->end();
  run.window.reset();
  const bool recorded = !run.automation || run.automation->finish();
  const int status = finish(*run.engine, run.options, run.stats, shot_ok);
  return recorded ? status : 2;
}

#ifdef __EMSCRIPTEN__
// The browser's own loop calls one step a frame. The page's storage is written after every save of
// the store, and when the page is hidden the store is committed and written at once: a phone's
// browser may end a hidden page without a word, and a hidden page gets no frames to do it in.
WindowedRun* g_browser_run = nullptr;
int g_saves_written = 0;

void write_saves() {
  const int saves = g_browser_run->engine->prefs().save_tries();
  if (saves == g_saves_written) return;
  g_saves_written = saves;
  EM_ASM({ Module.playboxWriteSaves(); });
}

void browser_step() {
  WindowedRun& run = *g_browser_run;
  const bool more = run.window->step(*run.engine);
  write_saves();
  if (more) return;
  emscripten_cancel_main_loop();
  const int status = end_windowed(run);
  write_saves();
  emscripten_force_exit(status);
}

[[noreturn]] void run_in_browser(std::unique_ptr<WindowedRun> run) {
  g_browser_run = run.release();  // lives until the page goes
  g_saves_written = g_browser_run->engine->prefs().save_tries();
  emscripten_set_main_loop(browser_step, 0, 1);
  std::abort();  // not reached: the call above leaves main for the browser's loop
}
#endif

// A window plays in real time, and its pace may fall below 60 a second, so --seconds counts
// seconds there rather than frames.
WindowedLimits windowed_limits(const Options& options) {
  WindowedLimits limits;
  if (options.frames) {
    limits.frames = *options.frames;
  } else if (options.seconds) {
    limits.seconds = *options.seconds;
  }
  if (!options.screenshot.empty()) {
    const bool at_frame = options.screenshot_frame && *options.screenshot_frame >= 1;
    limits.screenshot_at = limits.seconds > 0.0 && !at_frame ? 0 : screenshot_frame(options, limits.frames);
  }
  return limits;
}

int run_windowed(std::unique_ptr<Engine> engine, std::unique_ptr<WindowHost> window, const Options& options,
                 std::vector<ScriptCommand> script, const std::string& scene) {
  engine->load_scene_now(scene);
  bool automation_failed = false;
  auto automation = Automation::start(options, std::move(script), *engine, automation_failed);
  if (automation_failed) return 2;
  auto run = std::make_unique<WindowedRun>(
      WindowedRun{std::move(engine), std::move(window), std::move(automation), FrameStats(options.stats), options});
  run->window->begin(*run->engine, windowed_limits(options), options.screenshot, run->stats, run->automation.get());
#ifdef __EMSCRIPTEN__
  run_in_browser(std::move(run));
#else
  while (run->window->step(*run->engine)) {
  }
  return end_windowed(*run);
#endif
}
}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void playbox_page_hidden() {
  if (!g_browser_run) return;
  g_browser_run->engine->prefs().commit();
  write_saves();
}
#endif

int run(const Options& options, const App& app) {
  std::vector<ScriptCommand> script;
  const std::optional<std::string> checked = checked_scene(options, app, script);
  if (!checked) return 2;
  const std::string& scene = *checked;

  EngineConfig config;
  config.data_dir = options.data_dir;
  config.seed = options.seed;
  config.bench_count = options.bench_count.value_or(0);
  // The window opens first: whether there is one decides how the systems are installed (audio
  // opens a device only for a window).
  std::unique_ptr<WindowHost> window;
  // Input scripts are played by the headless loop, except in a browser, where there is no other,
  // or when asked to (a window's frames and CPU are measured with a scripted player).
  if (!options.headless && (options.input_file.empty() || kBrowser || options.script_in_window)) {
    std::string reason;
    window = WindowHost::open(options, reason);
    if (!window) std::fprintf(stderr, "playbox: no display found; running headless\n");
  }
  Screen::set_size(options.width, options.height);
  // On the heap: a windowed run in a browser outlives this call.
  auto owned_engine = std::make_unique<Engine>(config);
  Engine& engine = *owned_engine;
  install_systems(engine, !window);
  // The app's events go to the data folder of the engine it runs.
  Platform::set_analytics(std::make_shared<FileAnalytics>(engine.resources().data_dir()));
  app.register_content(engine.registry());

  if (window) return run_windowed(std::move(owned_engine), std::move(window), options, std::move(script), scene);
  int limit = frame_limit(options);
  // Frames of uneven length cannot be counted out in advance: the run ends once its game time is up.
  const bool timed = limit < 0 && options.frame_jitter && options.seconds;
  const double until = timed ? *options.seconds : 0.0;
  if (limit < 0 && !timed && options.screenshot_frame && options.screenshot.size()) limit = *options.screenshot_frame;
  // With a script and no limit the run lasts as long as the script.
  if (limit < 0 && !timed && options.input_file.empty()) {
    limit = kDefaultHeadlessFrames;
    std::fprintf(stderr, "playbox: headless, playing %d frames (%.0f s of game time)\n", limit, limit / 60.0);
  }

  // A screenshot needs pixels: an offscreen GLES context, drawn into like the window would be.
  std::unique_ptr<gfx::OffscreenContext> offscreen;
  // A scripted run without a limit ends when its script does; its screenshot shows that last frame.
  const bool shot_at_end = !options.screenshot.empty() && !options.screenshot_frame && limit < 0;
  const int shot_at = shot_at_end ? 0 : screenshot_frame(options, limit);
  gfx::Renderer* renderer = engine.system<gfx::Renderer>();
  if (shot_at > 0 || shot_at_end) {
    std::string error;
    offscreen = gfx::OffscreenContext::create(options.width, options.height, error);
    if (!offscreen || !renderer || !renderer->attach_context()) {
      std::fprintf(stderr, "playbox: --screenshot needs an OpenGL ES 3.0 context, and none could be made (%s)\n",
                   offscreen ? "the renderer could not start" : error.c_str());
      return 2;
    }
    renderer->set_target(offscreen->framebuffer(), options.width, options.height);
  }

  engine.load_scene_now(scene);
  if (auto* in = engine.system<Input>()) in->set_screen_size(options.width, options.height);
  bool automation_failed = false;
  auto automation = Automation::start(options, std::move(script), engine, automation_failed);
  if (automation_failed) return 2;
  FrameStats stats(options.stats);
  bool shot_ok = true;
  FrameClock clock(options);
  bool script_failed = false;
  double played = 0.0;
  for (int frame = 0; (limit < 0 || frame < limit) && !engine.quit_requested(); ++frame) {
    if (timed && played >= until - 1e-9) break;
    if (automation && !automation->before_frame()) {
      script_failed = true;
      break;
    }
    if (automation && limit < 0 && automation->script_over()) break;
    const float dt = clock.next_frame();
    played += dt;
    // Only the frame that is saved is multisampled: nobody sees the others, and a software GL
    // pays several times over for the samples. The first frame is too, so that the buffers and
    // the driver's multisampled programs are made while loading rather than in a measured frame.
    if (offscreen && !shot_at_end) renderer->set_multisample(frame == 0 || frame + 1 == shot_at ? 4 : 1);
    stats.begin_frame();
    engine.frame(dt);
    if (offscreen) renderer->finish_frame();
    stats.end_frame();
    if (offscreen && renderer->drew_last_frame()) stats.count_draw_calls(renderer->last_frame().draw_calls);
    if (frame + 1 == shot_at)
      shot_ok = save_screenshot(options.screenshot, offscreen->framebuffer(), options.width, options.height);
  }
  if (shot_at_end && !script_failed) {
    shot_ok = save_screenshot(options.screenshot, offscreen->framebuffer(), options.width, options.height);
  }
  const bool recorded = !automation || automation->finish();
  if (offscreen) renderer->detach_context();
  if (script_failed) return 2;
  const int status = finish(engine, options, stats, shot_ok);
  offscreen.reset();
  return recorded ? status : 2;
}

int finish(Engine& engine, const Options& options, FrameStats& stats, bool screenshot_ok) {
  engine.before_exit.raise();
  engine.prefs().commit();

  if (options.dump_prefs) std::printf("%s\n", dump_prefs(engine.prefs()).c_str());
  if (options.dump_scene) std::printf("%s\n", dump_scene(engine).c_str());
  if (options.stats) std::fprintf(stderr, "%s", stats.report().c_str());
  std::fflush(stdout);
  if (!screenshot_ok && engine.exit_status() == 0) return 2;
  return engine.exit_status();
}

int main(int argc, const char* const* argv, const App& app) {
  auto parsed = parse_command_line(argc, argv);
  if (const int* code = std::get_if<int>(&parsed)) return *code;
  return run(std::get<Options>(parsed), app);
}

}  // namespace pb::host
