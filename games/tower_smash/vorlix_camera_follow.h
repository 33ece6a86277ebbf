// The camera following the ball down the tower.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::tower {

// Moves only while above minYPosition; once at or below it, it stays for the rest of the play.
class VorlixCameraFollow : public Behaviour {
 public:
  Ref<Object> target;
  float offsetY = 2.0f;
  float speed = 5.0f;
  float minYPosition = 5.0f;
  Ref<Object> refTransform;

  void on_create() override { refTransform = &object(); }
  void Init();
  void on_physics_step() override;
};

}  // namespace pb::tower
