// The settings window of the play: music, sound and vibration, and the way home.
#pragma once

#include "engine/core/behaviour.h"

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

}  // namespace pb::tower
