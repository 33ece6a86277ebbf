// Screenshots: reading back what was drawn and writing it as PNG.
#include "engine/host/screenshot.h"

#include <cstdio>

#include "engine/gfx/offscreen.h"

namespace pb::host {

// Picks which frame to capture and saves a framebuffer as PNG, reporting success or failure on
// stderr. A requested frame below 1 counts as not given; one beyond a positive limit is pulled
// back to it.
int screenshot_frame(const Options& options, int limit) {
  if (options.screenshot.empty()) return -1;
  if (options.screenshot_frame && *options.screenshot_frame >= 1) {
    // With limit 300, frame 500 gives 300 and frame 20 stays 20.
    return limit > 0 && *options.screenshot_frame > limit ? limit : *options.screenshot_frame;
  }
  return limit > 0 ? limit : 1;
}

bool save_screenshot(const std::string& file, std::uint32_t framebuffer, int width, int height) {
  const auto pixels = gfx::read_pixels(framebuffer, width, height);
  if (!gfx::write_png(file, width, height, pixels)) {
    std::fprintf(stderr, "playbox: cannot write the screenshot \"%s\"\n", file.c_str());
    return false;
  }
  std::fprintf(stderr, "playbox: screenshot %dx%d written to %s\n", width, height, file.c_str());
  return true;
}

}  // namespace pb::host
