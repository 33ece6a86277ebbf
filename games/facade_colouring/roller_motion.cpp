// The roller's shared steps: forward ray, turning to the chosen direction, rolling and painting.
#include "games/facade_colouring/roller_motion.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb::facade {

bool RollerMotion::cast_forward() {
  PhysicsWorld* world = pb::engine().system<PhysicsWorld>();
  if (world == nullptr) {
    static bool told = false;
    if (!told) Log::error("RollerMotion: no physics world; the roller sees no walls.");
    told = true;
    hit.reset();
    return false;
  }
  hit = world->raycast(object().position(), object().forward(), kRayLength, QueryTriggers::Ignore);
  return hit.has_value() && hit->object != nullptr;
}

void RollerMotion::face_flagged_direction() {
  if (locked) return;
  const int flags = int{up} + int{down} + int{right} + int{left};
  if (flags != 1) return;
  const float heading = up ? kUp : down ? kDown : right ? kRight : kLeft;
  object().set_rotation(quat_from_euler(vec3(0.0f, heading, 0.0f)));
}

void RollerMotion::choose(bool& flag) {
  up = down = right = left = false;
  flag = true;
  started = true;
}

void RollerMotion::MovePlayer() {
  if (moving) {
    object().translate(vec3_forward * (speed * pb::time().delta()), Space::Self);
    locked = true;
  } else {
    locked = false;
  }
}

void RollerMotion::PlayerTrail() {
  if (!moving || !(speed > 0.0f)) return;
  if (ParticleSystem* p = particles.get()) p->emit(1);
  if (paint == nullptr) return;
  pb::engine().instantiate(*paint, object().position() + vec3(0.0f, -0.5f, 0.0f), object().rotation());
}

}  // namespace pb::facade
