// SettingScript: the music and sound switches.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::wheel {

class SettingScript : public Behaviour {
 private:
  int musicChange = 0;
  int soundChange = 0;

 public:
  // Objects with an animator whose bools "right" (on) and "left" (off) place the knob.
  Ref<Object> musicPointer;
  Ref<Object> soundPointer;
  Ref<AudioSource> gameplaySound;

  // Reads the store once every object of the scene exists, so the switches of a first run show
  // what the first-run defaults stored.
  void on_start() override;
  void MusicChange();
  void SoundChange();

  [[nodiscard]] int music_change() const { return musicChange; }
  [[nodiscard]] int sound_change() const { return soundChange; }
};

// The knob of a switch: it slides to the side its animator's "right" bool names.
class SwitchKnob : public Behaviour {
 public:
  // The track's colour for each side.
  static constexpr Color kTrackOn = Color::rgba8(76, 201, 120);
  static constexpr Color kTrackOff = Color::rgba8(190, 196, 210);
  float on_x = 0.0f;
  float off_x = 0.0f;
  void on_start() override;
  void on_frame() override;
};

}  // namespace pb::wheel
