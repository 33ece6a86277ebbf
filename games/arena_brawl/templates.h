// The brawl's templates: an opponent per character ("Opponent1" ... "Opponent11"), the player's
// characters ("char1" ... "char11") and the podium models ("Chr_v001Avatar" ...).
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace pb::arena {

[[nodiscard]] std::string opponent_template(int index);  // index 0 ... 10
[[nodiscard]] std::string player_template(int index);    // "char" + (index + 1)

void register_templates(Registry& registry);

}  // namespace pb::arena
