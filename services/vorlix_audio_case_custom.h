// A source reserved from the audio controller for one caller's own use.
#pragma once

#include "services/vorlix_audio_case.h"

namespace pb::services {

class VorlixAudioCaseCustom : public VorlixAudioCase {
 public:
  VorlixAudioCaseCustom(std::shared_ptr<const AudioClip> clip, AudioSource* audioSource, AudioType audioType,
                        bool release)
      : VorlixAudioCase(std::move(clip), audioSource, audioType), autoRelease(release) {}

  // Nothing plays without a clip (an info line says so).
  void Play() override;
  void Play(std::shared_ptr<const AudioClip> audioClip);
  void SetSourceTypeDefaultSettings(AudioType sourceType);
  void ReleaseCustomSource(float fadeTime = 0.0f);

  // Taken back when the scene loader announces a switch of scene.
  bool autoRelease;
};

}  // namespace pb::services
