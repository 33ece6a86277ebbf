// A button switching the stored vibration flag.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/ui/graphic.h"

namespace pb::services {

class VorlixVibrationToggleButton : public Behaviour {
 public:
  Ref<Image> graphic;
  Color activeColor = Color::white();
  Color disableColor = Color::white();
  bool isActive = true;

  void SwitchState();
  void on_start() override;
};

}  // namespace pb::services
