// CameraFit: widens the level camera's view so the largest face fits any phone's shape.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::facade {

class CameraFit : public Behaviour {
 public:
  // The area to keep in view, in world units, seen from `distance` away (the glide's end).
  float width = 9.0f;
  float height = 13.0f;
  float distance = 14.0f;
  // Share of the screen's height kept free at the top for the level number.
  float top_band = 0.12f;

  void on_create() override { fit(); }
  void on_late_frame() override { fit(); }
  void fit();
};

}  // namespace pb::facade
