// AiBehaviour: a computer racer's rider, its drifting speed and roll, and its knock-out.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace pb::slide {

// On a racer's body (tag "Ai"): child 0 is the pivot, the pivot's child 0 the ring, the ring's
// child 2 the rider model.
class AiBehaviour : public Behaviour {
 public:
  // A racer never rides backwards up the slide: its target speed stays at least this.
  static constexpr float kMinFollowSpeed = 1.0f;

  const Template* Women = nullptr;
  const Template* Man = nullptr;
  bool Shooted = false;
  float CurrentFollowSpeed = 0.0f;

  void on_create() override;
  void on_frame() override;
  void ShootAndKill();

  // One random step's change of the target speed (the draw in [-3, 5]), kept at the floor.
  void step_target_speed(float change);

 private:
  Routine RandomizeSpeed();
  Routine Kill();
};

}  // namespace pb::slide
