// YouAre: the player's place on the result panel.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

class YouAre : public Behaviour {
 public:
  // The panel's first text becomes "You Are Number :" and the player's place; its card shows the
  // kills, and the star for a place on the podium.
  void SetText();
};

}  // namespace pb::slide
