// RollerMotion: the state and the two steps (MovePlayer, PlayerTrail) both roller behaviours share.
#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/gfx/particles.h"
#include "engine/physics/physics_world.h"

namespace pb::facade {

// The roller rolls along its own forward axis until its forward ray meets something within 0.51:
// a wall whose face is 0.5 ahead stops it centred on its cell. The ray ignores triggers, so the
// cell markers never stop it and never keep it from painting.
class RollerMotion : public Behaviour {
 public:
  static constexpr float kRayLength = 0.51f;
  static constexpr float kPlaySpeed = 15.0f;

  bool up = false;
  bool down = false;
  bool right = false;
  bool left = false;
  bool moving = false;
  bool locked = false;
  bool started = false;

 protected:
  // The last forward ray's result; its collider and object pointers hold only for this frame.
  std::optional<RaycastHit> hit;

 public:
  float speed = 4.0f;
  const Template* paint = nullptr;
  Ref<ParticleSystem> particles;

  // Rolls by speed x frame time while moving (and then may not turn); otherwise unlocks.
  void MovePlayer();
  // One particle and one paint piece under the roller, while moving. A roller held at speed 0
  // (before play) leaves nothing: it does not move, so there is nothing to paint.
  void PlayerTrail();

  // The heading (degrees about y) of each direction.
  static constexpr float kUp = 0.0f;
  static constexpr float kDown = 180.0f;
  static constexpr float kRight = 90.0f;
  static constexpr float kLeft = -90.0f;

 protected:
  // Step 1: the forward ray into `hit`; true when it met something.
  bool cast_forward();
  // Step 4: faces the flagged direction unless locked or the flags are not exactly one.
  void face_flagged_direction();
  void choose(bool& flag);
};

}  // namespace pb::facade
