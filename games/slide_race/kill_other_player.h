// KillOtherPlayer: the player's knock-out zone.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// On a trigger volume that rides with the player: every racer ("Ai") entering it is knocked out
// and counted once.
class KillOtherPlayer : public Behaviour {
 public:
  void on_overlap(Collider& other) override;
};

}  // namespace pb::slide
