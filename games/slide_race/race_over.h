// RaceOver: the card the race ends on ("SampleScene"): race again, or go home.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

class RaceOver : public Behaviour {
 public:
  void on_start() override;
  // Loads "RaveluneScene".
  void RaceAgain();
};

}  // namespace pb::slide
