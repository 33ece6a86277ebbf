// PlayerMovement.
#include "games/arena_brawl/player_movement.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/closing_edge.h"
#include "games/arena_brawl/enemy_behaviour.h"
#include "games/arena_brawl/grab.h"
#include "games/arena_brawl/sound_board.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

// Runs the player's character as it walks, is carried or thrown, and sinks past the closing edge.
// Physics steps steer it and watch its footing, frames choose the animation, throw on release and
// detect the fall out, and collisions start a grab or end a flight. Walk ties these together: it
// goes false when the player is seized or sinks, and land() sets it again. HaveSomethingInTheHand
// is true from the grab until throw_from clears it.
void PlayerMovement::on_create() {
  if (CameraFollow* cam = CameraFollow::of(engine())) cam->FollowedObject = object();
  if (Object* model = object().find_child("Chr_v001")) MyAnim = model->get_component<Animator>();
  joystick = engine().find_first<Joystick>();
  rb = object().get_component<Rigidbody>();
  start_routine(RandomWalkingType());
  // PaudiamInstantiation reads this key to choose the model for first place.
  engine().prefs().set_string("OurPlayerAvatar", MyAnim ? MyAnim->avatar_name() : "");
}

void PlayerMovement::on_physics_step() {
  // Once sinking has begun it owns the motion: steering and footing are skipped from then on.
  if (sinking_.active()) {
    sinking_.step(object(), engine().time().fixed_delta());
    return;
  }
  Rigidbody* body = rb.get();
  // While held, the body is kinematic and the player hangs under the holder, so the holder moves
  // it and the stick must not.
  if (!body || body->is_kinematic() || object().parent()) return;
  if (Walk && ClosingEdge::gone_under(engine(), object())) {
    Walk = false;
    sinking_.start(object());
    return;
  }
  if (Walk) steer(*body);
  // After the stick has had its say: a perch is walked off whatever it asks.
  if (footing_.step(object(), *body, engine().time().fixed_delta(), engine().system<Navigation>()) && !Walk) land();
}

void PlayerMovement::steer(Rigidbody& body) {
  const Joystick* stick = joystick.get();
  const float h = stick ? stick->horizontal() : 0.0f;
  const float v = stick ? stick->vertical() : 0.0f;
  // Only the horizontal part is replaced, so falling goes on. This overwrites any sideways push at
  // each step, which is why a thrown player must have Walk false until it lands.
  const vec3 velocity(h * Speed, body.velocity().y, v * Speed);
  body.set_velocity(velocity);
  const Input* input = engine().system<Input>();
  if (input && input->press().held) {
    VelocityExpectY = vec3(velocity.x, 0.0f, velocity.z);
    // Vertical motion alone gives no direction to face: the last facing is kept.
    if (glm::length(velocity) > 1e-3f && glm::length(VelocityExpectY) > 1e-4f)
      object().look_at(object().position() + VelocityExpectY, vec3_up);
  }
}

void PlayerMovement::hit_stop(float seconds) {
  // The player's own short freeze rather than the shared one, which makes an object per grab.
  Time& time = engine().time();
  // A second grab during a freeze must not save the scale, which is 0 by then: thawing would
  // restore 0 and leave the game stopped.
  if (frozen_for_ <= 0.0f) scale_before_freeze_ = time.time_scale();
  frozen_for_ = seconds;
  time.set_time_scale(0.0f);
}

void PlayerMovement::thaw(float elapsed) {
  if (frozen_for_ <= 0.0f) return;
  frozen_for_ -= elapsed;
  if (frozen_for_ > 0.0f) return;
  frozen_for_ = 0.0f;
  // A scale set by someone else during the freeze stays.
  if (engine().time().time_scale() == 0.0f) engine().time().set_time_scale(scale_before_freeze_);
}

// No frame would end the freeze once this is disabled, so the whole remaining time is passed at
// once and the scale comes back now.
void PlayerMovement::on_disable() { thaw(frozen_for_); }

