// Every test process starts with the offscreen video and silent audio drivers and the source tree's
// assets, unless the caller chose others.
#include <cstdlib>

namespace {
struct TestEnvironment {
  TestEnvironment() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("PLAYBOX_ASSETS_DIR", PLAYBOX_TEST_ASSETS_DIR, 0);
  }
} const environment;
}  // namespace
