// EnemyBehaviour: a computer opponent. It wanders the navigation mesh, chases whoever enters its
// awareness zone, grabs on contact, carries its victim overhead and throws it, is grabbed and thrown
// itself, grows when it scores, and records its own elimination.
#pragma once

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/nav/nav_agent.h"
#include "games/arena_brawl/footing.h"

namespace pb::arena {

class EnemyBehaviour : public Behaviour {
 public:
  float wanderSpeed = 4.0f;
  float wanderRadius = 0.0f;
  Ref<NavAgent> agent;
  bool isjump = false;
  bool Walk = true;
  Ref<Animator> MyAnim;
  bool HaveSomethingInTheHand = false;
  bool IsInHand = false;
  Ref<Object> WhoShootedMe;
  Ref<Object> CollectedObject;
  bool isAware = false;
  Ref<Object> followThisObject;

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_physics_step() override;
  void on_collision(const Contact& contact) override;
  void on_overlap(Collider& other) override;

  [[nodiscard]] vec3 RandomWanderPoint();
  void Wander();
  void OnAware();
  void PickedUpAnimationTrigger();
  void hold();
  void Scale();

  Routine PickedUpAnim();
  Routine PickToWalkPick();
  Routine FromThrowTowalk();
  Routine RandomWalkingType();
  // Ends the chase when one of the awareness waits has run out (4-8 s after its contact).
  void StopAwaring();
  Routine holdfor();

  [[nodiscard]] vec3 wander_point() const { return wanderPoint; }
  [[nodiscard]] int walking_style() const { return randomWalking; }
  // The ground speed the opponent really makes (its agent may claim more).
  [[nodiscard]] float ground_speed() const { return progress_.speed(); }
  [[nodiscard]] bool walking_off() const { return footing_.walking_off(); }

 private:
  void eliminate();
  void land();
  Footing footing_;
  Progress progress_;
  Sinking sinking_;
  Ref<Object> player_;
  static constexpr std::size_t kMaxWaits = 16;
  std::array<double, kMaxWaits> awareness_ends_{};
  std::size_t waits_ = 0;
  vec3 wanderPoint{0.0f};
  int randomWalking = 1;
};

}  // namespace pb::arena
