// The coming-soon card's way back to the hub.
#include "hub/back_to_home_button.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace pb::hub {

void BackToHomeButton::ClickBackToHomeButton() {
  pb::engine().load_scene("MainGameMenu");
  Platform::analytics().log_app_event("BackToHome");
}

}  // namespace pb::hub
