// BackToHomeButton: the facade game's way back to the hub.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class BackToHomeButton : public Behaviour {
 public:
  // Loads "MainGameMenu", then logs the app event "BackToHome".
  void ClickBackToHomeButton();
};

}  // namespace pb::facade
