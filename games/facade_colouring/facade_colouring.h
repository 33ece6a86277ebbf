// The facade-colouring game's entry points: its templates and its level scenes "Level 1" ... "Level 17".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "games/facade_colouring/house_layout.h"

namespace pb::facade {

inline constexpr int kLevelCount = 17;

// Registers the roller and paint templates and the seventeen level scenes.
void register_facade_colouring(Registry& registry);

// Builds a level scene around `house` (1 to 4 faces): camera, light, house, roller, menus and the
// GameManager. The templates must be registered.
void build_level(Engine& engine, const HouseLayout& house);

// The house of level n (1..17) from assets/facade. When the file is missing or damaged: nothing,
// logged errors naming the file and line, and the first of them in `error` for the screen.
[[nodiscard]] std::optional<HouseLayout> load_level_house(Engine& engine, int level, std::string* error = nullptr);

// The scene of a level whose house cannot be read: the error on a card and the way home.
void build_broken_level(Engine& engine, int level, std::string_view error);

}  // namespace pb::facade
