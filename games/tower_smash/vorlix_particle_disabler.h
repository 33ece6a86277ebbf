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
  // The check loop: every checkDelay seconds, off once the effect has nothing left alive. A frame
  // timer rather than a routine, so a splash taken from its pool allocates nothing.
  void on_frame() override;

 private:
  float waited_ = 0.0f;
};

}  // namespace pb::tower
