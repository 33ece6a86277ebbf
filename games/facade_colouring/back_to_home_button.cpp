// Back to the hub, by scene name (the game knows nothing else of the hub).
#include "games/facade_colouring/back_to_home_button.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace pb::facade {

void BackToHomeButton::ClickBackToHomeButton() {
  pb::engine().load_scene("MainGameMenu");
  Platform::analytics().log_app_event("BackToHome");
}

}  // namespace pb::facade
