// RaveluneCameraFollow: eases its object after a followed one, at an offset.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::slide {

class RaveluneCameraFollow : public Behaviour {
 public:
  Ref<Object> FollowedObject;
  float Yoffset = 0.0f;
  float Zoffset = 0.0f;
  float Xoffset = 0.0f;
  float Smoothness = 0.2f;
  static inline float newxoffset = 0.0f;
  static inline float newyoffset = 0.0f;
  static inline float newzoffset = 0.0f;

  void on_create() override;
  void on_frame() override;
};

}  // namespace pb::slide
