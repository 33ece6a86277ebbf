// How a thrown or dropped character gets back on its feet, and how far a walking one really goes.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace pb {
class Collider;
class Navigation;
class Rigidbody;
}  // namespace pb

namespace pb::arena {

// A free body (let go, not held, not kinematic) that has not landed yet. It lands wherever it comes
// to rest on the floor. The top of a pillar, a wall or someone's head is no place to stand: a body
// resting there walks off towards the nearest floor and lands when it gets there.
class Footing {
 public:
  // Seconds of (nearly) no vertical motion before a body counts as resting.
  static constexpr float kRestSeconds = 0.25f;
  static constexpr float kWalkOffSpeed = 3.0f;
  static constexpr float kTurnSeconds = 0.5f;
  static constexpr float kStepLength = 0.3f;
  static constexpr float kHopSpeed = 2.5f;  // up, off a head

  Footing() { found_.reserve(8); }
  // One physics step; true when the body stands on the floor and has landed.
  bool step(Object& self, Rigidbody& body, float dt, const Navigation* nav);
  // Whether the body is being walked off something it came to rest on.
  [[nodiscard]] bool walking_off() const { return walking_off_; }
  void reset() {
    rest_ = 0.0f;
    walking_off_ = false;
    walked_ = 0.0f;
    way_ = vec3(0.0f);
  }

 private:
  float rest_ = 0.0f;
  bool walking_off_ = false;
  float walked_ = 0.0f;    // seconds spent walking off
  vec3 way_{0.0f};         // the way off, a unit vector once chosen
  vec3 checked_at_{0.0f};  // where the body was when its progress was last looked at
  float next_check_ = 0.0f;
  std::vector<Collider*> found_;  // what lies under the feet, kept so the look allocates once
};

// The ground under a character gave way: its body stops answering to physics and it drops through
// the floor, faster and faster, until it is out.
class Sinking {
 public:
  void start(Object& self);
  void step(Object& self, float dt);
  [[nodiscard]] bool active() const { return on_; }

 private:
  bool on_ = false;
  float speed_ = 0.0f;
};

// Whether a character's feet are on the floor (every arena's top lies at y = 0).
[[nodiscard]] bool feet_on_floor(const Object& character);

// The ground speed a character really makes, from where its object went frame to frame (an agent may
// report its full speed while the body is pushed back each step), and how long it has made none.
class Progress {
 public:
  static constexpr float kStalledSeconds = 1.0f;

  void frame(const vec3& position, float dt, bool meaning_to_walk);
  [[nodiscard]] float speed() const { return speed_; }
  // Meaning to walk, it has not moved for a second.
  [[nodiscard]] bool stalled() const { return still_ >= kStalledSeconds; }
  void restart() { still_ = 0.0f; }

 private:
  vec3 last_{0.0f};
  bool seen_ = false;
  float speed_ = 0.0f;
  float still_ = 0.0f;
};

// The rider's holder is gone (out of the match): it drops where it is, under physics, solid again.
void let_go(Object& rider);
// Lets go of every character that rides on `holder`.
void let_go_riders(Object& holder);

}  // namespace pb::arena
