// The playbox command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace pb::host {

// Milliseconds added to every frame, drawn anew for each one; min may be negative.
struct FrameJitter {
  double min_ms = 0.0;
  double max_ms = 0.0;
};

struct Options {
  bool headless = false;
  bool script_in_window = false;  // an --input script plays in a window (real time) instead of headless
  std::string scene;              // empty: the first registered scene
  std::optional<int> frames;
  std::optional<double> seconds;
  std::optional<std::uint64_t> seed;
  std::string data_dir;
  std::string input_file;
  std::string record_file;
  bool dump_prefs = false;
  bool dump_scene = false;
  std::string screenshot;
  std::optional<int> screenshot_frame;
  bool stats = false;
  int width = 540;
  int height = 960;
  std::optional<double> fps;       // frames per second of the clock; unset: 60 headless
  std::optional<int> bench_count;  // the size of a benchmark scene's workload; unset: its default
  std::optional<FrameJitter> frame_jitter;
};

// The options, or the exit status to leave with (0 after --help, 2 for bad arguments, with the
// reason already printed).
[[nodiscard]] std::variant<Options, int> parse_command_line(int argc, const char* const* argv);

}  // namespace pb::host
