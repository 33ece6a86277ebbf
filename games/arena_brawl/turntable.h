// Turntable: turns the menu's preview stand slowly about its vertical axis.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class Turntable : public Behaviour {
 public:
  float degrees_per_second = 30.0f;
  void on_frame() override;
};

}  // namespace pb::arena
