// The play area that turns touches into presses and releases of the ball.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/pointer.h"

namespace pb::tower {

class VorlixPlayerController;
class VorlixSettingsWindow;

class VorlixMouseDownZone : public Behaviour, public PointerHandler {
 public:
  Ref<VorlixPlayerController> playerController;
  Ref<VorlixSettingsWindow> settingsWindow;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
};

}  // namespace pb::tower
