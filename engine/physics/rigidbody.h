// Rigidbody: a body the physics world moves (or, kinematic, one that code moves and that pushes).
#pragma once

#include <memory>

#include "engine/core/object.h"

namespace pb {

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

// How add_force reads its vector: Force (N, applied over the next step: dv = F / mass * dt),
// Acceleration (dv = a * dt, whatever the mass), Impulse (dv = J / mass, at once),
// VelocityChange (dv = v, at once).
enum class ForceKind { Force, Acceleration, Impulse, VelocityChange };

// The body's origin is its object's origin, which is also its centre of mass; the solid colliders
// of the same object make its shape. Moving bodies write their pose back to the object after
// every physics step; moving the object from code teleports the body. A kinematic body follows
// its object, pushes dynamic bodies and reports triggers, but is not pushed and ignores forces.
// A body leaving the world (disabled, its object deactivated) forgets its motion. Velocity writes,
// impulses and velocity changes made while it is out (in a scene builder, before it first joins,
// say) take effect as it joins; forces, accelerations, torques and explosions are lost.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  [[nodiscard]] float mass() const { return mass_; }
  // Non-positive masses are a logged error and keep the current mass.
  void set_mass(float mass);
  // Linear and angular drag: each step the velocity is scaled by max(0, 1 - drag * dt).
  [[nodiscard]] float drag() const { return drag_; }
  void set_drag(float drag);
  [[nodiscard]] float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  [[nodiscard]] bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  [[nodiscard]] bool is_kinematic() const { return kinematic_; }
  // Switching keeps the pose; a body that stops being kinematic starts at rest.
  void set_kinematic(bool on);
  [[nodiscard]] bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool on);
  // With sleeping disallowed the body is simulated even when it has come to rest.
  [[nodiscard]] bool sleeping_allowed() const { return sleeping_allowed_; }
  void set_sleeping_allowed(bool on);
  // Bodies of one nonzero crowd pass through one another and still meet everything else (a stream
  // of shots that must never knock each other off course). 0, the default, meets every body.
  [[nodiscard]] int crowd() const { return crowd_; }
  void set_crowd(int crowd);
  [[nodiscard]] bool is_sleeping() const;
  void wake_up();

  [[nodiscard]] vec3 velocity() const;
  void set_velocity(const vec3& v);
  [[nodiscard]] vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(const vec3& w);

  // World-space force at the centre of mass.
  void add_force(const vec3& force, ForceKind mode = ForceKind::Force);
  // World-space torque; the modes read as for forces, with the inertia in place of the mass.
  void add_torque(const vec3& torque, ForceKind mode = ForceKind::Force);
  // A push away from `centre` of `force` scaled by (1 - distance / radius), nothing beyond the
  // radius (a radius of 0 or less has no falloff). The direction is taken from a centre lowered by
  // `upwards_modifier`, which lifts the bodies it throws. Distance is to the body's origin.
  void add_explosion_force(float force, const vec3& centre, float radius, float upwards_modifier = 0.0f,
                           ForceKind mode = ForceKind::Force);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void describe(DumpFields& out) const override;

 private:
  friend struct physics_detail::WorldImpl;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool freeze_rotation_ = false;
  bool sleeping_allowed_ = true;
  int crowd_ = 0;
  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace pb
