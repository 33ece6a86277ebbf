// A button switching the music volume between 1 and 0.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/ui/graphic.h"

namespace pb::services {

class VorlixMusicToggleButton : public Behaviour {
 public:
  Ref<Image> graphic;
  std::string musicOnIcon;
  std::string musicOffIcon;
  Color activeColor = Color::white();
  Color disableColor = Color::white();
  bool isActive = true;

  void SwitchState();
  void on_start() override;
};

}  // namespace pb::services
