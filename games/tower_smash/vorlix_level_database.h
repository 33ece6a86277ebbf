// The levels, ring shapes and colour presets, and the level handed out by number.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "games/tower_smash/vorlix_level.h"

namespace pb::tower {

// A data asset the initialiser resolves once before the game asks for levels.
class VorlixIInitialized {
 public:
  virtual ~VorlixIInitialized() = default;
  virtual void Init() = 0;
};

class VorlixLevelDatabase : public VorlixIInitialized {
 public:
  std::vector<VorlixLevel> levels;
  std::vector<VorlixLevelPlatformType> levelPlatformTypes;
  std::vector<VorlixLevelColorPreset> levelColorPresets;

  // Points every level at its ring shape. A shape id outside the shapes is logged and leaves the
  // level without a shape.
  void Init() override;
  [[nodiscard]] bool initialized() const { return initialized_; }

  // The level with number `id` and a freshly drawn colour preset; nullptr, changing nothing, for
  // a number outside the levels.
  VorlixLevel* GetLevel(int id);

  // The shipped database from assets/tower_smash/levels.txt, read once per engine; a damaged file
  // is logged by line and a one-level stand-in is played instead.
  [[nodiscard]] static std::shared_ptr<VorlixLevelDatabase> shipped(Engine& engine);

 private:
  bool initialized_ = false;
};

}  // namespace pb::tower
