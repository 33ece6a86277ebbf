#include "engine/motion/juice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"

namespace pb::juice {

namespace {

// Where a scaled object rests between punches, and the punch running on it.
class PunchState : public Component {
 public:
  vec3 rest{1.0f};
  TweenHandle running;
};

Tween punch(Object& target, const vec3& factor, float seconds) {
  if (target.engine() == nullptr) return {};
  TweenSystem& tw = tweens(*target.engine());
  auto* state = target.get_component<PunchState>();
  if (state == nullptr) {
    state = &target.add_component<PunchState>();
    state->rest = target.local_scale();
  } else if (!tw.is_active(state->running)) {
    state->rest = target.local_scale();  // the game may have rescaled it since the last punch
  }
  tw.kill(state->running);
  target.set_local_scale(state->rest * factor);
  Tween t = tw.scale(target, state->rest, std::max(seconds, 0.01f)).ease(Ease::Spring);
  state->running = t.handle();
  return t;
}

// Holds the time scale at zero and gives back the one it found.
class HitStopper;
// The hold running in an engine, if any.
struct HitStopSlot {
  Ref<HitStopper> running;
};

class HitStopper : public Behaviour {
 public:
  float left = 0.0f;
  float saved_scale = 1.0f;

  void on_frame() override {
    left -= engine().time().unscaled_delta();
    if (left <= 0.0f) release();
  }
  void on_destroy() override { release(); }

 private:
  void release() {
    if (released_) return;
    released_ = true;
    engine().cache<HitStopSlot>().running = Ref<HitStopper>{};
    // A game that set its own scale during the hold (a slow-motion boost) keeps it.
    Time& time = engine().time();
    if (time.time_scale() == 0.0f) time.set_time_scale(saved_scale);
    engine().destroy(object());
  }
  bool released_ = false;
};

}  // namespace

void Shake::add(float strength, float seconds) {
  if (!(strength > 0.0f) || !(seconds > 0.0f)) return;
  const float left = strength_now();
  strength_ = std::min(kMaxShake, left + strength);
  duration_ = std::max(duration_ - elapsed_, seconds);
  elapsed_ = 0.0f;
  set_enabled(true);
}

float Shake::strength_now() const {
  if (duration_ <= 0.0f || elapsed_ >= duration_) return 0.0f;
  const float remaining = 1.0f - elapsed_ / duration_;
  return strength_ * remaining * remaining;
}

void Shake::take_offset_away() {
  // Only when nothing else moved the object since the offset went on: a follower that set the
  // position afresh has already left the offset behind.
  if (offset_ != vec3(0.0f) && object().local_position() == left_at_) object().set_local_position(base_);
  offset_ = vec3(0.0f);
}

void Shake::on_frame() { take_offset_away(); }

void Shake::on_late_frame() {
  take_offset_away();
  const Time& time = engine().time();
  elapsed_ += time.unscaled_delta();
  const float s = strength_now();
  if (s <= 0.0f) {
    duration_ = 0.0f;
    set_enabled(false);
    return;
  }
  // Two incommensurate sines per axis: irregular enough to read as a shake, and the same on every
  // run (the shared random generator is left to the games).
  const auto t = static_cast<float>(time.unscaled_time());
  const vec3 wobble{std::sin(t * 71.0f) * 0.6f + std::sin(t * 113.0f + 1.7f) * 0.4f,
                    std::sin(t * 83.0f + 0.9f) * 0.6f + std::sin(t * 127.0f + 2.3f) * 0.4f, 0.0f};
  // Each axis stays within s / sqrt(2), so the offset never exceeds s.
  offset_ = object().local_rotation() * (wobble * (s * 0.70710678f));
  base_ = object().local_position();
  const vec3 moved = base_ + offset_;
  object().set_local_position(moved);
  left_at_ = moved;
}

void Shake::on_disable() { take_offset_away(); }

void shake(Object& target, float strength, float seconds) {
  auto* s = target.get_component<Shake>();
  if (s == nullptr) s = &target.add_component<Shake>();
  s->add(strength, seconds);
}

void shake(Engine& engine, float strength, float seconds) {
  if (Camera* cam = Camera::primary(engine)) shake(cam->object(), strength, seconds);
}

void hit_stop(Engine& engine, float real_seconds) {
  if (!(real_seconds > 0.0f)) return;
  HitStopSlot& slot = engine.cache<HitStopSlot>();
  if (HitStopper* h = slot.running.get()) {
    h->left = std::max(h->left, real_seconds);
    return;
  }
  Object& o = engine.create_object("HitStop");
  HitStopper& h = o.add_component<HitStopper>();
  h.left = real_seconds;
  h.saved_scale = engine.time().time_scale();
  engine.time().set_time_scale(0.0f);
  slot.running = &h;
}

bool hit_stopped(const Engine& engine) {
  const HitStopSlot* slot = engine.find_cache<HitStopSlot>();
  return slot != nullptr && slot->running.get() != nullptr;
}

Tween punch_scale(Object& target, float amount, float seconds) { return punch(target, vec3(1.0f + amount), seconds); }

Tween squash_stretch(Object& target, float amount, float seconds) {
  const float wide = 1.0f + amount * 0.5f;
  return punch(target, vec3(wide, 1.0f - amount, wide), seconds);
}

}  // namespace pb::juice
