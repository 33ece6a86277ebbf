// The engine systems every host installs, in the order they take part in the frame.
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/gfx/renderer.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/motion/tween.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace pb::host {

void install_systems(Engine& engine, bool headless) {
  // Each engine module adds its system here as it lands (input first, rendering last).
  engine.add_system<Input>();
  engine.add_system<TweenSystem>();
  engine.add_system<PhysicsWorld>();
  engine.add_system<Navigation>();
  engine.add_system<AnimationSystem>();
  engine.add_system<AudioSystem>(AudioSystemOptions{.open_device = !headless, .device_name = {}});
  engine.add_system<UiSystem>(engine);
  engine.add_system<gfx::Renderer>();
}

}  // namespace pb::host
