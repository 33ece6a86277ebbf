// TestWorld, TempDir and SmallDisk.
#include "tests/support/test_world.h"

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace pb::test {

TempDir::TempDir() {
  // The process id separates test programs running side by side, the counter the folders of one
  // process, and the random number those left by an earlier process with the same id.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("playbox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a file system error, which would end the
  // program in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

SmallDisk::SmallDisk(std::size_t kilobytes) : kilobytes_(kilobytes) {
  const std::string size = "size=" + std::to_string(kilobytes_) + "k";
  if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, size.c_str()) == 0) {
    mounted_ = true;
  } else {
    why_ = std::string("mounting a tmpfs: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // Runs before dir_ is destroyed, so the folder is no longer a mount point when it is removed.
  // MNT_DETACH succeeds even while files are open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

bool SmallDisk::set_read_only(bool read_only) {
  const std::string size = "size=" + std::to_string(kilobytes_) + "k";
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return mounted_ && ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, size.c_str()) == 0;
}

TestWorld::TestWorld(TestWorldOptions options) {
  EngineConfig config;
  config.data_dir = dir_.path();
  config.seed = options.seed;
  config.persistent_prefs = options.persistent_prefs;
  engine_ = std::make_unique<Engine>(std::move(config));
}

// engine_ is declared after dir_ and so destroyed first, while its data folder still exists.
TestWorld::~TestWorld() = default;

void TestWorld::load(const std::string& name, SceneBuilder build) {
  engine_->registry().replace_scene(name, std::move(build));
  engine_->load_scene_now(name);
}

}  // namespace pb::test
