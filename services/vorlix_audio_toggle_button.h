// A button cycling music and sounds through on, music off, and both off.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/ui/graphic.h"

namespace pb::services {

// Reads the stored volumes at the first frame; a press (bound to SwitchState) moves one state on.
class VorlixAudioToggleButton : public Behaviour {
 public:
  enum class State { SoundsOn = 0, MusicOff = 1, AudioOff = 2 };

  Ref<Image> graphic;
  std::string soundsOnIcon;
  std::string musicOffIcon;
  std::string audioOffIcon;
  Color activeColor = Color::white();
  Color disableColor = Color::white();
  State state = State::SoundsOn;

  void SwitchState();
  void on_start() override;

 private:
  void show(const std::string& icon, const Color& colour);
};

}  // namespace pb::services
