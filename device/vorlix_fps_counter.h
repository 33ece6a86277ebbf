// A frame-rate readout in the top-right corner, drawn with the immediate-mode GUI.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/gui.h"

namespace pb::device {

class VorlixFPSCounter : public Behaviour {
 public:
  float fps = 0.0f;
  bool isStyleInitted = false;
  Gui::Style labelStyle;

  void on_frame() override;
  void on_gui(Gui& gui) override;

 private:
  char label_[16] = {};
};

}  // namespace pb::device
