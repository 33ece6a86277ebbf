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

// A small tmpfs mounted on a temporary folder, for tests of a full disk or a read-only folder.
// Mounting needs privileges a test machine may not grant: check mounted() and skip with why().
class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kilobytes = 64);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  [[nodiscard]] bool mounted() const { return mounted_; }
  [[nodiscard]] const std::string& why() const { return why_; }
  [[nodiscard]] const std::filesystem::path& path() const { return dir_.path(); }
  // Makes the whole file system read-only or writable again; false when the remount fails.
  bool set_read_only(bool read_only);

 private:
  TempDir dir_;
  std::size_t kilobytes_;
  bool mounted_ = false;
  std::string why_;
};

struct TestWorldOptions {
  std::uint64_t seed = 1234;
  bool persistent_prefs = false;
};

class TestWorld {
 public:
  explicit TestWorld(TestWorldOptions options = {});
  ~TestWorld();

  [[nodiscard]] Engine& engine() const { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return dir_.path(); }

  // Registers (or replaces) a scene built by `build` and loads it at once.
  void load(const std::string& name, SceneBuilder build);
  void step(int frames = 1) { engine_->step(frames); }
  void advance(double seconds) { engine_->advance(seconds); }

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pb::test
