/*
 * Moves the object a share of the way to the followed position plus offset each frame.
 */
#include "games/slide_race/ravelune_camera_follow.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace pb::slide {

void RaveluneCameraFollow::on_create() { engine().time().set_target_frame_rate(60); }

void RaveluneCameraFollow::on_frame() {
  const Object* followed = FollowedObject.get();
  if (followed == nullptr) return;
  Object& o = object();
  const vec3 goal = followed->position() + vec3(Xoffset, Yoffset, Zoffset);
  // With Smoothness 0.2 a gap of 10 shrinks to 8, then 6.4; the clamp prevents overshooting.
  o.set_position(o.position() + (goal - o.position()) * std::clamp(Smoothness, 0.0f, 1.0f));
}

}  // namespace pb::slide
