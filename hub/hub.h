// The game hub's entry point: registers the hub scene and the cards of games not yet built.
#pragma once

#include <string_view>

#include "engine/core/color.h"
#include "engine/core/registry.h"

namespace pb::hub {

// The hub's paper colour: its background, and the cover a change between the hub and a game
// fades away from.
inline constexpr Color kPaper{0.97f, 0.95f, 0.91f, 1.0f};

// Loads `scene` under the hub's soft cover (no delay: the cover only fades off the new scene).
void open_covered(Engine& engine, std::string_view scene);

// Registers "MainGameMenu" and, for each game's first scene, a card that says the game is coming.
// Call it before the games register theirs: a game's own scene of the same name replaces the card.
void register_hub(Registry& registry);

}  // namespace pb::hub
