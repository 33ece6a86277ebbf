// PlayerController: the rider's roll up the walls, the ring's tilt, the shoot-out and the speed growth.
#pragma once

#include "engine/core/behaviour.h"

namespace pb {
class SplineFollower;
}

namespace pb::slide {

// On the player's pivot. Reads the first touch's horizontal movement (pixels) each frame of the
// race; a frame without a touch does nothing more inside the slide.
class PlayerController : public Behaviour {
 public:
  vec3 BasicRotation{0.0f};
  vec3 current{0.0f};
  vec3 TargetOne{0.0f};
  vec3 TargetTwo{0.0f};
  vec3 TargetNormal{0.0f};
  Ref<Object> Buoy;
  // Pixels a frame at 60 frames a second: a swipe shoots out when its speed per second is above
  // 60 times this, whatever the frame rate.
  float SpeedToShoot = 30.0f;
  bool Outside = false;
  float driftingSmoothness = 5.0f;
  float driftingSmoothnessOnTheMiddle = 4.0f;
  bool left = false;
  float cur = 0.0f;
  float RotatingSpeedMobile = 0.3f;
  float RotatingSpeedDesktop = 30.0f;
  Ref<Object> RotatedPoint;
  Ref<Object> ObjectFollowingSpline;

  // Angles below 0 are taken +360; above 180 the result is at least from + 360, else at most `to`.
  [[nodiscard]] static float ClampAngle(float angle, float from, float to);

  void on_create() override;
  void on_frame() override;

  // The roll and shoot-out steps for one frame with the first touch's movement dx (pixels), or
  // without a touch; on_frame feeds it from the input.
  void slide_frame(bool touched, float dx, bool pressed);

 private:
  Routine ShootThePlayerOutsideTheSlideFromLeft();
  Routine increaseSpeed();
  [[nodiscard]] SplineFollower* follower() const;
  void off_slide_frame();
  void set_ring(const vec3& euler);
  void shoot_out();

  bool trigger = false;
};

}  // namespace pb::slide
