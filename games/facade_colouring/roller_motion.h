// RollerMotion: the state and the two steps (MovePlayer, PlayerTrail) both roller behaviours share.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/gfx/particles.h"
#include "engine/physics/physics_world.h"
#include "games/facade_colouring/paint_pool.h"

namespace pb::facade {

// The roller rolls along its own forward axis until its forward ray meets something within 0.51:
// a wall whose face is 0.5 ahead stops it centred on its cell. The ray ignores triggers, so the
// cell markers never stop it and never keep it from painting.
//
// A frame's roll is taken in pieces of at most a quarter cell, each cast ahead before it is made,
// so a long frame never carries the roller into a wall: the piece that would reach the wall ends
// exactly on the cell centre before it. Each piece touches the cell markers it passes (the physics
// step, which runs at its own rate, would miss the ones a long frame jumps over) and leaves a paint
// piece, so the trail and the painted cells are the same at any frame rate; at 60 frames a second
// a frame is one piece.
class RollerMotion : public Behaviour {
 public:
  static constexpr float kRayLength = 0.51f;
  static constexpr float kPlaySpeed = 15.0f;
  static constexpr float kLongestPiece = 0.25f;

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

  // Rolls by speed x frame time while moving (and then may not turn); otherwise unlocks. Stops on
  // the cell centre before a wall (moving clears; it may turn from the next frame on).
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

 private:
  // Step i of a roll: how far the roller can go before the wall ahead (up to `piece`), and whether
  // the wall ends the roll there.
  float room_ahead(float piece, bool& blocked);
  void touch_markers();
  void leave_paint();

  std::vector<Collider*> touched_;
  Ref<PaintPool> pool_;
  bool looked_for_pool_ = false;
  Ref<RollerMotion> other_;  // the roller's other behaviour (keys or swipes)
  bool looked_for_other_ = false;
};

}  // namespace pb::facade
