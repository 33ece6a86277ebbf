// The wheel-shooting game's entry points: its templates and its one scene "_game".
#pragma once

#include "engine/core/engine.h"

namespace pb::wheel {

inline constexpr const char* kGameScene = "_game";

// Registers the wheel, ball and splash templates and the scene "_game".
void register_wheel_shooting(Registry& registry);

// Builds "_game": the cannon, the controllers and every screen. The templates must be registered.
void build_game_scene(Engine& engine);

}  // namespace pb::wheel
