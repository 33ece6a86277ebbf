// The ball's impact on a wheel segment.
#include "games/wheel_shooting/colorchanger.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/particles.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/wheel_objects.h"

namespace pb::wheel {

namespace {

void play_named(const Engine& engine, std::string_view name) {
  if (Object* o = engine.find(name)) {
    if (AudioSource* s = o->get_component<AudioSource>()) s->play();
  }
}

// The scene's paint burst, moved to the impact and fired in the wheel's colour.
void burst_at(const Engine& engine, std::string_view name, const vec3& at, const Color& colour, int count) {
  Object* o = engine.find(name);
  if (o == nullptr) return;
  ParticleSystem* p = o->get_component<ParticleSystem>();
  if (p == nullptr) return;
  o->set_position(at);
  p->birth_color = colour;
  p->end_color = colour.with_alpha(0.0f);
  p->emit(count);
}

}  // namespace

Object& segment_under(const vec3& centre, Object& struck) {
  Object* wheel = struck.parent();
  if (wheel == nullptr) return struck;
  // A ball across a seam touches both segments, and their contacts come in the order the colliders
  // were made: the judgement belongs to the one its centre is over.
  const vec3 local = wheel->world_to_local(centre);
  const float degrees = glm::degrees(std::atan2(local.x, local.z));
  const float step = 360.0f / static_cast<float>(kSegments);
  const int index = (static_cast<int>(std::lround(degrees / step)) % kSegments + kSegments) % kSegments;
  Object* under = segment_of(*wheel, index);
  return under != nullptr && under->effective_active() ? *under : struck;
}

void colorchanger::on_start() { remove_after(kLifetime); }

void colorchanger::on_enable() {
  // A new ball's lifetime starts with its first frame (on_start); a reused one's when it is shot again.
  if (started()) remove_after(kLifetime);
}

void colorchanger::remove_after(float seconds) {
  cancel_call(&colorchanger::remove_ball);
  call_after(&colorchanger::remove_ball, seconds);
}

void colorchanger::make_like_new() {
  judged_ = false;
  cancel_call(&colorchanger::remove_ball);
  if (Collider* c = object().get_component<Collider>()) c->set_enabled(true);
  if (Rigidbody* body = object().get_component<Rigidbody>()) {
    body->set_kinematic(false);
    body->set_use_gravity(false);
    body->set_velocity(vec3(0.0f));
    body->set_angular_velocity(vec3(0.0f));
  }
}

void colorchanger::remove_ball() {
  cancel_call(&colorchanger::remove_ball);
  if (Object* splash = splash_.get()) {
    if (BallScript* round = engine().find_first<BallScript>()) round->release_splash(*splash);
    splash_ = nullptr;
  }
  if (pooled) {
    object().set_active(false);
  } else {
    pb::destroy(object());
  }
}

void colorchanger::on_collision(const Contact& contact) {
  Object* struck = contact.other.get();
  if (judged_ || struck == nullptr || !is_segment(*struck)) return;
  BallScript* round = engine().find_first<BallScript>();
  // Once the play has failed, a second ball in flight decides nothing.
  if (round != nullptr && round->failed()) return;
  judged_ = true;
  const vec3 at = contact.point_count > 0 ? contact.point(0).point : object().position();
  judge(segment_under(object().position(), *struck), at);
}

void colorchanger::stop_here() {
  if (Collider* c = object().get_component<Collider>()) c->set_enabled(false);
}

void colorchanger::judge(Object& s, const vec3& at) {
  engine().time().set_time_scale(1.0f);
  BallScript* round = engine().find_first<BallScript>();
  const bool sound = engine().prefs().get_int("sound") == 1;
  Rigidbody* body = object().get_component<Rigidbody>();

  if (!s.has_tag(kPaintedTag)) {
    if (s.child_count() == 1) {
      Log::info("Add gems");
      if (round != nullptr) round->AddOneGem();
      s.child(0)->set_active(false);
      burst_at(engine(), "GemBurst", at, Color::rgba8(120, 230, 255), 18);
      if (sound) play_named(engine(), "gemSound");
    }
    if (sound) play_named(engine(), "hitSound");
    stop_here();
    // The ball rests where it struck while the paint lands, rather than flying on through.
    if (body != nullptr) body->set_kinematic(true);
    // The splash lasts as long as the ball's wait for the paint, and goes with the ball.
    if (round != nullptr) {
      splash_ = round->take_splash(at, s.rotation(), s);
    } else if (Object* splash = engine().instantiate("splash1", at, s.rotation(), &s)) {
      pb::destroy(*splash, 0.1f);
    }
    burst_at(engine(), "HitBurst", at, BallScript::oneColor, 22);
    s.set_name("color");
    s.set_tag(kPaintedTag);
    start_routine(changeColor123(Ref<Object>(&s)));
    return;
  }

  stop_here();
  paint(s, Color::red());
  if (body != nullptr) {
    body->set_use_gravity(true);
    body->add_force(vec3(0.0f, -50.0f, 0.0f), ForceKind::Impulse);
  }
  HeartsFun(s);
  remove_after(0.5f);
}

void colorchanger::HeartsFun(Object& g) {
  BallScript* round = engine().find_first<BallScript>();
  if (engine().prefs().get_int("hearts") < 2) {
    Log::info("Game Over");
    if (round != nullptr) round->FailGame();
  } else {
    paint(g, BallScript::oneColor);
    juice::shake(engine(), 0.2f, 0.25f);
    if (engine().prefs().get_int("sound") == 1) play_named(engine(), "missSound");
  }
  if (round != nullptr) round->HeartsLow();
}

Routine colorchanger::changeColor123(Ref<Object> g) {
  co_await seconds(0.1f);
  if (Object* segment = g.get()) {
    paint(*segment, BallScript::oneColor);
    // A painted segment pops out and springs back to its size (it rests at 1 from its pool on).
    segment->set_local_scale(vec3(1.12f));
    tweens(engine()).scale(*segment, vec3(1.0f), 0.25f).ease(Ease::Spring);
  }
  remove_ball();
}

}  // namespace pb::wheel