void PlayerMovement::on_frame() {
  // Unscaled time, because the scaled delta is zero during the freeze and would never end it.
  thaw(engine().time().unscaled_delta());
  const Input* input = engine().system<Input>();
  // A press the system took away (a call, the app sent away) throws nothing.
  if (input && input->press().released && !input->press().canceled && HaveSomethingInTheHand) throw_held();
  // Left alone while carrying or off its feet, so the holder and held stats set elsewhere are not
  // overwritten.
  if (!HaveSomethingInTheHand && Walk) {
    const float v = rb ? glm::length(rb->velocity()) : 0.0f;
    if (v < 0.2f) {
      set_stat(MyAnim, 1);
    } else if (v > 0.2f) {
      set_stat(MyAnim, randomWalking + 1);
    }
  }
  if (object().position().y < kOutHeight) {
    if (CameraFollow* cam = CameraFollow::of(engine())) {
      if (Object* panel = cam->Continuebutton.get()) panel->set_active(true);
    }
    SoundBoard::play(engine(), Sfx::Out);
    // Whoever the player carries falls on by itself.
    let_go_riders(object());
    object().set_active(false);
  }
}

void PlayerMovement::on_collision(const Contact& contact) {
  // Draws 1, 2 or 3 at each contact. A 1 refuses the grab below, so about two in three bumps
  // against a free opponent succeed.
  vulnerbale = Random::range(1, 4);
  Object* other = contact.other.get();
  if (!other) return;
  if (other->has_tag("Arena") && !Walk) {
    land();
    return;
  }
  if (!other->has_tag("Target") || vulnerbale < 2) return;
  auto* e = other->get_component<EnemyBehaviour>();
  if (!e || e->HaveSomethingInTheHand || HaveSomethingInTheHand) return;
  // Parents the opponent to the player, so it must come before lift_over_head, whose target is
  // local to the holder.
  seize(object(), *e);
  CollectedObject = other;
  HaveSomethingInTheHand = true;
  set_stat(MyAnim, 5);
  e->IsInHand = true;
  e->PickedUpAnimationTrigger();
  start_routine(PickToWalkPick());
  lift_over_head(*other);
  hit_stop(0.05f);
}

void PlayerMovement::land() {
  Walk = true;
  footing_.reset();
  juice::squash_stretch(object(), 0.25f, 0.25f);
  SoundBoard::play(engine(), Sfx::Land, 0.9f);
}

// The counterpart of seize() for the player, who has no EnemyBehaviour: a kinematic body and a
// disabled box let it ride along without pushing the holder.
void PlayerMovement::seized_by(Object& holder) {
  Walk = false;
  if (Rigidbody* body = rb.get()) body->set_kinematic(true);
  if (Collider* box = solid_box(object())) box->set_enabled(false);
  object().set_parent(&holder, true);
  juice::shake(engine(), 0.2f, 0.3f);
}

Routine PlayerMovement::PickToWalkPick() {
  // Numbers this grab so that the routine can tell, after its waits, whether it is still the
  // current one.
  const int grab = ++grabs_;
  co_await real_seconds(1.0f);
  set_stat(MyAnim, 6);
  // Nobody holds on for ever: a player who never lets go throws at last, so a match without a
  // touch still comes to an end.
  co_await real_seconds(kPlayerCarryLimit - 1.0f);
  const Object* held = CollectedObject.get();
  // If grab 1 was thrown early and grab 2 is under way, the first routine wakes with 1 against 2
  // and does nothing. The parent test covers a victim already let go with no new grab since.
  if (grab == grabs_ && held && held->parent() == &object()) throw_held();
}

void PlayerMovement::throw_held() {
  // A lift still running would go on moving the victim's local position after it has left the
  // holder.
  if (Object* v = CollectedObject.get()) tweens(engine()).kill_tweens_of(*v);
  set_stat(MyAnim, 7);
  start_routine(FromThrowTowalk());
}

// The flag is passed by reference to this object's own field, and it stays true for 1.2 s, which
// keeps on_frame from replacing stat 7.
Routine PlayerMovement::FromThrowTowalk() { return throw_from(object(), CollectedObject, HaveSomethingInTheHand); }

void PlayerMovement::PickedUpAnimationTrigger() { start_routine(PickedUpAnim()); }

Routine PlayerMovement::PickedUpAnim() { return picked_up(MyAnim); }

Routine PlayerMovement::RandomWalkingType() { return change_walking_style(randomWalking); }

void PlayerMovement::Scale() {
  // Growth compounds from the current scale: from 1.0, two finished growths give 1.1 and then
  // 1.21. The target is taken from x alone.
  tweens(engine()).scale(object(), 1.1f * object().local_scale().x, 0.4f);
  CameraFollow::newyoffset *= 1.05f;
  CameraFollow::newzoffset *= 1.05f;
  if (CameraFollow* cam = CameraFollow::of(engine())) cam->DoSize();
  SoundBoard::play(engine(), Sfx::Grow);
}

}  // namespace pb::arena
