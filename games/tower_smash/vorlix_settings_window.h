// The settings window of the play: music, sound and vibration, and the way home.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/pointer.h"

namespace pb::tower {

class VorlixSettingsWindow : public Behaviour {
 public:
  Ref<Object> panel;
  bool isOpened = false;

  [[nodiscard]] bool IsOpened() const { return isOpened; }
  void SetState(bool state);
  // The window is built shown, so its words are filled at the first frame; it closes here.
  void on_start() override { SetState(isOpened); }
  // The back key closes an open window before anything else hears it.
  bool on_back() override;
};

// The shade around the window's card: the first touch outside the card closes the window, as a
// touch on the play area would, and reaches nothing under the shade (no smash starts).
class VorlixSettingsShade : public Behaviour, public PointerHandler {
 public:
  Ref<VorlixSettingsWindow> window;

  void on_pointer_down(const PointerEvent& e) override;
};

}  // namespace pb::tower
