// NavAgent: a component whose object walks the navigation mesh to a destination, steered by the crowd.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace pb {

class Navigation;

// While enabled (on an active object) the agent is on the mesh and owns its object's position: each
// frame, after the delayed calls, the crowd moves it and writes the object's world position (y on the
// mesh, plus height_offset) and, with update_rotation, turns it towards its heading. Moving the object by
// code while the agent is enabled drags the agent along the surface; a jump of more than a metre
// places it anew. Disabled, it leaves the crowd and never touches its object (physics or code may move
// it); enabling it again places it at the mesh point nearest its object, with no destination.
class NavAgent : public Component {
 public:
  NavAgent() = default;
  ~NavAgent() override;

  // Asks for a path to the mesh point nearest `target`. False (and a logged error) when the agent is
  // not on the mesh or no mesh lies near `target`; an earlier destination is then kept. Asking again
  // for the same point keeps the path that is being walked.
  bool set_destination(const vec3& target);
  [[nodiscard]] vec3 destination() const { return destination_; }
  // Forgets the destination; the agent brakes to a stop.
  void reset_path();
  // A destination is set and not yet reached.
  [[nodiscard]] bool has_path() const { return has_destination_; }
  // The last destination was reached (within arrive_distance); false again after set_destination.
  [[nodiscard]] bool reached() const { return reached_; }
  // The path being walked cannot reach the destination (another island of the mesh); the agent walks to
  // its end and stops there with has_path() and reached() both false.
  [[nodiscard]] bool path_partial() const;
  // Along the path's next corners, then straight to the destination; 0 without a destination.
  [[nodiscard]] float remaining_distance() const;

  [[nodiscard]] vec3 velocity() const;
  [[nodiscard]] float current_speed() const { return glm::length(velocity()); }
  // Placed on the mesh and moved by the crowd.
  [[nodiscard]] bool on_mesh() const { return slot_ >= 0; }
  // Places the agent at the mesh point nearest `position` and drops its destination. False (logged)
  // when the agent is disabled or no mesh lies near.
  bool warp(const vec3& position);

  [[nodiscard]] float speed() const { return speed_; }
  void set_speed(float units_per_second);
  [[nodiscard]] float acceleration() const { return acceleration_; }
  void set_acceleration(float units_per_second2);
  // Degrees per second the object turns towards its heading.
  [[nodiscard]] float angular_speed() const { return angular_speed_; }
  void set_angular_speed(float degrees_per_second) { angular_speed_ = degrees_per_second; }
  [[nodiscard]] bool update_rotation() const { return update_rotation_; }
  void set_update_rotation(bool on) { update_rotation_ = on; }
  [[nodiscard]] float arrive_distance() const { return arrive_distance_; }
  void set_arrive_distance(float distance);
  // Height of the object's origin above the mesh.
  [[nodiscard]] float height_offset() const { return height_offset_; }
  void set_height_offset(float offset) { height_offset_ = offset; }
  // Radius and height for steering; 0 takes the navigation settings' agent size.
  [[nodiscard]] float radius() const { return radius_; }
  void set_radius(float radius);
  [[nodiscard]] float height() const { return height_; }
  void set_height(float height);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void describe(DumpFields& out) const override;

 private:
  friend class Navigation;
  friend struct NavigationImplAccess;
  void push_parameters();

  Navigation* nav_ = nullptr;
  int slot_ = -1;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angular_speed_ = 120.0f;
  float arrive_distance_ = 0.0f;
  float height_offset_ = 0.0f;
  float radius_ = 0.0f;
  float height_ = 0.0f;
  bool update_rotation_ = true;
  bool has_destination_ = false;
  bool reached_ = false;
  bool reported_off_mesh_ = false;
  float best_left_ = 0.0f;  // shortest remaining path seen on the way to this destination
  float stall_ = 0.0f;      // seconds since the remaining path last shrank
  vec3 destination_{0.0f};
  vec3 written_position_{0.0f};
};

}  // namespace pb
