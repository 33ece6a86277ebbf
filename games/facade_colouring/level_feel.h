// LevelFeel: the level's sounds and touch feedback besides the face and level sounds — the music
// loop, a click for every button, the rolling sound and a soft bump when the roller meets a wall —
// all silent while "Sound" is off.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::facade {

class LevelFeel : public Behaviour {
 public:
  Ref<AudioSource> music;
  Ref<AudioSource> clicks;
  Ref<AudioSource> rolling;
  Ref<AudioSource> bumps;
  std::shared_ptr<const AudioClip> click_clip;
  std::shared_ptr<const AudioClip> bump_clip;

  void on_create() override;
  void on_frame() override;

  void click();

 private:
  void follow_sound_setting();

  Ref<Object> roller_;
  bool was_rolling_ = false;
  bool sound_on_ = true;
};

// A button's press look: while a finger holds it down it shrinks a little and darkens.
class PressLook : public Behaviour {
 public:
  void on_create() override;
  void on_frame() override;

 private:
  vec3 rest_scale_{1.0f};
  Color rest_colour_{};
  bool pressed_ = false;
};

}  // namespace pb::facade
