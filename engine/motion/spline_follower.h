// SplineFollower: moves its object along a SplinePath at a follow speed, with triggers along the way.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/motion/spline_path.h"

namespace pb {

enum class FollowDirection { Forward, Backward };

// Each on_frame (step 4, scaled frame time) it advances its distance along the path by
// follow_speed x delta (negative speeds or the Backward direction move it towards the start), then
// puts its object at that point. On an open path it stops at either end; a closed path wraps.
// While disabled, without a path, or once removed, it does not touch the object, which stays where
// it was left (so physics can take over after the follower is destroyed).
//
// Orientation: by default the object turns to face along the path's tangent (its forward axis +z
// along the direction the path runs, world up kept up), which is what a rider on a slide needs;
// set_orient(false) leaves the rotation alone. The facing is the path's own direction even while
// moving backward.
class SplineFollower : public Behaviour {
 public:
  using TriggerId = int;

  SplineFollower() = default;
  explicit SplineFollower(float follow_speed) : speed_(follow_speed) {}

  [[nodiscard]] float follow_speed() const { return speed_; }
  // Units per second; the value is used as given (a negative speed runs backward).
  void set_follow_speed(float units_per_second);

  [[nodiscard]] FollowDirection direction() const { return direction_; }
  void set_direction(FollowDirection direction) { direction_ = direction; }

  [[nodiscard]] bool orient() const { return orient_; }
  void set_orient(bool on) { orient_ = on; }

  [[nodiscard]] SplinePath* path() const { return path_.get(); }
  // Follows `path` from its start (distance 0); nullptr detaches it. Triggers are kept.
  void set_path(SplinePath* path);

  // Distance and fraction along the current path (0 without one).
  [[nodiscard]] float distance() const { return distance_; }
  [[nodiscard]] float fraction() const;
  // Jumps without passing triggers; the object moves there at the next on_frame.
  void set_distance(float distance);
  void set_fraction(float fraction);

  // Jumps to the point of the path nearest the object's current world position and puts the object
  // there now. Without a path: a logged error, nothing moves.
  void snap_to_nearest();

  // `callback` runs when the follower passes `fraction` moving forward: in the frame its distance
  // goes from below the point to at or beyond it. Never while moving backward, never on a jump.
  // A trigger at 1.0 on an open path fires exactly once when the end is reached (the follower then
  // rests there); on a closed path a trigger at 0 or 1 fires at each pass over the start. Triggers
  // passed in one frame fire in path order. A callback may add or remove triggers, change the path,
  // or destroy the follower or its object.
  TriggerId add_trigger(float fraction, std::function<void()> callback);
  void remove_trigger(TriggerId id);
  void clear_triggers();
  [[nodiscard]] std::size_t trigger_count() const;

  void on_frame() override;

 private:
  struct Trigger {
    TriggerId id;
    float fraction;
    std::function<void()> callback;
    bool live;
  };
  void place();
  // Fires live triggers with path distance in (from, to]; to <= length.
  void fire_between(float from, float to, float length);
  void compact_triggers();

  Ref<SplinePath> path_;
  float speed_ = 0.0f;
  float distance_ = 0.0f;
  FollowDirection direction_ = FollowDirection::Forward;
  bool orient_ = true;
  bool reported_missing_path_ = false;
  // Boxed so a callback that adds a trigger cannot move the one being called; sorted by fraction.
  std::vector<std::unique_ptr<Trigger>> triggers_;
  TriggerId next_trigger_ = 1;
  int firing_ = 0;
  bool dead_triggers_ = false;
  bool unsorted_triggers_ = false;
};

}  // namespace pb
