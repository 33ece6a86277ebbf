// Camera height follow in the physics step.
#include "games/tower_smash/vorlix_camera_follow.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace pb::tower {

// Init jumps the camera to the ball's height plus offsetY, and each physics step then closes part
// of the remaining gap, leaving x and z alone.
void VorlixCameraFollow::Init() {
  Object* self = refTransform.get();
  Object* ball = target.get();
  if (self == nullptr || ball == nullptr) return;
  vec3 p = self->position();
  p.y = ball->position().y + offsetY;
  self->set_position(p);
}

void VorlixCameraFollow::on_physics_step() {
  Object* self = refTransform.get();
  Object* ball = target.get();
  if (self == nullptr || ball == nullptr) return;
  const vec3 p = self->position();
  if (p.y <= minYPosition) return;
  const vec3 goal(p.x, ball->position().y + offsetY, p.z);
  // A 0.02 s step at speed 5 closes 0.1 of the gap; the cap at 1 stops a large step from
  // overshooting the goal.
  const float share = std::min(1.0f, engine().time().fixed_delta() * speed);
  self->set_position(p + (goal - p) * share);
}

}  // namespace pb::tower
