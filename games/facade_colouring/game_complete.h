// GameComplete: a cell marker, gone once the roller passes over it.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class GameComplete : public Behaviour {
 public:
  void on_overlap(Collider& other) override;
};

}  // namespace pb::facade
