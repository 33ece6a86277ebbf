// A small scene of the engine's own, shown until the hub exists.
#pragma once

#include "engine/core/registry.h"

namespace pb::app {

void register_demo(Registry& registry);

}  // namespace pb::app
