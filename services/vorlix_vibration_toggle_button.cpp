// The vibration button.
#include "services/vorlix_vibration_toggle_button.h"

#include "services/vorlix_game_settings_prefs.h"

namespace pb::services {

// Shows the stored vibration flag as a colour; a switch flips the flag, recolours the graphic and
// stores it.
void VorlixVibrationToggleButton::on_start() {
  isActive = VorlixGameSettingsPrefs::Get<bool>(engine(), "vibration");
  if (graphic) graphic->color = isActive ? activeColor : disableColor;
}

void VorlixVibrationToggleButton::SwitchState() {
  isActive = !isActive;
  // Without a graphic the flag is still flipped and stored.
  if (graphic) graphic->color = isActive ? activeColor : disableColor;
  VorlixGameSettingsPrefs::Set(engine(), "vibration", isActive);
}

}  // namespace pb::services
