// The tower-smash level file: any text gives a database or errors naming lines, and an accepted
// database holds together for the validator and the game's look-ups.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "games/tower_smash/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pb::tower;
  pb::fuzz::quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  VorlixLevelDatabase db;
  std::vector<LevelFileError> errors;
  if (!parse_level_file(text, db, errors)) {
    pb::fuzz::require(!errors.empty(), "a level file refused without an error");
    return 0;
  }
  pb::fuzz::require(errors.empty(), "a level file accepted with errors");
  pb::fuzz::require(!db.levels.empty() && !db.levelPlatformTypes.empty() && !db.levelColorPresets.empty(),
                    "an accepted file without a level, a shape or a preset");
  for (const VorlixLevel& level : db.levels) {
    pb::fuzz::require(!level.levelPlatformsData.empty(), "an accepted level without rings");
    pb::fuzz::require(level.levelPlatformsData.size() <= static_cast<std::size_t>(kMaxRingsPerLevel),
                      "a level past the ring limit");
  }
  // Init must survive shape ids outside the shapes; the validator must name them rather than crash.
  db.Init();
  std::vector<int> built;
  for (const auto& shape : db.levelPlatformTypes) built.push_back(shape.elementsAmount);
  (void)validate_levels(db, built);
  return 0;
}
