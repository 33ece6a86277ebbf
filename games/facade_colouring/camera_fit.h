// CameraFit: sets the level camera's view so the house fills most of any phone's screen.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class CameraFit : public Behaviour {
 public:
  // The house's size seen from above, in world units, and the camera's height above it at the
  // glide's end.
  float width = 8.0f;
  float height = 10.0f;
  float distance = 15.0f;
  // Share of the screen's width (or height, where that is the tighter) the house takes.
  float fill = 0.8f;
  // Share of the screen's height kept free at the top for the level number and the controls.
  float top_band = 0.11f;

  void on_create() override { fit(); }
  void on_late_frame() override { fit(); }
  void fit();
};

}  // namespace pb::facade
