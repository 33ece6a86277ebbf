// The engine's own showcase: lit procedural shapes turning, a particle fountain, a soft backdrop.
#pragma once

#include "engine/core/registry.h"

namespace pb::app {

// Adds the scene "Showcase".
void register_showcase(Registry& registry);

}  // namespace pb::app
