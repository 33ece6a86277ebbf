// WobblePath: a decoration bobbing along its up direction.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

class WobblePath : public Behaviour {
 public:
  float speed = 1.0f;
  float amplitude = 0.3f;
  vec3 offset{0.0f};

  void on_frame() override;
};

}  // namespace pb::slide
