// LogoBehaviour: the menu logo's endless pulse.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class LogoBehaviour : public Behaviour {
 public:
  void on_create() override;
  Routine grow();
};

}  // namespace pb::arena
