// TestWorld and TempDir.
#include "tests/support/test_world.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace pb::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("playbox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(TestWorldOptions options) {
  EngineConfig config;
  config.data_dir = dir_.path();
  config.seed = options.seed;
  config.persistent_prefs = options.persistent_prefs;
  engine_ = std::make_unique<Engine>(std::move(config));
}

TestWorld::~TestWorld() = default;

void TestWorld::load(const std::string& name, SceneBuilder build) {
  engine_->registry().add_scene(name, std::move(build));
  engine_->load_scene_now(name);
}

}  // namespace pb::test
