// The three-state audio button.
#include "services/vorlix_audio_toggle_button.h"

#include "services/vorlix_audio_controller.h"

namespace pb::services {

// Turns the stored music and sound volumes into one of three button states and, on each press,
// moves the state on and writes the matching volumes back. The start-up read only picks the state
// and picture; it changes no volume.
void VorlixAudioToggleButton::show(const std::string& icon, const Color& colour) {
  if (!graphic) return;
  graphic->sprite = icon;
  graphic->color = colour;
}

void VorlixAudioToggleButton::on_start() {
  // "On" is exactly 1: any other stored volume reads as off.
  const bool music = VorlixAudioController::GetMusicVolume(engine()) == 1.0f;
  const bool sound = VorlixAudioController::GetSoundVolume(engine()) == 1.0f;
  if (music) {
    state = State::SoundsOn;
    show(soundsOnIcon, activeColor);
  } else if (sound) {
    state = State::MusicOff;
    show(musicOffIcon, activeColor);
  } else {
    state = State::AudioOff;
    show(audioOffIcon, disableColor);
  }
}

void VorlixAudioToggleButton::SwitchState() {
  switch (state) {
    case State::SoundsOn:
      state = State::MusicOff;
      show(musicOffIcon, activeColor);
      // Only the music volume is written; sound keeps its value until the next press.
      VorlixAudioController::SetMusicVolume(engine(), 0.0f);
      break;
    case State::MusicOff:
      state = State::AudioOff;
      show(audioOffIcon, disableColor);
      VorlixAudioController::SetSoundVolume(engine(), 0.0f);
      break;
    case State::AudioOff:
      state = State::SoundsOn;
      show(soundsOnIcon, activeColor);
      // Both volumes return to exactly 1, the value on_start compares against, so a later start
      // reads this state again.
      VorlixAudioController::SetMusicVolume(engine(), 1.0f);
      VorlixAudioController::SetSoundVolume(engine(), 1.0f);
      break;
  }
}

}  // namespace pb::services
