// Reserved sources of the audio controller.
#include "services/vorlix_audio_case_custom.h"

#include "engine/core/log.h"
#include "services/vorlix_audio_controller.h"

namespace pb::services {

// Plays clips on a source reserved from the audio controller, doing nothing once that source is
// gone, and hands it back through the controller.
void VorlixAudioCaseCustom::Play() {
  if (!source) return;
  if (!source->clip()) {
    Log::info("Audio clip is null");
    return;
  }
  source->play();
}

void VorlixAudioCaseCustom::Play(std::shared_ptr<const AudioClip> audioClip) {
  if (!source) return;
  source->set_clip(std::move(audioClip));
  source->play();
}

void VorlixAudioCaseCustom::SetSourceTypeDefaultSettings(AudioType sourceType) {
  if (source) VorlixAudioController::SetSourceDefaultSettings(*source, sourceType);
}

void VorlixAudioCaseCustom::ReleaseCustomSource(float fadeTime) {
  // The controller looks the reservation up by this very handle, so it needs the shared pointer.
  VorlixAudioController::ReleaseCustomSource(shared_from_this(), fadeTime);
}

}  // namespace pb::services
