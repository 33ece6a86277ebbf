// Command-line parsing with CLI11.
#include "engine/host/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace pb::host {

std::variant<Options, int> parse_command_line(int argc, const char* const* argv) {
  Options o;
  CLI::App app{"playbox: five casual games, one hub"};
  app.add_flag("--headless", o.headless, "Run without a window, on a virtual clock of exactly 1/60 s a frame");
  app.add_option("--scene", o.scene, "Start in this scene instead of the hub");
  auto* frames = app.add_option("--frames", o.frames, "Exit after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--seconds", o.seconds, "Exit after this many seconds of game time")
      ->check(CLI::PositiveNumber)
      ->excludes(frames);
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--data-dir", o.data_dir, "Folder for preferences and saved files (default $XDG_DATA_HOME/playbox)");
  app.add_option("--input", o.input_file, "Play this input script")->check(CLI::ExistingFile);
  app.add_option("--record", o.record_file, "Write this session's input as a script");
  app.add_flag("--dump-prefs", o.dump_prefs, "Print the preference store as JSON at exit");
  app.add_flag("--dump-scene", o.dump_scene, "Print the active scene as JSON at exit");
  auto* shot = app.add_option("--screenshot", o.screenshot, "Write a PNG of the screen");
  app.add_option("--at-frame", o.screenshot_frame, "Frame at which --screenshot is taken (default: the last)")
      ->needs(shot)
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--stats", o.stats, "Print frame-time figures, allocations per frame and peak memory at exit");
  std::string size;
  app.add_option("--size", size, "Window size as WxH (default 540x960)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (!size.empty()) {
    int w = 0;
    int h = 0;
    char extra = 0;
    if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
      std::fprintf(stderr, "--size wants WxH with each side 64..8192, for example 540x960; got '%s'\n", size.c_str());
      return 2;
    }
    o.width = w;
    o.height = h;
  }
  return o;
}

}  // namespace pb::host
