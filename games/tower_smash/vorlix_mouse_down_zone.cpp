// Press and release; the first touch with the settings open only closes them.
#include "games/tower_smash/vorlix_mouse_down_zone.h"

#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_settings_window.h"

namespace pb::tower {

void VorlixMouseDownZone::on_pointer_down(const PointerEvent& /*e*/) {
  VorlixPlayerController* ball = playerController.get();
  if (ball == nullptr) return;
  VorlixSettingsWindow* settings = settingsWindow.get();
  if (!ball->IsGameStarted() && settings != nullptr && settings->IsOpened()) {
    settings->SetState(false);
    return;
  }
  ball->MouseDown();
}

void VorlixMouseDownZone::on_pointer_up(const PointerEvent& /*e*/) {
  VorlixPlayerController* ball = playerController.get();
  if (ball != nullptr && ball->IsGameStarted()) ball->MouseUp();
}

}  // namespace pb::tower
