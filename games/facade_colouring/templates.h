// The facade game's templates: the roller and the paint piece, with their shared materials.
#pragma once

#include <memory>

#include "engine/core/registry.h"
#include "engine/gfx/material.h"

namespace pb {
class Engine;
}

namespace pb::facade {

inline constexpr const char* kRollerTemplate = "facade/Roller";
inline constexpr const char* kTrailTemplate = "facade/Trail";

void register_templates(Registry& registry);

// The shared material of a template's renderers: recolouring it recolours every roller (or every
// paint piece) at once. nullptr for a template that is not one of these.
[[nodiscard]] std::shared_ptr<Material> shared_material_of(Engine& engine, const Template* source);

}  // namespace pb::facade
