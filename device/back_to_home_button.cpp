/*
 * Takes the player back to the hub: the button and callers without one meet in go_home, which
 * loads the menu scene and then logs the event.
 */
#include "device/back_to_home_button.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"

namespace pb::device {

void BackToHomeButton::ClickBackToHomeButton() { go_home(engine()); }

void open_covered(Engine& engine, std::string_view scene) {
  // Asked for before the load, as it applies to the next scene; without a UI system the scene
  // loads uncovered.
  if (UiSystem* ui = engine.system<UiSystem>()) ui->cover_next_scene(kPaper);
  engine.load_scene(scene);
}

void BackToHomeButton::go_home(Engine& engine) {
  open_covered(engine, "MainGameMenu");
  Platform::analytics().log_app_event("BackToHome");
}

}  // namespace pb::device
