// The 0.1 s check loop.
#include "games/tower_smash/vorlix_particle_disabler.h"

#include "engine/core/engine.h"

namespace pb::tower {

// Looks up the particle system and restarts the wait whenever the object is switched on, then lets
// on_frame add up frame time between checks.
void VorlixParticleDisabler::on_enable() {
  ps = object().get_component<ParticleSystem>();
  waited_ = 0.0f;
}

void VorlixParticleDisabler::on_frame() {
  ParticleSystem* p = ps.get();
  if (p == nullptr) return;
  waited_ += engine().time().delta();
  if (waited_ < checkDelay) return;
  waited_ = 0.0f;
  if (!p->is_alive(true)) object().set_active(false);
}

}  // namespace pb::tower
