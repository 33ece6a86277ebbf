// The hosts that drive the engine: headless (virtual clock) and windowed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/host/command_line.h"

namespace pb::host {

struct App {
  // Registers every scene (in build order) and template.
  std::function<void(Registry&)> register_content;
  // The scene a plain start opens.
  std::string first_scene;
};

// Adds every engine system (physics, tweens, input, audio, ...) to a fresh engine, in frame order.
void install_systems(Engine& engine, bool headless);

// Runs the game as the options say; returns the process exit status.
int run(const Options& options, const App& app);

// Parses the command line and runs.
int main(int argc, const char* const* argv, const App& app);

}  // namespace pb::host
