/*
 * Ends the race for one body, the player's or a racer's, whether its follower reaches the path's
 * end or the pool reports it. FinishBehaviour counts the arrival, shows the player's result, drops
 * the follower, throws the body under physics and freezes it after a delay.
 * RaveluneGlobal::PlayerFinished is shared by all bodies, so the order of arrivals gives the
 * places.
 */
#include "games/slide_race/finish_point_trigger.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/motion/juice.h"
#include "engine/motion/spline_follower.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/player_controller.h"
#include "games/slide_race/race_effects.h"
#include "games/slide_race/ravelune_global.h"
#include "games/slide_race/you_are.h"

namespace pb::slide {

void FinishPointTrigger::on_create() {
  rb = object().get_component<Rigidbody>();
  if (auto* f = object().get_component<SplineFollower>()) arm(*f);
}

void FinishPointTrigger::arm(SplineFollower& follower) {
  SF = &follower;
  const Ref<FinishPointTrigger> self(this);
  // The trigger holds a Ref and checks it, so it does nothing if this component is gone by the
  // time the follower reaches the end.
  follower.add_trigger(1.0f, [self] {
    if (FinishPointTrigger* t = self.get()) t->FinishBehaviour();
  });
}

void FinishPointTrigger::FinishBehaviour() {
  // The slide's end and the pool can both report the player's arrival.
  if (finished_) return;
  finished_ = true;
  Object& body = object();
  const vec3 push = body.forward() * Random::range(300.0f, 700.0f);
  if (body.has_tag("Ai")) {
    ++RaveluneGlobal::PlayerFinished;
    // Stops the racer's speed easing and its random speed and roll changes.
    if (auto* ai = body.get_component<AiBehaviour>()) ai->Shooted = true;
  } else {
    if (Object* pivot = pivotPoint.get()) {
      if (auto* pc = pivot->get_component<PlayerController>()) pc->Outside = true;
    }
    ++RaveluneGlobal::PlayerFinished;
    // Read after the increment: with two racers already in, the player gets 3.
    RaveluneGlobal::OurPlayerFinishLvl = RaveluneGlobal::PlayerFinished;
    if (RaveluneGlobal* global = RaveluneGlobal::on_main_camera(engine())) {
      if (Object* m = global->mam.get()) m->set_active(true);
      Object* holder = body.child_count() > 0 ? body.child(0) : nullptr;
      Object* ring = holder != nullptr && holder->child_count() > 0 ? holder->child(0) : nullptr;
      if (ring != nullptr && ring->child_count() > 1) ring->child(1)->set_active(false);
      if (Object* panel = global->FinishedPos.get()) {
        panel->set_active(true);
        if (auto* place = panel->get_component<YouAre>()) place->SetText();
        if (Object* card = panel->find_child("Card")) juice::punch_scale(*card, 0.15f, 0.45f);
      }
    }
    RaceEffects::play(RaceSound::Win);
  }
  if (SplineFollower* f = SF.get()) {
    // Disabled first, so the follower stops steering the body even if its removal comes later.
    f->set_enabled(false);
    destroy(*f);
  }
  // The player's box is off while it rides its path; thrown into the pool it must land on the
  // floor like every racer rather than sink through it.
  if (auto* box = body.get_component<BoxCollider>()) box->set_enabled(true);
  if (Rigidbody* r = rb.get()) {
    // Forces only move a body that is no longer kinematic, so this precedes both pushes.
    r->set_kinematic(false);
    r->add_force(push);
    r->add_force(vec3(Random::range(-300.0f, 300.0f), 0.0f, 0.0f));
  }
  RaceEffects::play(RaceSound::Splash);
  RaceEffects::splash(body.position(), 30);
  start_routine(finish());
}

Routine FinishPointTrigger::finish() {
  // The body flies for 1.5 seconds, then turns kinematic again and stays put.
  co_await real_seconds(1.5f);
  if (Rigidbody* r = rb.get()) r->set_kinematic(true);
}

}  // namespace pb::slide
