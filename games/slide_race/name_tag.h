// NameTag: keeps a screen-space label over a world object.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

// On a label's object under the canvas. After each frame's movement the label sits over the
// target's screen position; it hides while the target is behind the camera, too far, or so near
// that its name would float far over its head (a racer beside the camera, seen in part at the
// screen's edge), and while the name's point is off the screen; it goes with its target.
class NameTag : public Behaviour {
 public:
  Ref<Object> target;
  vec3 offset{0.0f, 1.2f, 0.0f};
  float min_distance = 5.0f;
  float max_distance = 45.0f;

  void on_late_frame() override;
};

}  // namespace pb::slide
