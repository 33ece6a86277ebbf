// LevelFeel: the level's sounds besides the face and level sounds — the music loop, the rolling
// sound and a soft bump when the roller meets a wall (it squashes a little too). The level's
// SoundSetting mutes them, the face and level sounds and the buttons' clicks while "Sound" is off.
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
  Ref<Object> roller_;
  bool was_rolling_ = false;
};

}  // namespace pb::facade
