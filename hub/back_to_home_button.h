// BackToHomeButton: every game's way back to the hub, and what the back key does where a scene
// gives it no meaning of its own.
#pragma once

#include "engine/core/behaviour.h"

namespace pb {
class Registry;
}

namespace pb::hub {

class BackToHomeButton : public Behaviour {
 public:
  // Loads "MainGameMenu", then logs the app event "BackToHome".
  void ClickBackToHomeButton();
  // The same, for callers without a button (the back key, a game's own home control).
  static void go_home(Engine& engine);
};

// The back key's default for every scene: at the hub it quits the app, elsewhere it goes home.
void install_back_default(Registry& registry);

}  // namespace pb::hub
