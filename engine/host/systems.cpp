// The engine systems every host installs, in the order they take part in the frame.
#include "engine/host/host.h"
#include "engine/input/input.h"

namespace pb::host {

void install_systems(Engine& engine, bool /*headless*/) {
  // Each engine module adds its system here as it lands (input first, rendering last).
  engine.add_system<Input>();
}

}  // namespace pb::host
