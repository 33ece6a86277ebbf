// Whole plays through the real binary: one input script, headless, in a fresh data folder; what the
// run leaves (its prefs and scene dumps, its log, its analytics events) for a test to read.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace pb {

struct PlayRun {
  int status = -1;
  nlohmann::json prefs;
  nlohmann::json scene;
  std::string log;
  std::vector<std::string> events;  // analytics app events, in order
};

// Runs `script` from the hub, or from `scene` when given, with the seed and any further options for
// the headless host (--fps, --frame-jitter, ...). A data folder used again is a restart.
PlayRun run_script(const std::string& script, const test::TempDir& dir, const std::string& scene = "",
                   const std::string& options = "", int seed = 7);

// Runs playbox with `arguments` as they stand (quoted by the caller); gives its exit status and
// puts what it printed on stderr in `log`.
int run_playbox(const std::string& arguments, std::string& log);

// An object of a scene dump by name, or by path when `name` holds a '/'; nullptr when absent.
const nlohmann::json* object_named(const nlohmann::json& scene, const std::string& name);

}  // namespace pb
