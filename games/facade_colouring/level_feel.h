// LevelFeel: the level's sounds besides the face and level sounds — the music loop, the rolling
// sound and a soft bump when the roller meets a wall (it squashes a little too) — and the buttons'
// clicks, all silent while "Sound" is off.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace pb::facade {

class LevelFeel : public Behaviour {
 public:
  Ref<AudioSource> music;
  Ref<AudioSource> rolling;
  Ref<AudioSource> bumps;
  std::shared_ptr<const AudioClip> bump_clip;

  void on_create() override;
  void on_frame() override;

 private:
  void follow_sound_setting();

  Ref<Object> roller_;
  bool was_rolling_ = false;
  bool sound_on_ = true;
};

}  // namespace pb::facade
