// NameTag: keeps a screen-space label over a world object.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// On a label's object under the canvas. After each frame's movement the label sits over the
// target's screen position; it hides while the target is behind the camera or too far, and goes
// with its target.
class NameTag : public Behaviour {
 public:
  Ref<Object> target;
  vec3 offset{0.0f, 1.2f, 0.0f};
  float max_distance = 45.0f;

  void on_late_frame() override;
};

}  // namespace pb::slide
