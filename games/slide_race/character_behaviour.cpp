#include "games/slide_race/character_behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/motion/juice.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/slide_race/finish_point_trigger.h"
#include "games/slide_race/player_controller.h"
#include "games/slide_race/race_effects.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void CharacterBehaviour::on_create() { rb = object().get_component<Rigidbody>(); }

void CharacterBehaviour::on_frame() {
  if (RaveluneGlobal::PlayerInsideTheSlide) return;
  Object& body = object();
  if (body.position().y < GameOverHeight) {
    game_over();
    return;
  }
  if (RaveluneGlobal::applyforce) {
    if (Rigidbody* r = rb.get()) {
      const vec3 f = body.forward();
      r->set_velocity(vec3(f.x * 10.0f, r->velocity().y, f.z * 10.0f));
    }
  }
  const Input& in = input(engine());
  if (in.touch_count() > 0) body.rotate(vec3(0.0f, in.touches()[0].delta.x * 0.1f, 0.0f), Space::World);
}

void CharacterBehaviour::on_overlap(Collider& other) {
  // Thrown over the line, the body may bounce out of the pool: the race is already won.
  if (const auto* finish = object().get_component<FinishPointTrigger>(); finish != nullptr && finish->finished())
    return;
  if (other.object().has_tag("Slide")) rejoin();
  if (other.object().has_tag("Pool")) land_in_pool();
  if (other.object().has_tag("GameOver")) game_over();
}

void CharacterBehaviour::game_over() {
  if (over_) return;
  over_ = true;
  engine().load_scene("SampleScene");
}

// A flight over the last wall that comes down in the finish pool has crossed the line: it is a
// finish like the slide's own, and the glide stops there instead of pushing along the pool floor.
void CharacterBehaviour::land_in_pool() {
  if (RaveluneGlobal::PlayerInsideTheSlide) return;
  RaveluneGlobal::applyforce = false;
  RaveluneGlobal::PlayerInsideTheSlide = true;
  if (auto* finish = object().get_component<FinishPointTrigger>()) finish->FinishBehaviour();
}

void CharacterBehaviour::rejoin() {
  Log::info("BugHere");
  Object& body = object();
  if (Camera* cam = Camera::primary(engine()); cam != nullptr && body.child_count() > 1) {
    Object& c = cam->object();
    const Object& anchor = *body.child(1);
    c.set_parent(&body, true);
    tweens(engine()).kill_tweens_of(c);
    tweens(engine()).move_local(c, anchor.local_position(), 1.0f).ease(Ease::QuadOut);
    tweens(engine()).rotate_local(c, anchor.local_angles(), 0.5f);
  }
  if (auto* box = body.get_component<BoxCollider>()) box->set_enabled(false);
  if (Rigidbody* r = rb.get()) r->set_kinematic(true);
  RaveluneGlobal::PlayerInsideTheSlide = true;
  RaveluneGlobal::applyforce = false;
  const RaveluneGlobal* global = RaveluneGlobal::on_main_camera(engine());
  // A body that drops in twice before the removed follower is gone keeps the newest one only.
  for (SplineFollower* old : body.get_components<SplineFollower>()) {
    old->set_enabled(false);
    destroy(*old);
  }
  SplineFollower& f = body.add_component<SplineFollower>(global != nullptr ? global->SlidingSpeed : 10.0f);
  if (Object* pivot = PivotPoint.get()) {
    if (auto* pc = pivot->get_component<PlayerController>()) pc->Outside = false;
  }
  SplinePath* path = OurSpline ? OurSpline->get_component<SplinePath>() : nullptr;
  if (path == nullptr) Log::error("CharacterBehaviour: OurSpline holds no path; the body stays where it fell.");
  f.set_path(path);
  if (path != nullptr) f.snap_to_nearest();
  // The finish waits on the follower, and this one is new.
  if (auto* finish = body.get_component<FinishPointTrigger>()) finish->arm(f);
  RaceEffects::play(RaceSound::Splash);
  RaceEffects::splash(body.position() - vec3(0.0f, 2.5f, 0.0f), 60);
  juice::shake(engine(), 0.35f, 0.3f);
  if (Object* shown = body.child_count() > 0 ? body.child(0) : nullptr; shown != nullptr && shown->child_count() > 0)
    juice::squash_stretch(*shown->child(0), 0.3f, 0.35f);
}

}  // namespace pb::slide
