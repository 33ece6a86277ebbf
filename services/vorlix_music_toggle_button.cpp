// The music volume button.
#include "services/vorlix_music_toggle_button.h"

#include "services/vorlix_audio_controller.h"

namespace pb::services {

void VorlixMusicToggleButton::on_start() {
  isActive = VorlixAudioController::GetMusicVolume(engine()) == 1.0f;
  // The sprite is left as the scene set it; only the colour shows the state.
  if (graphic) graphic->color = isActive ? activeColor : disableColor;
}

void VorlixMusicToggleButton::SwitchState() {
  isActive = !isActive;
  if (graphic) {
    graphic->sprite = isActive ? musicOnIcon : musicOffIcon;
    graphic->color = isActive ? activeColor : disableColor;
  }
  VorlixAudioController::SetMusicVolume(engine(), isActive ? 1.0f : 0.0f);
}

}  // namespace pb::services
