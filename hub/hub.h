// The game hub's entry point: registers the hub scene and the cards of games not yet built.
#pragma once

#include "device/back_to_home_button.h"
#include "engine/core/registry.h"

namespace pb::hub {

using device::kPaper;
using device::open_covered;

// The back key's default for every scene: at the hub it quits the app, elsewhere it goes home.
void install_back_default(Registry& registry);

// Registers "MainGameMenu" and, for each game's first scene, a card that says the game is coming.
// Call it before the games register theirs: a game's own scene of the same name replaces the card.
void register_hub(Registry& registry);

}  // namespace pb::hub
