// The 0.1 s check loop.
#include "games/tower_smash/vorlix_particle_disabler.h"

namespace pb::tower {

void VorlixParticleDisabler::on_enable() {
  ps = object().get_component<ParticleSystem>();
  start_routine(check());
}

Routine VorlixParticleDisabler::check() {
  while (ps) {
    co_await seconds(checkDelay);
    if (ParticleSystem* p = ps.get(); p != nullptr && !p->is_alive(true)) {
      object().set_active(false);
      co_return;
    }
  }
}

}  // namespace pb::tower
