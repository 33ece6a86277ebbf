// FollowOurPlayer: the soft ring that glides under the player over the ground.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class FollowOurPlayer : public Behaviour {
 public:
  Ref<Object> ourplayr;

  void on_create() override;
  void on_frame() override;
  Routine af();

 private:
  bool follow = false;
};

}  // namespace pb::arena
