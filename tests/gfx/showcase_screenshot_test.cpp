// The showcase rendered offscreen through the real command line: not blank, clear colour, objects.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/gfx/offscreen.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// The playbox binary of the same build: PLAYBOX_EXE, else app/playbox beside tests/.
std::filesystem::path playbox_binary() {
  if (const char* p = std::getenv("PLAYBOX_EXE")) return p;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "playbox";
}

struct ChildRun {
  int status = 0;
  std::string output;  // stdout and stderr together
  [[nodiscard]] bool no_gl() const {
    return status != 0 && output.find("needs an OpenGL ES 3.0 context") != std::string::npos;
  }
};

// Runs the showcase offscreen with `args` and a fresh data folder.
ChildRun run_showcase(const test::TempDir& dir, const std::string& args, const std::string& asan_extra = "") {
  const auto exe = playbox_binary();
  EXPECT_TRUE(std::filesystem::exists(exe)) << "build the playbox target first (looked for " << exe << ")";
  const auto log = dir.path() / "log.txt";
  // Under ASan the child keeps its checks but one: Mesa's llvmpipe frees through the app's
  // counting operator delete what it got from an operator new variant the hook does not replace.
  const std::string cmd = "ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0" + asan_extra + " \"" + exe.string() +
                          "\" --headless --scene Showcase --data-dir \"" + dir.path().string() + "\" " + args +
                          " > \"" + log.string() + "\" 2>&1";
  ChildRun run;
  run.status = std::system(cmd.c_str());
  std::stringstream out;
  out << std::ifstream(log).rdbuf();
  run.output = out.str();
  return run;
}

// The "peak memory: N MiB" line of --stats.
double peak_mib(const std::string& output) {
  const auto at = output.find("peak memory: ");
  if (at == std::string::npos) return -1.0;
  return std::strtod(output.c_str() + at + 13, nullptr);
}

TEST(ShowcaseScreenshot, OffscreenPngShowsClearColourAndObjects) {
  test::TempDir dir;
  const auto png = dir.path() / "showcase.png";
  const ChildRun run = run_showcase(dir, "--frames 20 --size 270x480 --screenshot \"" + png.string() + "\"");
  if (run.no_gl()) GTEST_SKIP() << "no GL context here: " << run.output;
  ASSERT_EQ(run.status, 0) << run.output;
  const gfx::Picture picture = gfx::read_png(png);
  ASSERT_FALSE(picture.empty());
  const int w = picture.width, h = picture.height;
  ASSERT_EQ(w, 270);
  ASSERT_EQ(h, 480);
  auto at = [&](int x, int y) {
    const std::uint8_t* p = picture.at(x, y);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The bottom-right corner shows the camera's clear colour (a soft peach).
  const auto corner = at(w - 1, h - 1);
  EXPECT_NEAR(corner[0], 250, 2);
  EXPECT_NEAR(corner[1], 226, 2);
  EXPECT_NEAR(corner[2], 214, 2);
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto c = at(x, y);
      if (std::abs(c[0] - corner[0]) + std::abs(c[1] - corner[1]) + std::abs(c[2] - corner[2]) > 40) ++differing;
    }
  }
  // The tower alone covers far more than a tenth of the picture.
  EXPECT_GT(differing, w * h / 10);
  // The centre is the tower, not the background.
  const auto mid = at(w / 2, h / 2);
  EXPECT_GT(std::abs(mid[0] - corner[0]) + std::abs(mid[1] - corner[1]) + std::abs(mid[2] - corner[2]), 40);
}

// Offscreen frames are finished one by one, so a longer run holds no more memory than a short one
// (a driver left to queue them grew by more than half a MiB a frame).
TEST(ShowcaseScreenshot, OffscreenMemoryStaysFlatOverALongerRun) {
  test::TempDir dir;
  const auto png = (dir.path() / "shot.png").string();
  // The sanitizer's quarantine keeps freed blocks for a while; without it, memory a sanitized run
  // holds is memory the program holds.
  const std::string no_quarantine = ":quarantine_size_mb=0";
  const ChildRun short_run = run_showcase(dir, "--frames 20 --stats --screenshot \"" + png + "\"", no_quarantine);
  if (short_run.no_gl()) GTEST_SKIP() << "no GL context here: " << short_run.output;
  ASSERT_EQ(short_run.status, 0) << short_run.output;
  const ChildRun long_run = run_showcase(dir, "--frames 120 --stats --screenshot \"" + png + "\"", no_quarantine);
  ASSERT_EQ(long_run.status, 0) << long_run.output;
  const double before = peak_mib(short_run.output);
  const double after = peak_mib(long_run.output);
  ASSERT_GT(before, 0.0) << short_run.output;
  EXPECT_LT(after - before, 40.0) << "20 frames: " << before << " MiB, 120 frames: " << after << " MiB";
}

}  // namespace
}  // namespace pb
