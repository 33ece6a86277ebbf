// The arena brawl's entry point: its templates and its scenes "MainMenu", "s1" ... "s8",
// "S9" ... "S12" and "Paudium".
#pragma once

#include "engine/core/engine.h"
#include "games/arena_brawl/arena_layouts.h"

namespace pb::arena {

void register_arena_brawl(Registry& registry);

// The scenes' builders, for tests that build them in their own worlds (templates registered).
void build_menu(Engine& engine);
void build_arena(Engine& engine, const ArenaLayout& layout);
void build_podium(Engine& engine);

}  // namespace pb::arena
