/*
 * Leads from a game back to the hub scene under a paper-coloured cover, and gives the back key the
 * same route, except at the hub itself, where it quits the app.
 */
#include "hub/back_to_home_button.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"
#include "hub/hub.h"

namespace pb::hub {

void BackToHomeButton::ClickBackToHomeButton() { go_home(engine()); }

void open_covered(Engine& engine, std::string_view scene) {
  // Requested before the load so the cover applies to this scene; without a UI system the scene
  // loads uncovered.
  if (UiSystem* ui = engine.system<UiSystem>()) ui->cover_next_scene(kPaper);
  engine.load_scene(scene);
}

void BackToHomeButton::go_home(Engine& engine) {
  open_covered(engine, "MainGameMenu");
  Platform::analytics().log_app_event("BackToHome");
}

void install_back_default(Registry& registry) {
  registry.set_back_default([](Engine& engine) {
    if (engine.active_scene_name() == "MainGameMenu") {
      Platform::quit(engine);
    } else {
      BackToHomeButton::go_home(engine);
    }
  });
}

}  // namespace pb::hub
