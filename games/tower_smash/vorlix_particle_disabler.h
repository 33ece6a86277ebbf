// Switches a finished particle effect off, which returns it to its pool.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/gfx/particles.h"

namespace pb::tower {

class VorlixParticleDisabler : public Behaviour {
 public:
  Ref<ParticleSystem> ps;
  float checkDelay = 0.1f;

  void on_enable() override;

 private:
  Routine check();
};

}  // namespace pb::tower
