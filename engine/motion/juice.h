// Small effects that make an action feel like it landed: a camera shake, a hit-stop, and scale
// punches. Each is one call from game code and safe to repeat while the last is still running.
//
//   pb::juice::shake(engine(), 0.25f, 0.3f);    // the primary camera, a quarter unit, fading out
//   pb::juice::hit_stop(engine(), 0.06f);       // scaled time holds still for 60 ms of wall time
//   pb::juice::punch_scale(coin, 0.3f, 0.25f);  // grows 30% and springs back to its rest scale
//   pb::juice::squash_stretch(ball, 0.2f, 0.3f);
#pragma once

#include "engine/core/behaviour.h"
#include "engine/motion/tween.h"

namespace pb::juice {

// The strongest shake, in world units, however many shakes stack.
inline constexpr float kMaxShake = 0.6f;

// Shakes `target` about where game code puts it: the offset is added after every other behaviour
// moved it this frame and taken away before they move it the next, so a camera that follows
// something keeps following. A new shake while one runs adds to what is left (up to kMaxShake) and
// lasts at least as long as either. Runs on unscaled time, so it plays through a hit-stop.
void shake(Object& target, float strength, float seconds);
// The engine's primary camera (Camera::primary); nothing happens in a scene without one.
void shake(Engine& engine, float strength, float seconds);

// Holds scaled time (physics, tweens, routines) still for `real_seconds` of wall time, then gives
// back the time scale it found. A second call while held extends the hold. If game code changes the
// time scale during the hold, its value is kept. Leaving the scene ends the hold.
void hit_stop(Engine& engine, float real_seconds);
[[nodiscard]] bool hit_stopped(const Engine& engine);

// Scales to rest × (1 + amount) at once, then springs back to the rest scale. A punch during a punch
// starts again from the rest scale, so repeated punches never grow the object.
Tween punch_scale(Object& target, float amount = 0.2f, float seconds = 0.3f);
// Flattens (y shrinks by `amount`, x and z grow) and springs back; a negative amount stretches.
Tween squash_stretch(Object& target, float amount = 0.25f, float seconds = 0.3f);

// The behaviour shake() attaches; exposed for tests and for a game that wants to read the offset.
class Shake : public Behaviour {
 public:
  void add(float strength, float seconds);
  [[nodiscard]] float strength_now() const;
  [[nodiscard]] vec3 offset() const { return offset_; }
  void on_frame() override;
  void on_late_frame() override;
  void on_disable() override;

 private:
  void take_offset_away();
  float strength_ = 0.0f;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  vec3 offset_{0.0f};
  vec3 base_{0.0f};     // where game code had put the object
  vec3 left_at_{0.0f};  // where the shake left it
};

}  // namespace pb::juice
