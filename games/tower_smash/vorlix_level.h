// What a tower-smash level is: rings of segment bytes on one ring shape, coloured by a preset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/registry.h"

namespace pb::tower {

// A ring shape: the template every ring of a level of this shape is made from.
struct VorlixLevelPlatformType {
  std::string name;
  int elementsAmount = 0;
  const Template* platformTemplate = nullptr;
};

struct VorlixLevelColorPreset {
  std::string name;
  Color startColor = Color::white();        // ring colour at the top of the tower
  Color endColor = Color::white();          // ring colour at the bottom (ring 0)
  Color cameraStartColor = Color::white();  // first background colour and the clear colour
  Color cameraEndColor = Color::white();
};

class VorlixLevel {
 public:
  // One ring: a byte per segment in the template's order (0 safe, 1 obstacle, other: untouched).
  struct LevelBytes {
    explicit LevelBytes(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {}
    std::vector<std::uint8_t> data;
  };

  int levelPlatformTypeID = 0;
  // Entry 0 is the lowest ring, the last one the top ring the ball meets first.
  std::vector<LevelBytes> levelPlatformsData;
  // Filled in by the database's Init and GetLevel; the database owns what they point at.
  const VorlixLevelPlatformType* levelPlatformType = nullptr;
  const VorlixLevelColorPreset* levelColorPreset = nullptr;
};

}  // namespace pb::tower
