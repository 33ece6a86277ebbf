// --screenshot FILE [--at-frame N]: which frame is taken and writing it out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/host/command_line.h"

namespace pb::host {

// The 1-based frame after whose drawing the screenshot is taken: --at-frame, else the last
// frame of the run (`limit`); -1 when no screenshot was asked for.
[[nodiscard]] int screenshot_frame(const Options& options, int limit);

// Reads the framebuffer (0: the window's) and writes the PNG; prints what it did.
bool save_screenshot(const std::string& file, std::uint32_t framebuffer, int width, int height);

}  // namespace pb::host
