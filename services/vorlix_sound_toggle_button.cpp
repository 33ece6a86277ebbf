// The sound volume button.
#include "services/vorlix_sound_toggle_button.h"

#include "services/vorlix_audio_controller.h"

namespace pb::services {

// Ties a two-state button to the sound volume: the start reads the volume into the flag, and each
// switch flips the flag, redraws the graphic and writes 1 or 0 back.
void VorlixSoundToggleButton::on_start() {
  // Just full volume counts as on, so 0.5 shows as off.
  isActive = VorlixAudioController::GetSoundVolume(engine()) == 1.0f;
  if (graphic) graphic->sprite = isActive ? audioOnIcon : audioOffIcon;
  if (graphic) graphic->color = isActive ? activeColor : disableColor;
}

void VorlixSoundToggleButton::SwitchState() {
  isActive = !isActive;
  if (graphic) {
    graphic->sprite = isActive ? audioOnIcon : audioOffIcon;
    graphic->color = isActive ? activeColor : disableColor;
  }
  VorlixAudioController::SetSoundVolume(engine(), isActive ? 1.0f : 0.0f);
}

}  // namespace pb::services
