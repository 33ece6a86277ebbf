#include "hub/back_to_home_button.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace pb::hub {

void BackToHomeButton::ClickBackToHomeButton() { go_home(); }

void BackToHomeButton::go_home() {
  pb::engine().load_scene("MainGameMenu");
  Platform::analytics().log_app_event("BackToHome");
}

void install_back_default(Registry& registry) {
  registry.set_back_default([](Engine& engine) {
    if (engine.active_scene_name() == "MainGameMenu") {
      Platform::quit();
    } else {
      BackToHomeButton::go_home();
    }
  });
}

}  // namespace pb::hub
