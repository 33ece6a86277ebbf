#include "games/slide_race/player_controller.h"

#include <algorithm>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/motion/juice.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/slide_race/race_effects.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

namespace {
constexpr float kLaunchTurnDegrees = 35.0f;
vec3 lerp3(const vec3& a, const vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

float PlayerController::ClampAngle(float angle, float from, float to) {
  if (angle < 0.0f) angle += 360.0f;
  if (angle > 180.0f) return std::max(angle, from + 360.0f);
  return std::min(angle, to);
}

void PlayerController::on_create() { start_routine(increaseSpeed()); }

SplineFollower* PlayerController::follower() const {
  Object* body = ObjectFollowingSpline.get();
  return body != nullptr ? body->get_component<SplineFollower>() : nullptr;
}

Routine PlayerController::increaseSpeed() {
  // One routine looping rather than one started per step: the same rhythm without a new coroutine
  // frame every three seconds.
  for (;;) {
    if (!Outside) {
      if (SplineFollower* f = follower()) f->set_follow_speed(f->follow_speed() + 0.5f);
    }
    co_await real_seconds(3.0f);
  }
}

void PlayerController::set_ring(const vec3& euler) {
  if (Object* ring = Buoy.get()) ring->set_local_angles(euler);
}

void PlayerController::on_frame() {
  if (!RaveluneGlobal::GameStarted) return;
  const Input& in = input(engine());
  const bool touched = in.touch_count() > 0;
  slide_frame(touched, touched ? in.touches()[0].delta.x : 0.0f, in.press().held);
}

void PlayerController::slide_frame(bool touched, float dx, bool pressed) {
  if (!RaveluneGlobal::PlayerInsideTheSlide) {
    off_slide_frame();
    return;
  }
  // Inside the slide with the body off its path: the finish has thrown it into the pool, and a
  // swipe there must not launch it again.
  if (Outside) return;
  Object& pivot = object();
  if (!touched) return;
  pivot.rotate(vec3(0.0f, 0.0f, dx * RotatingSpeedMobile * std::numbers::pi_v<float> / 180.0f));
  vec3 e = pivot.angles();
  e.z = ClampAngle(e.z, -60.0f, 60.0f);
  pivot.set_angles(e);
  if (cur > 300.0f || cur < 50.0f) {
    if (Object* shown = RotatedPoint.get()) shown->set_local_rotation(pivot.local_rotation());
  }

  // The threshold is a movement per frame at 60 frames a second; the finger's speed per second is
  // compared with it, so a drag that stays on the slide at 60 stays on it on a slow phone too.
  const float frame = engine().time().unscaled_delta();
  const float per_60th = frame > 0.0f ? dx / (frame * 60.0f) : dx;
  if (per_60th > SpeedToShoot && cur >= 50.0f && cur < 62.0f) {
    cur = 0.0f;
    pivot.set_local_rotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
    left = false;
    RaveluneGlobal::PlayerInsideTheSlide = false;
    shoot_out();
    Log::info("right");
  }
  if (per_60th < -SpeedToShoot && cur >= 300.0f && cur < 310.0f) {
    cur = 0.0f;
    left = true;
    pivot.set_local_rotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
    RaveluneGlobal::PlayerInsideTheSlide = false;
    shoot_out();
    Log::info("left");
  }
  cur = pivot.local_angles().z;

  const float dt = engine().time().delta();
  if (cur < 30.0f || cur > 330.0f) {
    current = lerp3(current, TargetNormal, dt * driftingSmoothnessOnTheMiddle);
    set_ring(current);
  }
  if (pressed) {
    if (cur > 30.0f && cur < 130.0f) {
      current = lerp3(current, TargetOne, dt * driftingSmoothness);
      set_ring(current);
    }
    if (cur > 220.0f && cur < 330.0f) {
      current = lerp3(current, TargetTwo, dt * driftingSmoothness);
      set_ring(current);
    }
  }
}

void PlayerController::off_slide_frame() {
  const float dt = engine().time().delta();
  current = lerp3(current, TargetNormal, dt * driftingSmoothnessOnTheMiddle);
  set_ring(current);
  Object* shown = RotatedPoint.get();
  if (shown != nullptr && BasicRotation.z < 359.0f) {
    const vec3 target(0.0f, 0.0f, left ? 360.0f : 0.0f);
    BasicRotation = lerp3(shown->local_angles(), target, dt * driftingSmoothnessOnTheMiddle);
    shown->set_local_angles(BasicRotation);
  }
}

void PlayerController::shoot_out() { start_routine(ShootThePlayerOutsideTheSlideFromLeft()); }

Routine PlayerController::ShootThePlayerOutsideTheSlideFromLeft() {
  Outside = true;
  Object* ring = Buoy.get();
  Object* body = ObjectFollowingSpline.get();
  if (ring == nullptr || body == nullptr) {
    Log::error("PlayerController: the ring or the body is missing; the shoot-out stops.");
    co_return;
  }
  const vec3 force = ring->forward() * 600.0f;
  // The body turns towards the wall it goes over, so the glide carries on across it: unsteered, a
  // flight can still reach the stretch beside it.
  body->rotate(vec3(0.0f, left ? -kLaunchTurnDegrees : kLaunchTurnDegrees, 0.0f), Space::World);
  if (Camera* cam = Camera::primary(engine()); cam != nullptr && ring->child_count() > 0) {
    Object& c = cam->object();
    const Object& anchor = *ring->child(0);
    c.set_parent(ring, true);
    tweens(engine()).kill_tweens_of(c);
    tweens(engine()).move_local(c, anchor.local_position(), 1.0f).ease(Ease::QuadOut);
    tweens(engine()).rotate_local(c, anchor.local_angles(), 0.5f);
  }
  if (SplineFollower* f = body->get_component<SplineFollower>()) {
    f->set_enabled(false);
    destroy(*f);
  }
  if (auto* rb = body->get_component<Rigidbody>()) {
    rb->set_kinematic(false);
    rb->add_force(force);
    rb->add_force(vec3(0.0f, 100.0f, 0.0f));
  }
  RaceEffects::play(RaceSound::Whoosh);
  RaceEffects::splash(ring->position(), 40);
  juice::shake(engine(), 0.3f, 0.35f);
  juice::squash_stretch(*ring, -0.25f, 0.35f);
  const Ref<Object> body_ref(body);
  co_await real_seconds(0.5f);
  body = body_ref.get();
  if (body == nullptr) co_return;
  if (auto* box = body->get_component<BoxCollider>()) box->set_enabled(true);
  if (auto* rb = body->get_component<Rigidbody>()) RaveluneGlobal::fallingSpeed = glm::length(rb->velocity());
  RaveluneGlobal::applyforce = true;
}

}  // namespace pb::slide
