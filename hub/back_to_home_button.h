// BackToHomeButton of the hub's coming-soon cards: back to "MainGameMenu", logging "BackToHome".
#pragma once

#include "engine/core/behaviour.h"

namespace pb::hub {

// The hub's own copy of the games' back control, so a card depends on no game.
class BackToHomeButton : public Behaviour {
 public:
  void ClickBackToHomeButton();
};

}  // namespace pb::hub
