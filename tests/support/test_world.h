// TestWorld: a fresh headless engine with a temporary data folder and a seeded generator.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/engine.h"

namespace pb::test {

// A folder under the system temp dir, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestWorldOptions {
  std::uint64_t seed = 1234;
  bool persistent_prefs = false;
};

class TestWorld {
 public:
  explicit TestWorld(TestWorldOptions options = {});
  ~TestWorld();

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return dir_.path(); }

  // Registers a scene built by `build` and loads it at once.
  void load(const std::string& name, SceneBuilder build);
  void step(int frames = 1) { engine_->step(frames); }
  void advance(double seconds) { engine_->advance(seconds); }

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pb::test
