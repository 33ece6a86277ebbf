// Command-line parsing with CLI11.
#include "engine/host/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pb::host {

namespace {
// "MIN..MAX" in milliseconds, each within a second either way, MIN no more than MAX, and every
// frame still longer than zero at `fps`. Prints what was wrong and gives nothing otherwise.
std::optional<FrameJitter> parse_frame_jitter(const std::string& text, double fps) {
  // Gives back an empty optional, so each check can print its reason and leave in one statement.
  const auto fail = [&](const char* why) {
    std::fprintf(stderr, "--frame-jitter wants MIN..MAX in milliseconds, for example 0..30 (%s); got '%s'\n", why,
                 text.c_str());
    return std::optional<FrameJitter>{};
  };
  // The first pair of dots splits the text: "0..30" gives "0" and "30", and "0...5" gives "0" and
  // ".5", which is half a millisecond.
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) return fail("no '..' between the two values");
  const auto number = [](const std::string& part, double& out) {
    // strtod skips leading blanks by itself, so "0.. 30" has to be refused here.
    if (part.empty() || std::isspace(static_cast<unsigned char>(part.front()))) return false;
    char* end = nullptr;
    out = std::strtod(part.c_str(), &end);
    // The number must use up the whole part, so "30ms" fails at the "m". strtod also reads "inf"
    // and "nan", which the finite test turns away.
    return end == part.c_str() + part.size() && std::isfinite(out);
  };
  FrameJitter j;
  if (!number(text.substr(0, dots), j.min_ms) || !number(text.substr(dots + 2), j.max_ms)) {
    return fail("each side must be a number");
  }
  if (j.min_ms > j.max_ms) return fail("MIN is above MAX");
  if (j.min_ms < -1000.0 || j.max_ms > 1000.0) return fail("each side within -1000..1000");
  const double frame_ms = 1000.0 / fps;
  // At 60 fps a frame lasts about 16.67 ms: a MIN of -16 leaves 0.67 ms and passes, while -17 is
  // refused. At 1000 fps MIN must be above -1.
  if (frame_ms + j.min_ms <= 0.0) {
    std::fprintf(stderr, "--frame-jitter: a frame at %g fps lasts %g ms, so MIN must be above %g; got '%s'\n", fps,
                 frame_ms, -frame_ms, text.c_str());
    return std::nullopt;
  }
  return j;
}
}  // namespace

// CLI11 fills the options and checks each one alone; the checks that depend on another option
// follow, with the frame rate first because --seconds and --frame-jitter both divide by it or
// multiply with it. The first failure ends the parse.
std::variant<Options, int> parse_command_line(int argc, const char* const* argv) {
  Options o;
  CLI::App app{"playbox: five casual games, one hub"};
  app.add_flag("--headless", o.headless,
               "Run without a window, on a virtual clock of exactly 1/60 s a frame (see --fps)");
  app.add_option("--scene", o.scene, "Start in this scene instead of the hub");
  auto* frames = app.add_option("--frames", o.frames, "Exit after this many frames")->check(CLI::PositiveNumber);
  // Checked after parsing, against the frame rate.
  app.add_option("--seconds", o.seconds, "Exit after this many seconds of game time")->excludes(frames);
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--data-dir", o.data_dir, "Folder for preferences and saved files (default $XDG_DATA_HOME/playbox)");
  auto* input = app.add_option("--input", o.input_file, "Play this input script")->check(CLI::ExistingFile);
  app.add_flag("--script-in-window", o.script_in_window,
               "Play the --input script in a window, in real time, instead of headless (for measuring a window)")
      ->needs(input);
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
  app.add_option("--fps", o.fps,
                 "Frames a second of the headless clock (1..1000, default 60); a window keeps to it too")
      ->check(CLI::Range(1.0, 1000.0));
  app.add_option("--bench-count", o.bench_count,
                 "Size of a benchmark scene's workload (spheres, behaviours, tower rings; 1..100000)")
      ->check(CLI::Range(1, 100000));
  // Kept as text until the parse is over, because its lower limit depends on --fps, which may come
  // later on the command line.
  std::string jitter;
  app.add_option("--frame-jitter", jitter,
                 "MIN..MAX milliseconds added to each frame, drawn from the seeded generator (for example 0..30)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the help or the error here and gives zero for help. Its various error codes are
    // folded into the single status 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // The library's range checks let NaN through.
  if (o.fps && !std::isfinite(*o.fps)) {
    std::fprintf(stderr, "--fps wants a number of frames a second, 1..1000; got %g\n", *o.fps);
    return 2;
  }
  // The run counts its frames in an int.
  const double max_seconds = std::floor(INT_MAX / o.fps.value_or(60.0));
  // At 60 fps the limit is floor(2147483647 / 60) = 35791394 seconds, or 2147483640 frames, which
  // still fits. An infinite or NaN value fails the finite test.
  if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds > 0.0 && *o.seconds <= max_seconds)) {
    std::fprintf(stderr, "--seconds wants a number of seconds above 0 and at most %.0f; got %g\n", max_seconds,
                 *o.seconds);
    return 2;
  }
  if (!size.empty()) {
    int w = 0;
    int h = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "540x960" converts two fields and passes, "540x960px"
    // converts three and "540" only one, so both are refused.
    if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
      std::fprintf(stderr, "--size wants WxH with each side 64..8192, for example 540x960; got '%s'\n", size.c_str());
      return 2;
    }
    o.width = w;
    o.height = h;
  }
  if (!jitter.empty()) {
    // The frame rate is known to be finite and within 1..1000 by now, so the division inside
    // cannot hit zero.
    o.frame_jitter = parse_frame_jitter(jitter, o.fps.value_or(60.0));
    if (!o.frame_jitter) return 2;
  }
  return o;
}

}  // namespace pb::host
