// FinishCamera: once shown, takes the main camera off the player's rig to look over the pool.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

class FinishCamera : public Behaviour {
 public:
  void on_enable() override;
};

}  // namespace pb::slide
