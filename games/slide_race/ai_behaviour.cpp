/*
 * Drives one computer racer from creation to knock-out. Creation swaps the placeholder for a
 * random rider and starts a routine that keeps redrawing the target speed and the pivot's roll,
 * while each frame eases the follower towards that target. Shooted ends both; FinishPointTrigger
 * sets it for a finisher too, so by itself it does not mean a knock-out.
 */
#include "games/slide_race/ai_behaviour.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/tween.h"
#include "engine/physics/rigidbody.h"

namespace pb::slide {

namespace {
Object* nth_child(Object* o, std::size_t i) { return o != nullptr && o->child_count() > i ? o->child(i) : nullptr; }
}  // namespace

void AiBehaviour::on_create() {
  start_routine(RandomizeSpeed());
  if (auto* f = object().get_component<SplineFollower>()) CurrentFollowSpeed = f->follow_speed();
  const Template* model = Random::range(0, 2) == 1 ? Women : Man;
  Object* ring = nth_child(nth_child(&object(), 0), 0);
  Object* placeholder = nth_child(ring, 2);
  if (ring == nullptr || model == nullptr) {
    Log::error("AiBehaviour: a racer without a ring or rider templates keeps its placeholder.");
    return;
  }
  // The rider takes the placeholder's world pose before it joins the ring; without a placeholder
  // it starts directly under the ring.
  Object& rider = placeholder != nullptr
                      ? engine().instantiate(*model, placeholder->position(), placeholder->rotation(), nullptr)
                      : engine().instantiate(*model, ring);
  rider.set_parent(ring, true);
  if (placeholder != nullptr) {
    // Out of the ring at once, so the new model is child 2 from now on.
    placeholder->set_parent(nullptr);
    destroy(*placeholder);
  }
}

void AiBehaviour::on_frame() {
  if (Shooted) return;
  if (auto* f = object().get_component<SplineFollower>()) {
    const float s = f->follow_speed();
    // Closes a fifth of the gap each frame: from 5 towards 10 the speed goes to 6, then 6.8.
    f->set_follow_speed(s + (CurrentFollowSpeed - s) * 0.2f);
  }
}

void AiBehaviour::step_target_speed(float change) {
  CurrentFollowSpeed = std::max(CurrentFollowSpeed + change, kMinFollowSpeed);
}

Routine AiBehaviour::RandomizeSpeed() {
  for (;;) {
    co_await real_seconds(Random::range(4.0f, 7.0f));
    // Checked after the wait, since the racer may have been knocked out or have finished during
    // it.
    if (Shooted) co_return;
    const float r = Random::range(-40.0f, 40.0f);
    if (Object* pivot = nth_child(&object(), 0)) {
      const vec3 e = pivot->local_angles();
      tweens(engine()).rotate_local(*pivot, vec3(e.x, e.y, r), 1.0f).ease(Ease::QuadInOut);
    }
    step_target_speed(Random::range(-3.0f, 5.0f));
  }
}

void AiBehaviour::ShootAndKill() {
  Shooted = true;
  Object& body = object();
  if (auto* f = body.get_component<SplineFollower>()) {
    f->set_enabled(false);
    destroy(*f);
  }
  if (auto* rb = body.get_component<Rigidbody>()) {
    // A kinematic body ignores forces, so this must come before the push and the spin.
    rb->set_kinematic(false);
    rb->add_force(vec3(500.0f, 200.0f, 0.0f));
    rb->add_torque(vec3(500.0f, 200.0f, 0.0f));
  }
  start_routine(Kill());
}

Routine AiBehaviour::Kill() {
  co_await real_seconds(4.0f);
  destroy(object());
}

}  // namespace pb::slide
