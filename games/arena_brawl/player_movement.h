// PlayerMovement: the player's character. The on-screen stick steers it; bumping an opponent may
// grab it and lifting the finger throws it; opponents may grab and throw the player; below the
// arena the player is out and the end panel shows.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/joystick.h"
#include "games/arena_brawl/footing.h"

namespace pb::arena {

class PlayerMovement : public Behaviour {
 public:
  Ref<Joystick> joystick;
  float Speed = 6.0f;
  Ref<Object> CollectedObject;
  Ref<Animator> MyAnim;
  bool HaveSomethingInTheHand = false;
  Ref<Object> TapToContiniue;
  bool Walk = true;

  void on_create() override;
  void on_physics_step() override;
  void on_frame() override;
  void on_disable() override;
  void on_collision(const Contact& contact) override;

  void PickedUpAnimationTrigger();
  void Scale();
  // The player's side of being grabbed by an opponent `holder`.
  void seized_by(Object& holder);

  Routine PickToWalkPick();
  Routine PickedUpAnim();
  Routine FromThrowTowalk();
  Routine RandomWalkingType();

  [[nodiscard]] int last_vulnerability() const { return vulnerbale; }
  [[nodiscard]] vec3 facing() const { return VelocityExpectY; }
  [[nodiscard]] bool walking_off() const { return footing_.walking_off(); }

 private:
  Ref<Rigidbody> rb;
  vec3 VelocityExpectY{0.0f};
  int randomWalking = 1;
  int vulnerbale = 0;
  Footing footing_;
  Sinking sinking_;
  void land();
  void throw_held();
  int grabs_ = 0;
  // A moment's freeze as a grab lands.
  void hit_stop(float seconds);
  void thaw(float elapsed);
  float frozen_for_ = 0.0f;
  float scale_before_freeze_ = 1.0f;
  void steer(Rigidbody& body);
};

}  // namespace pb::arena
