// A handle on one play of the audio controller: stop, fade, and a callback at the clip's end.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/routine.h"

namespace pb::services {

enum class AudioType { Music = 0, Sound = 1 };

class VorlixAudioCase : public std::enable_shared_from_this<VorlixAudioCase> {
 public:
  VorlixAudioCase(std::shared_ptr<const AudioClip> clip, AudioSource* audioSource, AudioType audioType);
  virtual ~VorlixAudioCase() = default;
  VorlixAudioCase(const VorlixAudioCase&) = delete;
  VorlixAudioCase& operator=(const VorlixAudioCase&) = delete;

  // Calls back once the clip's length has passed in scaled game time (whatever the pitch), whether
  // or not the caller keeps the handle; a later OnComplete replaces the callback.
  VorlixAudioCase& OnComplete(std::function<void()> callback);
  virtual void Play();
  // Also cancels the end-of-clip wait, so its callback does not fire.
  void Stop();
  void FadeOut(float value, float time, bool stop = false);
  // The caller starts the play.
  void FadeIn(float value, float time);

  Ref<AudioSource> source;
  AudioType type;
  std::function<void()> onAudioEnded;
  RoutineHandle endWait;
};

}  // namespace pb::services
