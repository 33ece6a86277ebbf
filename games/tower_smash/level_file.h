// The text form of the level database, and the checks every shipped level must pass.
//
//   shape ring12 12                          a ring shape: template "tower/ring12", 12 segments
//   preset Coral ff6b6b ffc36b 2b2d6e 7a4fa8 start, end, camera start, camera end (RRGGBB)
//   level 1                                  a level on shape 1 (0-based, in shape order)
//   000000000011 x3                          rings from the lowest up; "xN" repeats the ring
//
// '#' starts a comment; blank lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "games/tower_smash/vorlix_level_database.h"

namespace pb::tower {

struct LevelFileError {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string message;
};

inline constexpr int kMaxRingsPerLevel = 500;
inline constexpr int kMaxSegmentsPerRing = 64;

// Fills `out` (templates left unset) and returns true when the text holds no error; every error
// is appended with its line.
bool parse_level_file(std::string_view text, VorlixLevelDatabase& out, std::vector<LevelFileError>& errors);

// What makes a level playable; one message per fault, naming the level (1-based as shown).
// `templates_built` gives the segment count each shape's template makes (-1: no template).
std::vector<std::string> validate_levels(const VorlixLevelDatabase& db, const std::vector<int>& templates_built);

// The fraction of obstacle bytes in a level, for the difficulty checks.
[[nodiscard]] float obstacle_share(const VorlixLevel& level);

}  // namespace pb::tower
