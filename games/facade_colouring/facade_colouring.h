// The facade-colouring game's entry points: its templates and its level scenes "Level 1" ... "Level 17".
#pragma once

#include "engine/core/engine.h"
#include "games/facade_colouring/house_layout.h"

namespace pb::facade {

inline constexpr int kLevelCount = 17;

// Registers the roller and paint templates and the seventeen level scenes.
void register_facade_colouring(Registry& registry);

// Builds a level scene around `house` (1 to 4 faces): camera, light, house, roller, menus and the
// GameManager. The templates must be registered.
void build_level(Engine& engine, const HouseLayout& house);

// The house of level n (1..17) from assets/facade; a one-cell house and logged errors naming the
// file and line when it cannot be read.
[[nodiscard]] HouseLayout load_level_house(int level);

}  // namespace pb::facade
