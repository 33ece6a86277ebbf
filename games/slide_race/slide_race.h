// The slide race's entry points: its rider templates and its scenes "RaveluneScene" and "SampleScene".
#pragma once

#include "engine/core/engine.h"

namespace pb::slide {

// Registers the rider templates, the race scene "RaveluneScene" and the race-over card "SampleScene".
void register_slide_race(Registry& registry);

// Builds the race: slide, paths, triggers, the player's rig, the racers, scenery and the interface.
// The templates must be registered.
void build_race(Engine& engine);

// Builds the race-over card: "Race again" and the way home.
void build_race_over(Engine& engine);

}  // namespace pb::slide
