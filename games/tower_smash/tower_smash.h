// The tower-smash game's entry point: its templates and its scenes "Init" and "Game".
#pragma once

#include "engine/core/engine.h"

namespace pb::tower {

// Registers the ring and splash templates, "Init" (level database, loader, advertising) and "Game".
void register_tower_smash(Registry& registry);

void build_init(Engine& engine);
void build_game(Engine& engine);

}  // namespace pb::tower
