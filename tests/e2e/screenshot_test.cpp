// Screenshots on a disk that fills up: the old picture stays whole and the run says it failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/play_run.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
  std::stringstream s;
  s << std::ifstream(file, std::ios::binary).rdbuf();
  return s.str();
}

// Fills the file system `dir` is on until a write fails.
void fill(const fs::path& dir) {
  std::ofstream out(dir / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  // Flushing after each block pushes it to the file system; otherwise a write could succeed in the
  // stream's buffer alone and the loop would miss the full disk.
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
}

TEST(Screenshot, AFullDiskKeepsTheOldPictureAndExitsWith2) {
  test::SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << disk.why() << "; the full-disk screenshot is untested";
  // The data folder is kept apart from the small disk, so filling that disk hits the screenshot
  // and not the run's own data.
  const test::TempDir data;
  const fs::path shot = disk.path() / "shot.png";
  const std::string args = "--headless --scene MainGameMenu --size 120x200 --frames 3 --data-dir \"" +
                           data.path().string() + "\" --screenshot \"" + shot.string() + "\"";
  std::string log;
  ASSERT_EQ(run_playbox(args, log), 0) << log;
  const std::string first = read_bytes(shot);
  ASSERT_GT(first.size(), 100u);
  // A PNG file opens with a non-text byte, so the letters sit at offsets 1 to 3.
  ASSERT_EQ(first.substr(1, 3), "PNG");

  fill(disk.path());
  EXPECT_EQ(run_playbox(args + " --at-frame 2", log), 2) << log;
  EXPECT_NE(log.find("shot.png"), std::string::npos) << log;
  EXPECT_EQ(log.find("written"), std::string::npos) << "a failed screenshot was reported written: " << log;
  // Comparing inside EXPECT_TRUE keeps the picture's raw bytes out of a failure message.
  EXPECT_TRUE(read_bytes(shot) == first) << "the old picture was cut or replaced";
  // Catches a partly written temporary file left beside the picture.
  for (const auto& entry : fs::directory_iterator(disk.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "shot.png" || name == "filler") << "left behind: " << name;
  }
}

}  // namespace
}  // namespace pb
